// The fixture of the tests on the real kernel: each test in a network
// namespace of its own with IPv6 off, so that only the test's own frames
// move the counters. Skipped where no namespace can be made (no root) or
// iproute2's `ip` is missing.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/linux/PrivateNetns.h"

class QuietNetnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool denied = false;
        if (const std::string why = EnterPrivateNetns(&denied); !why.empty()) {
            if (denied) {
                GTEST_SKIP() << why;
            }
            FAIL() << why;
        }
        if (std::system("ip -V >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "needs iproute2's `ip` to set up and list interfaces";
        }
        // No router solicitations or duplicate address probes.
        for (const char* path :
             {"/proc/sys/net/ipv6/conf/all/disable_ipv6", "/proc/sys/net/ipv6/conf/default/disable_ipv6"}) {
            std::ofstream file(path);
            if (file)
                file << "1";
        }
    }
};
