/*
 * Steps a telnet byte stream through a state machine whose state persists between feed calls, so
 * an IAC, an option request or a subnegotiation that is split across two reads is finished by the
 * next one. Runs of data reach the sink in one piece, after_iac decides what the byte after an IAC
 * begins, and escape doubles 255 for sending.
 */
#include "kit/telnet_parser.hpp"

#include <cstddef>

namespace kit::telnet {

void Parser::feed(const uint8_t* in, int n, Sink& sink) {
    int i = 0;
    while (i < n) {
        switch (state_) {
        case State::after_cr:
            state_ = State::data;
            // Only a NUL right after the CR is dropped. Any other byte, an IAC included, falls
            // through and is handled as it would be in the data state.
            if (in[i] == 0) {
                ++i;  // CR NUL is CR
                break;
            }
            [[fallthrough]];
        case State::data: {
            // A run of data bytes goes to the sink in one piece.
            int end = i;
            while (end < n && in[end] != iac && !(cr_nul_is_cr_ && in[end] == '\r')) ++end;
            // The CR goes out with its run, and the byte after it is checked in after_cr, possibly
            // in the next feed: "a\r\0b" gives the data "a\r" and then "b".
            if (cr_nul_is_cr_ && end < n && in[end] == '\r') {
                ++end;
                state_ = State::after_cr;
            }
            if (end > i) sink.data(in + i, end - i);
            i = end;
            // While state_ is after_cr, an IAC right after the CR is left for the next loop turn,
            // which falls through to here.
            if (i < n && state_ == State::data && in[i] == iac) {
                state_ = State::after_iac;
                ++i;
            }
            break;
        }
        case State::after_iac:
            after_iac(in[i++], sink);
            break;
        case State::option:
            state_ = State::data;
            sink.option(command_, in[i++]);
            break;
        case State::sub:
            if (in[i] == iac)
                state_ = State::sub_iac;
            else if (sub_len_ < kMaxSubnegotiation)
                sub_[static_cast<std::size_t>(sub_len_++)] = in[i];
            ++i;
            break;
        case State::sub_iac: {
            const uint8_t c = in[i++];
            if (c == se) {
                state_ = State::data;
                sink.subnegotiation(sub_.data(), sub_len_);
            } else if (c == iac) {
                state_ = State::sub;  // an escaped 255 inside the subnegotiation
                if (sub_len_ < kMaxSubnegotiation) sub_[static_cast<std::size_t>(sub_len_++)] = iac;
            } else {
                after_iac(c, sink);
            }
            break;
        }
        }
    }
}

void Parser::after_iac(uint8_t c, Sink& sink) {
    if (c == iac) {
        state_ = State::data;
        sink.data(&iac, 1);
    } else if (c >= will && c <= dont) {
        command_ = c;
        state_ = State::option;
    } else if (c == sb) {
        sub_len_ = 0;
        state_ = State::sub;
    } else {
        state_ = State::data;
        sink.command(c);
    }
}

int Parser::escape(const uint8_t* in, int n, uint8_t* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        out[m++] = in[i];
        if (in[i] == iac) out[m++] = iac;
    }
    return m;
}

}  // namespace kit::telnet
