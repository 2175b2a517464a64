// The telnet parser as short transcripts: bytes in, what the sink was told
// out, each fed whole and again cut at every point into two feeds.
#include <gtest/gtest.h>

#include <string>

#include "kit/telnet_parser.hpp"

namespace kit::telnet {
namespace {

// Builds bytes from their values, so 255 becomes the single byte 0xFF.
std::string str(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Writes what it is told as text: data as it came, everything else in
// brackets.
class Transcript final : public Sink {
public:
    // Data is appended raw, and commands, options and subnegotiations as bracketed decimals, so an
    // unwanted call shows as extra text.
    void data(const uint8_t* bytes, int n) override { text.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)); }
    void command(uint8_t c) override { text += "[cmd " + std::to_string(c) + "]"; }
    void option(uint8_t c, uint8_t o) override { text += "[opt " + std::to_string(c) + " " + std::to_string(o) + "]"; }
    void subnegotiation(const uint8_t* bytes, int n) override {
        text += "[sub";
        for (int i = 0; i < n; ++i) text += " " + std::to_string(bytes[i]);
        text += "]";
    }
    std::string text;
};

// Splits the input at cut into two feeds on one parser. Cut 0 makes the first feed empty and cut
// equal to the size makes the second empty. A matching result means the parser carries its state
// across feeds.
std::string run(const std::string& in, bool cr_nul, size_t cut) {
    Parser p(cr_nul);
    Transcript t;
    const auto* b = reinterpret_cast<const uint8_t*>(in.data());
    p.feed(b, static_cast<int>(cut), t);
    p.feed(b + cut, static_cast<int>(in.size() - cut), t);
    return t.text;
}

TEST(TelnetParser, Transcripts) {
    struct Case {
        const char* name;
        std::string in;
        bool cr_nul_is_cr;
        std::string told;
    };
    // In the CR NUL cases only a NUL directly after a CR is dropped. In "CR then IAC IAC" the NUL
    // follows the escaped 255, so it stays.
    const Case cases[] = {
        {"plain data", "ab\x01\x7F", false, "ab\x01\x7F"},
        {"IAC IAC is one 255", str({'a', 255, 255, 'b'}), false, str({'a', 255, 'b'})},
        {"option requests", str({255, 253, 1, 255, 251, 31, 255, 252, 3, 255, 254, 0}), false,
         "[opt 253 1][opt 251 31][opt 252 3][opt 254 0]"},
        {"two-byte commands", str({'x', 255, 241, 'y', 255, 246, 255, 240}), false, "x[cmd 241]y[cmd 246][cmd 240]"},
        {"subnegotiation, escaped 255 inside", str({'a', 255, 250, 31, 0, 80, 255, 255, 255, 240, 'b'}), false,
         "a[sub 31 0 80 255]b"},
        {"a command inside a subnegotiation ends it", str({255, 250, 24, 1, 255, 253, 1, 'd'}), false,
         "[opt 253 1]d"},
        {"a new subnegotiation inside one starts over", str({255, 250, 24, 255, 250, 31, 9, 255, 240}), false,
         "[sub 31 9]"},
        {"CR NUL is CR when asked", str({'a', 13, 0, 'b', 13, 10, 0}), true, str({'a', 13, 'b', 13, 10, 0})},
        {"CR NUL kept otherwise", str({13, 0}), false, str({13, 0})},
        {"CR then IAC IAC", str({13, 255, 255, 0}), true, str({13, 255, 0})},
    };
    for (const Case& c : cases) {
        // Runs size + 1 cuts per case, every split point including both ends.
        for (size_t cut = 0; cut <= c.in.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + ", cut at " + std::to_string(cut));
            EXPECT_EQ(run(c.in, c.cr_nul_is_cr, cut), c.told);
        }
    }
}

// An over-long subnegotiation is cut, and what follows it is read normally.
TEST(TelnetParser, LongSubnegotiationIsCut) {
    // 255 250 opens the subnegotiation and 255 240 closes it. The 1000 bytes in between exceed the
    // limit.
    std::string in = str({255, 250});
    in += std::string(1000, 'v');
    in += str({255, 240, 'k'});
    Transcript t;
    Parser p;
    p.feed(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int>(in.size()), t);
    std::string expected = "[sub";
    // Byte 118 is 'v'. Only kMaxSubnegotiation of them are told, and the 'k' after the end is
    // plain data.
    for (int i = 0; i < Parser::kMaxSubnegotiation; ++i) expected += " 118";
    EXPECT_EQ(t.text, expected + "]k");
}

TEST(TelnetParser, EscapeDoublesEvery255) {
    const std::string in = str({1, 255, 2, 255, 255});
    // Ten bytes hold the eight that five input bytes with three 255s expand to.
    uint8_t out[10];
    const int n = Parser::escape(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int>(in.size()), out);
    EXPECT_EQ(std::string(out, out + n), str({1, 255, 255, 2, 255, 255, 255, 255}));
}

}  // namespace
}  // namespace kit::telnet
