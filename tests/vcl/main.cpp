// The class layer's tests share one application object over the fake
// widget set.
#include <gtest/gtest.h>

#include "vcl/Forms.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    application.Title = "Test Title";
    return RUN_ALL_TESTS();
}
