// The telnet parser (and the door channel's filter over it) fed what a
// caller's client might send. Holds: the same bytes cut into two feeds
// report the same data, commands, option requests and subnegotiations as
// one feed; no more data comes out than went in; a subnegotiation is at
// most its limit; data escaped for sending (255 doubled) comes back as it
// was (with CR NUL read as CR when the parser is asked to); the filter's
// answers are IAC WILL or WONT and an option.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "kit/telnet_channel.hpp"
#include "kit/telnet_parser.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;
namespace telnet = kit::telnet;

namespace {

// What the parser reported, as one text: data runs joined, each other event
// tagged.
class Record final : public telnet::Sink {
public:
    void data(const uint8_t* bytes, int n) override {
        fuzz_require(n >= 1, "a data run is not empty");
        if (events.empty() || events.back().first != 'D') events.emplace_back('D', std::string());
        events.back().second.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
        data_bytes += static_cast<size_t>(n);
    }
    void command(uint8_t c) override { events.emplace_back('C', std::string(1, static_cast<char>(c))); }
    void option(uint8_t c, uint8_t o) override {
        fuzz_require(c >= telnet::will && c <= telnet::dont, "an option request is WILL, WONT, DO or DONT");
        events.emplace_back('O', std::string{static_cast<char>(c), static_cast<char>(o)});
    }
    void subnegotiation(const uint8_t* bytes, int n) override {
        fuzz_require(n >= 0 && n <= telnet::Parser::kMaxSubnegotiation, "a subnegotiation within its limit");
        events.emplace_back('S', std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)));
    }

    std::vector<std::pair<char, std::string>> events;
    size_t data_bytes = 0;
};

Record parse(const std::vector<uint8_t>& bytes, size_t cut, bool cr_nul_is_cr) {
    telnet::Parser parser(cr_nul_is_cr);
    Record record;
    parser.feed(bytes.data(), static_cast<int>(cut), record);
    parser.feed(bytes.data() + cut, static_cast<int>(bytes.size() - cut), record);
    fuzz_require(record.data_bytes <= bytes.size(), "no more data than input");
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool cr_nul_is_cr = in.ConsumeBool();
    const auto cut_at = in.ConsumeIntegral<uint16_t>();
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    const size_t cut = bytes.empty() ? 0 : cut_at % (bytes.size() + 1);

    const Record whole = parse(bytes, bytes.size(), cr_nul_is_cr);
    fuzz_require(parse(bytes, cut, cr_nul_is_cr).events == whole.events, "a cut changes nothing");

    std::vector<uint8_t> escaped(bytes.size() * 2);
    escaped.resize(static_cast<size_t>(telnet::Parser::escape(bytes.data(), static_cast<int>(bytes.size()),
                                                              escaped.data())));
    std::string expected;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(cr_nul_is_cr && bytes[i] == 0 && i > 0 && bytes[i - 1] == '\r'))
            expected += static_cast<char>(bytes[i]);
    const Record back = parse(escaped, escaped.size() / 2, cr_nul_is_cr);
    fuzz_require(back.events.size() <= 1 && (back.events.empty() ? expected.empty() : back.events[0].second == expected),
                 "escaped data comes back as it was");

    kit::TelnetFilter filter;
    std::vector<uint8_t> out(bytes.size());
    std::vector<uint8_t> answers;
    filter.feed(bytes.data(), static_cast<int>(bytes.size()), out.data(), answers);
    fuzz_require(answers.size() % 3 == 0, "answers are three bytes");
    for (size_t i = 0; i < answers.size(); i += 3)
        fuzz_require(answers[i] == telnet::iac && (answers[i + 1] == telnet::will || answers[i + 1] == telnet::wont),
                     "an answer is IAC WILL or WONT");
    return 0;
}
