// The telnet input filter fed what a caller's client might send. Holds: no
// more data bytes than came in; every answer is IAC WILL or WONT and an
// option; the same bytes cut into two feeds give the same data and answers;
// and data escaped for sending (255 doubled) comes back through the filter
// as it was, except a CR NUL, which is Enter and reads as CR.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "kit/telnet_channel.hpp"
#include "platform/testing/fuzz_support.hpp"

using plat::testing::fuzz_require;

namespace {

struct Filtered {
    std::vector<uint8_t> data;
    std::vector<uint8_t> answers;
};

Filtered filter(const std::vector<uint8_t>& bytes, size_t cut) {
    kit::TelnetFilter f;
    Filtered out;
    out.data.resize(bytes.size());
    int n = f.feed(bytes.data(), static_cast<int>(cut), out.data.data(), out.answers);
    n += f.feed(bytes.data() + cut, static_cast<int>(bytes.size() - cut), out.data.data() + n, out.answers);
    fuzz_require(n >= 0 && static_cast<size_t>(n) <= bytes.size(), "no more data than input");
    out.data.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto cut_at = in.ConsumeIntegral<uint16_t>();
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    const size_t cut = bytes.empty() ? 0 : cut_at % (bytes.size() + 1);

    const Filtered whole = filter(bytes, bytes.size());
    const Filtered pieces = filter(bytes, cut);
    fuzz_require(whole.data == pieces.data && whole.answers == pieces.answers, "a cut changes nothing");
    fuzz_require(whole.answers.size() % 3 == 0, "answers are three bytes");
    for (size_t i = 0; i < whole.answers.size(); i += 3)
        fuzz_require(whole.answers[i] == kit::telnet::iac &&
                         (whole.answers[i + 1] == kit::telnet::will || whole.answers[i + 1] == kit::telnet::wont),
                     "an answer is IAC WILL or WONT");

    std::vector<uint8_t> escaped(bytes.size() * 2);
    escaped.resize(static_cast<size_t>(
        kit::TelnetFilter::escape(bytes.data(), static_cast<int>(bytes.size()), escaped.data())));
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == 0 && i > 0 && bytes[i - 1] == '\r')) expected.push_back(bytes[i]);
    const Filtered back = filter(escaped, escaped.size() / 2);
    fuzz_require(back.answers.empty(), "escaped data asks nothing");
    fuzz_require(back.data == expected, "escaped data comes back as it was");
    return 0;
}
