// The windows' handlers over the fake widget set share one application
// object.
#include <gtest/gtest.h>

#include "vcl/Forms.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
