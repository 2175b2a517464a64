// The team module's mail to players: the message layout and the one way
// each message is appended to a player's mail file.
#pragma once

#include <string>
#include <vector>

namespace kelvane {

// The line between a message's title and its body.
inline constexpr char kMailSeparator[] =
    "`.`0-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-`2";

// What goes into a mail file that a message has to create, before it.
enum class MailFirstLine {
    none,   // nothing (team messages)
    dot,    // "`." (team-fight results)
    empty,  // an empty line (house-invasion notices)
};

// Appends a message to a player's mail file in one write (host/mail.hpp),
// with take_lock under the file's lock.
void SendMail(const std::string& path, const std::vector<std::string>& lines, MailFirstLine first_line,
              bool take_lock);

}  // namespace kelvane
