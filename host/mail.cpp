#include "host/mail.hpp"

#include <optional>

#include "common/lock_file.hpp"
#include "platform/files.hpp"

namespace host {

namespace {

std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

std::string mail_file_name(std::string_view dir, int32_t record) {
    return std::string(dir) + "mail" + std::to_string(record) + ".dat";
}

void kelvane_send_mail(std::string_view path, const std::vector<std::string>& lines,
                       MailFirstLine first_line, bool take_lock) {
    bool existed = plat::file_exists(path);
    std::optional<common::FileLock> lock;
    if (take_lock) lock.emplace(path, existed);
    // One write of the whole message, the first line of a new file with it:
    // nothing is ever truncated, and two nodes mailing one player at once
    // (the invasion notices take no lock) never mix their lines.
    const char* first = first_line == MailFirstLine::dot ? "`.\r\n" : first_line == MailFirstLine::empty ? "\r\n" : "";
    plat::append_text(path, text_of(lines), first);
}

void lottery_send_mail(std::string_view path, const std::vector<std::string>& lines, int32_t amount) {
    std::vector<std::string> message = lines;
    message.push_back("`b" + std::to_string(amount));
    message.push_back("");
    plat::append_text(path, text_of(message));
}

}  // namespace host
