// Support for the libFuzzer targets (the fuzz/ folders): a scratch
// directory for readers that take a file, and the check that stops the
// fuzzer with the property that failed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/testing/temp_dir.hpp"

namespace plat::testing {

// One scratch directory for the whole fuzzing process, removed at its end.
inline const TempDir& fuzz_dir() {
    static const TempDir dir;
    return dir;
}

// Writes bytes to the file name in the scratch directory; returns its path.
inline std::string fuzz_file(const std::string& name, std::string_view bytes) {
    fuzz_dir().write(name, std::string(bytes));
    return fuzz_dir() / name;
}

// A property of the reader that must hold for every input: a failure
// prints it and aborts, so libFuzzer keeps the input as a crash.
inline void fuzz_require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

}  // namespace plat::testing
