/*
 * Builds per-player mail file names and appends messages to them, optionally under the file's lock
 * file.
 */
#include "host/mail.hpp"

#include <optional>

#include "platform/files.hpp"
#include "platform/lock_file.hpp"

namespace host {

std::string mail_file_name(std::string_view dir, int32_t record) {
    return std::string(dir) + "mail" + std::to_string(record) + ".dat";
}

void append_mail(std::string_view path, const std::vector<std::string>& lines, std::string_view first_if_new,
                 bool lock) {
    bool existed = plat::file_exists(path);
    std::optional<plat::FileLock> held;
    // existed is checked before the append, so the lock demands the file only when it was already
    // there. held releases the lock on return.
    if (lock) held.emplace(path, existed);
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    plat::append_text(path, text, first_if_new);
}

}  // namespace host
