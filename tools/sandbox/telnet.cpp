/*
 * Implements TelnetPeer: the constructor fills the tables of options we accept, and request keeps
 * the on and refused tables current. Each feed call wraps the caller's answer string in a Feed.
 * The member parser_ reports data bytes and option commands to that Feed, so the parser's state
 * carries from one feed to the next. offer and escape build outgoing bytes without going through
 * the parser.
 */
#include "tools/sandbox/telnet.hpp"

namespace sandbox {

namespace {

// Writes one three-byte command: IAC, the command, then the option.
void put(std::string& out, uint8_t command, uint8_t option) {
    out += static_cast<char>(tn::iac);
    out += static_cast<char>(command);
    out += static_cast<char>(option);
}

}  // namespace

// Any option not listed stays false through the {} initialisers, so it is refused.
TelnetPeer::TelnetPeer(std::initializer_list<uint8_t> ours, std::initializer_list<uint8_t> theirs) {
    for (uint8_t o : ours) ours_ok_[o] = true;
    for (uint8_t o : theirs) theirs_ok_[o] = true;
}

// The mirror of server(): here echo is accepted only on the peer's side.
TelnetPeer TelnetPeer::client() { return TelnetPeer({tn::opt_binary, tn::opt_sga}, {tn::opt_binary, tn::opt_echo, tn::opt_sga}); }

TelnetPeer TelnetPeer::server() { return TelnetPeer({tn::opt_binary, tn::opt_echo, tn::opt_sga}, {tn::opt_binary, tn::opt_sga}); }

// Marking the option on before any reply means the peer's DO confirming it gets no second WILL.
std::string TelnetPeer::offer(std::initializer_list<uint8_t> options) {
    std::string out;
    for (uint8_t o : options) {
        ours_on_[o] = true;
        put(out, tn::will, o);
    }
    return out;
}

void TelnetPeer::request(uint8_t command, uint8_t option, std::string& answers) {
    switch (command) {
    case tn::do_:  // the peer asks us to enable an option
        if (ours_ok_[option]) {
            if (!ours_on_[option]) {
                ours_on_[option] = true;
                put(answers, tn::will, option);
            }
        } else if (!ours_refused_[option]) {
            ours_refused_[option] = true;
            put(answers, tn::wont, option);
        }
        break;
    case tn::dont:
        // A DONT for an option that is already off gets no answer.
        if (ours_on_[option]) {
            ours_on_[option] = false;
            put(answers, tn::wont, option);
        }
        break;
    case tn::will:  // the peer offers to enable an option on its side
        if (theirs_ok_[option]) {
            if (!theirs_on_[option]) {
                theirs_on_[option] = true;
                put(answers, tn::do_, option);
            }
        } else if (!theirs_refused_[option]) {
            theirs_refused_[option] = true;
            put(answers, tn::dont, option);
        }
        break;
    case tn::wont:
        if (theirs_on_[option]) {
            theirs_on_[option] = false;
            put(answers, tn::dont, option);
        }
        break;
    default:
        break;
    }
}

// What the parser reports, turned into data and answers.
class TelnetPeer::Feed final : public kit::telnet::Sink {
public:
    Feed(TelnetPeer& peer, std::string& answers) : peer_(peer), answers_(answers) {}
    // Data bytes collect here between option callbacks, and take() moves them out.
    void data(const uint8_t* bytes, int n) override { data_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)); }
    void option(uint8_t command, uint8_t option) override { peer_.request(command, option, answers_); }
    std::string take() { return std::move(data_); }

private:
    TelnetPeer& peer_;
    std::string& answers_;
    std::string data_;
};

// Answers are appended to the caller's string, which is not cleared first.
std::string TelnetPeer::feed(std::string_view in, std::string& answers) {
    Feed sink(*this, answers);
    parser_.feed(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int>(in.size()), sink);
    return sink.take();
}

std::string TelnetPeer::escape(std::string_view data) {
    // Escaping at most doubles each byte (255 becomes 255 255), so twice the input size always
    // fits. The buffer is then cut to the count returned.
    std::string out(2 * data.size(), '\0');
    const int n = kit::telnet::Parser::escape(reinterpret_cast<const uint8_t*>(data.data()),
                                              static_cast<int>(data.size()), reinterpret_cast<uint8_t*>(out.data()));
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace sandbox
