// A test fixture for the operator's runs (setup, install): a host directory
// that is the working directory while the test runs, and runs at the local
// console in it, without a caller or a session.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/testing/scripted_caller.hpp"
#include "platform/testing/temp_dir.hpp"

namespace kit::testing {

class OperatorRun : public ::testing::Test {
protected:
    void SetUp() override { dir.enter(); }
    std::string host() const { return dir.path() + "/"; }
    int run(const std::function<void()>& body) { return caller.run(body); }

    plat::testing::TempDir dir;
    ScriptedCaller caller{{.start_session = false}};
};

}  // namespace kit::testing
