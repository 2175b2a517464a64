#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/mail.hpp"
#include "host/news.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace host;
using plat::testing::TempDir;

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

const std::vector<std::string> kMessage = {"`.  `%TEAM ATTACK RESULTS!", kMailSeparator, "`.  `2You won.", ""};

}  // namespace

TEST(Mail, FileNameIsMailAndTheRecordNumber) {
    EXPECT_EQ(mail_file_name("", 7), "mail7.dat");
    EXPECT_EQ(mail_file_name("/bbs/drakmoor/", 149), "/bbs/drakmoor/mail149.dat");
}

TEST(Mail, KelvaneCreatesAMissingFileWithItsFirstLineOrAppends) {
    struct {
        const char* what;
        const char* existing;  // nullptr: no file yet
        MailFirstLine first;
        bool lock;
        std::string want;
    } cases[] = {
        {"new, team fight", nullptr, MailFirstLine::dot, true, "`.\r\n" + crlf(kMessage)},
        {"new, invasion", nullptr, MailFirstLine::empty, false, "\r\n" + crlf(kMessage)},
        {"new, team message", nullptr, MailFirstLine::none, true, crlf(kMessage)},
        {"existing, team fight", "`.\r\nold mail\r\n\r\n", MailFirstLine::dot, true,
         "`.\r\nold mail\r\n\r\n" + crlf(kMessage)},
        {"existing, invasion", "old\r\n", MailFirstLine::empty, false, "old\r\n" + crlf(kMessage)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.existing) dir.write("MAIL7.DAT", c.existing);
        kelvane_send_mail(mail_file_name(dir.path() + "/", 7), kMessage, c.first, c.lock);
        EXPECT_EQ(dir.read(c.existing ? "MAIL7.DAT" : "mail7.dat"), c.want) << c.what;
        EXPECT_FALSE(dir.exists("mail7.daX")) << c.what;
        EXPECT_FALSE(dir.exists("MAIL7.DAX")) << c.what;
    }
}

// Two nodes mailing one player who has no mail file yet, at the same
// moment: the file gets its first line once and both messages whole, one
// after the other, whichever node comes first.
TEST(Mail, TwoNodesCreatingOneMailFileAtOnceKeepBothMessagesWhole) {
    struct {
        const char* what;
        MailFirstLine first;
        bool lock;
        const char* first_text;
    } cases[] = {
        {"team message, locked", MailFirstLine::none, true, ""},
        {"team fight, locked", MailFirstLine::dot, true, "`.\r\n"},
        {"invasion, unlocked", MailFirstLine::empty, false, "\r\n"},
    };
    const std::vector<std::string> a = {"`.  `2From node 1.", "`.  " + std::string(2000, 'a'), ""};
    const std::vector<std::string> b = {"`.  `2From node 2.", "`.  " + std::string(2000, 'b'), ""};
    constexpr int kRounds = 20;
    for (const auto& c : cases) {
        for (int round = 0; round < kRounds; ++round) {
            TempDir dir;
            const std::string path = mail_file_name(dir.path() + "/", 4);
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            pid_t nodes[2];
            for (int n = 0; n < 2; ++n) {
                nodes[n] = ::fork();
                ASSERT_GE(nodes[n], 0);
                if (nodes[n] == 0) {
                    ::close(go[1]);
                    char byte;
                    (void)!::read(go[0], &byte, 1);  // both start when the pipe closes
                    try {
                        kelvane_send_mail(path, n == 0 ? a : b, c.first, c.lock);
                    } catch (...) {
                        ::_exit(1);
                    }
                    ::_exit(0);
                }
            }
            ::close(go[0]);
            ::close(go[1]);
            for (pid_t node : nodes) {
                int status = -1;
                ::waitpid(node, &status, 0);
                EXPECT_EQ(status, 0) << c.what;
            }
            std::string got = dir.read("mail4.dat");
            std::string ab = c.first_text + crlf(a) + crlf(b);
            std::string ba = c.first_text + crlf(b) + crlf(a);
            ASSERT_TRUE(got == ab || got == ba) << c.what << ", round " << round << ":\n" << got;
        }
    }
}

TEST(Mail, LotteryAddsTheGoldLineAndAnEmptyLine) {
    TempDir dir;
    std::vector<std::string> lines = {"`@Congrats!  `0You won  `$$10,000  `0gold in the Pick 1."};
    lottery_send_mail(dir / "mail3.dat", lines, 10000);
    std::string first = lines[0] + "\r\n`b10000\r\n\r\n";
    EXPECT_EQ(dir.read("mail3.dat"), first);
    lottery_send_mail(dir / "MAIL3.DAT", lines, 5);
    EXPECT_EQ(dir.read("mail3.dat"), first + lines[0] + "\r\n`b5\r\n\r\n");
}

TEST(News, EntriesGetTheirPrefixAndThe55CharacterSeparator) {
    EXPECT_EQ(std::string(kNewsSeparator).size(), 55u);
    TempDir dir;
    dir.write("LOGNOW.TXT", "today\r\n");
    EXPECT_TRUE(append_news(dir / "lognow.txt", {"  `5Bob`2 fought.", "  `2It was close."}));
    EXPECT_TRUE(append_news(dir / "lognow.txt", {"  `5Ann`2 broke in."}, true));
    EXPECT_EQ(dir.read("LOGNOW.TXT"), std::string("today\r\n") +
                                          "`.  `5Bob`2 fought.\r\n`.  `2It was close.\r\n" + kNewsSeparator +
                                          "\r\n`.  `5Ann`2 broke in.\r\n" + kNewsSeparator + "\r\n\r\n");
    EXPECT_FALSE(dir.exists("LOGNOW.TXX"));
}

TEST(News, AMissingNewsFileDropsTheEntry) {
    TempDir dir;
    EXPECT_FALSE(append_news(dir / "lognow.txt", {"  lost"}));
    EXPECT_FALSE(dir.exists("lognow.txt"));
    EXPECT_FALSE(dir.exists("lognow.txX"));
}
