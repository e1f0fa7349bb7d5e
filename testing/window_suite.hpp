// A test suite whose tests share one private X server, started before the
// first and stopped after the last; each test is skipped when there is none.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/xserver.hpp"

class WindowSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<XServer>();
        if (!server->Start(error)) server.reset();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        if (!server) GTEST_SKIP() << error;
    }

    static inline std::unique_ptr<XServer> server;
    static inline std::string error;
};
