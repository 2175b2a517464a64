/*
 * Appends entries to the news file under its lock, and only when the file already exists.
 */
#include "host/news.hpp"

#include "platform/files.hpp"
#include "platform/lock_file.hpp"

namespace host {

bool append_news(std::string_view path, const std::vector<std::string>& lines, bool extra_empty_line) {
    // Checked before locking, since the lock taken here requires the file to exist.
    if (!plat::file_exists(path)) return false;
    plat::FileLock lock(path, true);
    plat::TextWriter news;
    news.append(path);
    for (const std::string& line : lines) news.write_line("`." + line);
    news.write_line(kNewsSeparator);
    if (extra_empty_line) news.write_line();
    news.close();
    return true;
}

}  // namespace host
