// The two notifications the team module mails: to a member kicked off the
// team, and to each fighter of a team battle's other side.
#include "common/text_helpers.hpp"
#include "host/mail.hpp"
#include "team/screens.hpp"
#include "team/team_mail.hpp"

namespace kelvane {

// The prefix is written only into a mail file the message has to create: dot gives "`." with CRLF,
// empty gives a bare CRLF and none gives nothing. take_lock is passed through unchanged.
void SendMail(const std::string& path, const std::vector<std::string>& lines, MailFirstLine first_line,
              bool take_lock) {
    const char* first = first_line == MailFirstLine::dot ? "`.\r\n" : first_line == MailFirstLine::empty ? "\r\n" : "";
    host::append_mail(path, lines, first, take_lock);
}

// The victim's name comes from the in-memory player table and the team name from this node's copy
// of the team. The file name is built under host_dir, and the file's lock is taken.
void MailKickNotice(const KelvaneState& s, uint8_t victim) {
    SendMail(host::mail_file_name(s.host_dir, victim),
                            {"`.",
                             "`.  `2Team Notification From `0" + s.caller().name() + "`2!",
                             kMailSeparator,
                             "`.  `2Sorry, `0" + s.players[victim].name() + " `2but you just don't cut it for `0" +
                                 s.team.name + "`2.",
                             "`.  `2Don't try to contact us -- we've changed the locks.",
                             "`."},
                            MailFirstLine::none, true);
}

// won picks both the kill line and the gain or loss line. The closing empty string ends the
// message, and a new mail file starts with "`.".
void MailAttackResult(uint8_t recipient, std::string_view opponent_name, std::string_view opponent_team,
                      int64_t experience, bool won) {
    std::string who = std::string(opponent_name) + " `2(`0" + std::string(opponent_team) + "`2)!";
    std::string amount = common::format_commas(experience);
    // Named in the working directory, which is the host game's.
    SendMail(host::mail_file_name("", recipient),
                            {"`.  `%TEAM ATTACK RESULTS!",
                             kMailSeparator,
                             won ? "`.  `2You have killed `0" + who : "`.  `2You have been killed by `0" + who,
                             won ? "`.  `2You receive `$" + amount + " `2experience!"
                                 : "`.  `2You lose `$" + amount + " `2experience!",
                             ""},
                            MailFirstLine::dot, true);
}

}  // namespace kelvane
