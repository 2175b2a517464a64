// Helpers every test folder shares: lines as a file or a screen holds them,
// the text a caller read without its ANSI sequences, and the code of a
// run-time error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/halt.hpp"

namespace plat::testing {

// Lines joined with CR LF, each ended by one.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// The transcript without its ANSI sequences: the text the caller read.
inline std::string plain(const std::string& transcript) {
    std::string text;
    for (size_t i = 0; i < transcript.size(); ++i) {
        if (transcript[i] != '\x1b') {
            text += transcript[i];
            continue;
        }
        if (i + 1 < transcript.size() && transcript[i + 1] == '[') {
            i += 2;
            while (i < transcript.size() && !(transcript[i] >= '@' && transcript[i] <= '~')) ++i;
        }
    }
    return text;
}

// The code of the run-time error f raises; 0 when it returns.
inline int run_error_code(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.code;
    }
    return 0;
}

}  // namespace plat::testing
