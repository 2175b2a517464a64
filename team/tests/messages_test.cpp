// Team messages: the word-wrapping editor, who receives a message, and the
// kick and team-battle notifications as they land in the host's mail files.
#include <gtest/gtest.h>

#include "host/mail.hpp"
#include "team/screens.hpp"
#include "team/tests/kelvane_fixture.hpp"

using namespace kelvane;
using namespace kelvane::testing;

namespace {

// Ann (record 1) and Bob (record 2) on one team; Old (record 0) on none.
struct TeamOfTwo {
    // Ann's name keeps its colour code, and the code reappears in the message header built by
    // message(). Ann is the leader and Old is on no team.
    TeamOfTwo() {
        game.players({{"Old"}, {"`%Ann"}, {"Bob"}});
        game.teams({make_team("Crew", {1, 2}, 1)});
        game.info(1, 1);
    }
    // Ann sends a message typed as keys (ending in a return); returns the
    // mail lines Bob got. Screen rows 3 on, as they were before the last
    // return, go to rows.
    std::vector<std::string> send(kit::testing::ScriptedCaller& caller, const std::string& keys,
                                  std::vector<std::string>* rows = nullptr) {
        // Every key except the final return is typed first. The final return and "QQ" come later,
        // so the callback captures the screen while the editor is still open. Trailing empty rows
        // are then trimmed. The result is read from mail2.dat, Bob's file, since the file is named
        // by record number.
        caller.keys("MS" + keys.substr(0, keys.size() - 1));
        caller.later("\rQQ", [&] {
            if (rows == nullptr) return;
            for (int row = 3; row <= 24; ++row) rows->push_back(caller.screen_row(row));
            while (!rows->empty() && rows->back().empty()) rows->pop_back();
        });
        visit(caller, game, 1, "");
        return game.lines("mail2.dat");
    }
    Game game;
};

// Builds the expected mail: a dot line, the header, the separator, then each body line prefixed
// with "`.  ". The last, empty element stands for an empty line closing the message.
std::vector<std::string> message(const std::vector<std::string>& body) {
    std::vector<std::string> lines{"`.", "`.  `2Team Message From `0`%Ann`2!", kelvane::kMailSeparator};
    for (const std::string& line : body) lines.push_back("`.  " + line);
    lines.emplace_back();
    return lines;
}

}  // namespace

// Worked example for the first case: 80 letters with no blank break at 76, giving 76 + 4. The
// third case types only one return: its rows show the editor already on a new line after the 76th
// character. In the backspace case, BS and DEL on an empty line do nothing, "ab" BS gives "a", and
// "cd" DEL leaves "ac". Colour codes still show on screen but are stripped from the mail.
TEST(KelvaneMessages, EditorWrapsAtColumn76) {
    const std::string x70(70, 'x');
    struct Case {
        const char* what;
        std::string keys;
        std::vector<std::string> body;
        std::vector<std::string> rows;  // screen rows 3, 4, ... before the last return
    } cases[] = {
        {"80 letters without a blank", std::string(80, 'a') + "\r\r",
         {std::string(76, 'a'), "aaaa"},
         {"> " + std::string(76, 'a'), "> aaaa", ">"}},
        {"a word crossing column 76 is carried", x70 + " hello world\r\r",
         {x70, "hello world"},
         {"> " + x70, "> hello world", ">"}},
        {"a blank in the first column breaks nothing off", " " + std::string(75, 'b') + "\r",
         {" " + std::string(75, 'b')},
         {">  " + std::string(75, 'b'), ">"}},
        {"backspace (BS or DEL) on an empty line, then on text", "\x7f\bab\bcd\x7f\r\r", {"ac"}, {"> ac", ">"}},
        {"colour codes and control bytes are not sent", "red `4alert\x1b[2J\x01\r\r", {"red alert[2J"},
         {"> red `4alert[2J", ">"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TeamOfTwo team;
        kit::testing::ScriptedCaller caller(no_session());
        std::vector<std::string> rows;
        EXPECT_EQ(team.send(caller, c.keys, &rows), message(c.body));
        EXPECT_EQ(rows, c.rows);
    }
}

// Twenty non-empty lines close the editor without an empty line being typed.
TEST(KelvaneMessages, TwentyLinesEndTheEditorAndEveryMemberGetsTheMessage) {
    TeamOfTwo team;
    std::string keys;
    std::vector<std::string> body;
    for (int i = 1; i <= 20; ++i) {
        keys += "line " + std::to_string(i) + "\r";
        body.push_back("line " + std::to_string(i));
    }
    kit::testing::ScriptedCaller caller(no_session());
    EXPECT_EQ(team.send(caller, keys), message(body));
    // The sender's own copy; nobody off the team gets one.
    EXPECT_EQ(team.game.dir.read("mail1.dat"), team.game.dir.read("mail2.dat"));
    EXPECT_FALSE(team.game.dir.exists("mail0.dat"));
}

TEST(KelvaneMessages, AnEmptyFirstLineAbortsAndSendsNothing) {
    TeamOfTwo team;
    kit::testing::ScriptedCaller caller(no_session());
    caller.keys("MS\r");
    caller.later("QQ");
    visit(caller, team.game, 1, "");
    // The first line is left empty, so nothing is sent and no mail file is created.
    EXPECT_NE(plain(caller.transcript()).find("> \r\n\r\n  Aborting Message..."), std::string::npos);
    EXPECT_FALSE(team.game.dir.exists("mail1.dat"));
    EXPECT_FALSE(team.game.dir.exists("mail2.dat"));
}

// Record 4 has no mail file, so the first result starts it with a dot line. The second result is
// appended without another dot line. 12345 is written as "12,345".
TEST(KelvaneMessages, AttackResultsOpenANewMailFileWithADotLine) {
    struct Case {
        bool won;
        const char* title;
        const char* amount;
    } cases[] = {
        {true, "`.  `2You have killed `0Rex `2(`0Wolves`2)!", "`.  `2You receive `$12,345 `2experience!"},
        {false, "`.  `2You have been killed by `0Rex `2(`0Wolves`2)!", "`.  `2You lose `$12,345 `2experience!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won);
        Game game;
        std::vector<std::string> result{"`.  `%TEAM ATTACK RESULTS!", kelvane::kMailSeparator, c.title, c.amount, ""};
        MailAttackResult(4, "Rex", "Wolves", 12345, c.won);
        std::vector<std::string> first{"`."};
        first.insert(first.end(), result.begin(), result.end());
        EXPECT_EQ(game.dir.read("mail4.dat"), crlf(first));
        // A second result is appended after the first.
        MailAttackResult(4, "Rex", "Wolves", 12345, c.won);
        first.insert(first.end(), result.begin(), result.end());
        EXPECT_EQ(game.dir.read("mail4.dat"), crlf(first));
    }
}
