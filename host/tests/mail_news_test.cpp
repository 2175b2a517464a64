/*
 * Tests mail file naming, appends to new and existing mail files with and without the lock, two
 * forked processes creating one mail file at once, and the news entry format and its missing-file
 * case. Each case runs in its own TempDir.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/mail.hpp"
#include "host/news.hpp"
#include "platform/testing/support.hpp"
#include "platform/testing/temp_dir.hpp"

using namespace host;
using plat::testing::crlf;
using plat::testing::TempDir;

namespace {

// Four lines ending in an empty one. crlf gives the text that append_mail writes for them.
const std::vector<std::string> kMessage = {"`.  `%TEAM ATTACK RESULTS!", "`.`0-=-=-=-=-`2", "`.  `2You won.", ""};

}  // namespace

TEST(Mail, FileNameIsMailAndTheRecordNumber) {
    EXPECT_EQ(mail_file_name("", 7), "mail7.dat");
    EXPECT_EQ(mail_file_name("/bbs/drakmoor/", 149), "/bbs/drakmoor/mail149.dat");
}

TEST(Mail, AMissingFileIsCreatedWithItsFirstLineOrAppended) {
    struct {
        const char* what;
        const char* existing;  // nullptr: no file yet
        const char* first;
        bool lock;
        std::string want;
    } cases[] = {
        {"new, team fight", nullptr, "`.\r\n", true, "`.\r\n" + crlf(kMessage)},
        {"new, invasion", nullptr, "\r\n", false, "\r\n" + crlf(kMessage)},
        {"new, team message", nullptr, "", true, crlf(kMessage)},
        {"existing, team fight", "`.\r\nold mail\r\n\r\n", "`.\r\n", true,
         "`.\r\nold mail\r\n\r\n" + crlf(kMessage)},
        {"existing, invasion", "old\r\n", "\r\n", false, "old\r\n" + crlf(kMessage)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The existing file is written in upper case and read back under that name, so the append
        // must find it through the lower-case name built below. A new file gets the lower-case
        // name.
        if (c.existing) dir.write("MAIL7.DAT", c.existing);
        append_mail(mail_file_name(dir.path() + "/", 7), kMessage, c.first, c.lock);
        EXPECT_EQ(dir.read(c.existing ? "MAIL7.DAT" : "mail7.dat"), c.want) << c.what;
        // Neither spelling of the name with its last letter changed may be left behind after the
        // append.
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
        const char* first;
        bool lock;
        const char* first_text;
    } cases[] = {
        {"team message, locked", "", true, ""},
        {"team fight, locked", "`.\r\n", true, "`.\r\n"},
        {"invasion, unlocked", "\r\n", false, "\r\n"},
    };
    // 2000-character lines make each message long, so any interleaving of the two writes would
    // show in the comparison.
    const std::vector<std::string> a = {"`.  `2From node 1.", "`.  " + std::string(2000, 'a'), ""};
    const std::vector<std::string> b = {"`.  `2From node 2.", "`.  " + std::string(2000, 'b'), ""};
    // The race is repeated so that both orders of the two nodes get a chance to occur.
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
                        // Any thrown error exits with status 1, so the parent sees the failure.
                        append_mail(path, n == 0 ? a : b, c.first, c.lock);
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
                // Status 0 means the child exited normally with code 0.
                EXPECT_EQ(status, 0) << c.what;
            }
            std::string got = dir.read("mail4.dat");
            std::string ab = c.first_text + crlf(a) + crlf(b);
            std::string ba = c.first_text + crlf(b) + crlf(a);
            // The first line appears once, in front of whichever message came first.
            ASSERT_TRUE(got == ab || got == ba) << c.what << ", round " << round << ":\n" << got;
        }
    }
}

TEST(News, EntriesGetTheirPrefixAndThe55CharacterSeparator) {
    EXPECT_EQ(std::string(kNewsSeparator).size(), 55u);
    TempDir dir;
    dir.write("LOGNOW.TXT", "today\r\n");
    EXPECT_TRUE(append_news(dir / "lognow.txt", {"  `5Bob`2 fought.", "  `2It was close."}));
    EXPECT_TRUE(append_news(dir / "lognow.txt", {"  `5Ann`2 broke in."}, true));
    // Each line gets the "`." prefix and each entry ends with the separator. The second call's
    // flag adds an empty line.
    EXPECT_EQ(dir.read("LOGNOW.TXT"), std::string("today\r\n") +
                                          "`.  `5Bob`2 fought.\r\n`.  `2It was close.\r\n" + kNewsSeparator +
                                          "\r\n`.  `5Ann`2 broke in.\r\n" + kNewsSeparator + "\r\n\r\n");
    EXPECT_FALSE(dir.exists("LOGNOW.TXX"));
}

TEST(News, AMissingNewsFileDropsTheEntry) {
    TempDir dir;
    // Neither the news file nor a side file is created.
    EXPECT_FALSE(append_news(dir / "lognow.txt", {"  lost"}));
    EXPECT_FALSE(dir.exists("lognow.txt"));
    EXPECT_FALSE(dir.exists("lognow.txX"));
}
