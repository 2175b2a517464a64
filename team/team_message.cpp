// "S": a message to every member of the caller's team, typed in a small
// word-wrapping editor and mailed to each member, the sender included.
#include "common/colour_writers.hpp"
#include "common/text_helpers.hpp"
#include "host/mail.hpp"
#include "kit/door_input.hpp"
#include "kit/door_output.hpp"
#include "platform/text.hpp"
#include "team/screens.hpp"
#include "team/team_mail.hpp"

namespace kelvane {

namespace {

constexpr int kMaxLines = 20;
constexpr size_t kLineWidth = 76;
constexpr char kReturn = 13;

// One line of the editor on screen row `row`. A line that fills up without
// a return breaks at its last blank: the part after it is carried to the
// next line; a line without a blank to break at is kept whole.
std::string edit_line(int row, std::string& carried) {
    common::write_codes("`0>`2 ");
    kit::door_write(carried);
    std::string line = std::move(carried);
    carried.clear();
    while (line.size() < kLineWidth) {
        char key = kit::door_read_key();
        auto byte = static_cast<unsigned char>(key);
        if (key == kReturn) {
            kit::door_newline();
            return line;
        }
        if (kit::is_backspace(key)) {
            if (!line.empty()) {
                line.pop_back();
                kit::door_write("\b \b");
            }
        } else if (byte >= 32) {
            kit::door_write(std::string_view(&key, 1));
            line += key;
        }
    }
    // A blank in the first column breaks nothing off: the line would be
    // lost as empty, ending the message.
    size_t blank = line.rfind(' ');
    if (blank != std::string::npos && blank > 0) {
        carried = line.substr(blank + 1);
        line.resize(blank);
        kit::door_goto_xy(3, row);
        kit::door_write(std::string(kLineWidth + 1, ' '));
        kit::door_goto_xy(3, row);
        kit::door_write(line);
    }
    kit::door_newline();
    return line;
}

// The lines typed, up to 20; an empty line ends the message and is not
// part of it.
std::vector<std::string> edit_message() {
    std::vector<std::string> lines;
    std::string carried;
    for (int n = 1; n <= kMaxLines; ++n) {
        std::string line = edit_line(n + 2, carried);
        if (line.empty()) break;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

void SendTeamMessage(KelvaneState& s) {
    if (!s.on_team) {
        not_on_team();
        return;
    }
    kit::door_clear_screen();
    common::write_line_codes("  `%Enter Your Text Here:");
    common::write_line_codes(" ");
    std::vector<std::string> lines = edit_message();
    if (lines.empty()) {
        kit::door_write_line();
        common::write_line_codes("  `0Aborting Message...");
        return;
    }
    std::vector<std::string> mail{"`.", "`.  `2Team Message From `0" + s.caller().name() + "`2!",
                                  kMailSeparator};
    for (const std::string& line : lines) mail.push_back("`.  " + plat::strip_codes(line));
    mail.emplace_back();
    for (int i = 0; i < kPlayerSlots; ++i)
        if (s.team.is_member(i))
            SendMail(host::mail_file_name(s.host_dir, i), mail, MailFirstLine::none, true);
}

}  // namespace kelvane
