// The telnet protocol's byte stream taken apart: a pure state machine that
// is fed received bytes, in pieces of any size, and reports what they carry
// to a sink. It touches no device and answers nothing itself: what to say
// to a request is the sink's policy (the door's channel and the sandbox's
// node server each have their own).
//
// What the stream carries:
//   data             every byte but IAC (255); IAC IAC is one data byte 255;
//                    optionally CR NUL (the Enter of a client that is not in
//                    binary mode) is CR alone
//   command          IAC and one byte (NOP, GA, AYT, a stray SE, ...)
//   option request   IAC WILL / WONT / DO / DONT and an option byte
//   subnegotiation   IAC SB option ... IAC SE; IAC IAC inside is one 255. A
//                    command other than SE inside one ends it unreported and
//                    is taken as that command.
#pragma once

#include <array>
#include <cstdint>

#include "kit/telnet_bytes.hpp"

namespace kit::telnet {

class Sink {
public:
    virtual ~Sink() = default;
    // A run of data bytes (n >= 1), in the order received.
    virtual void data(const uint8_t* bytes, int n) = 0;
    virtual void command(uint8_t /*command*/) {}
    // command is WILL, WONT, DO or DONT.
    virtual void option(uint8_t /*command*/, uint8_t /*option*/) {}
    // The bytes between IAC SB and IAC SE, the option first, IAC IAC
    // undoubled; cut to Parser::kMaxSubnegotiation bytes.
    virtual void subnegotiation(const uint8_t* /*bytes*/, int /*n*/) {}
};

class Parser {
public:
    static constexpr int kMaxSubnegotiation = 64;

    explicit Parser(bool cr_nul_is_cr = false) : cr_nul_is_cr_(cr_nul_is_cr) {}

    // Reports the n bytes at in to sink. A sequence cut between two feeds
    // is completed by the next.
    void feed(const uint8_t* in, int n, Sink& sink);

    // Doubles every byte 255 of in into out (room for 2n); returns the
    // length written.
    static int escape(const uint8_t* in, int n, uint8_t* out);

private:
    enum class State : uint8_t { data, after_cr, after_iac, option, sub, sub_iac };
    void after_iac(uint8_t c, Sink& sink);

    bool cr_nul_is_cr_;
    State state_ = State::data;
    uint8_t command_ = 0;
    int sub_len_ = 0;
    std::array<uint8_t, kMaxSubnegotiation> sub_{};
};

}  // namespace kit::telnet
