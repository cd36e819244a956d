// The window tests share one application object, made once the tests run
// (not when CTest only lists them).
#include <gtest/gtest.h>

#include <memory>

#include "vcl/Forms.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    ApplicationEnvironment(int argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override
    {
        application_ = std::make_unique<TApplication>(argc_, argv_);
        Application->Initialize();
        Application->Title = "Vantrel -- brought to you by Osgrim";
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_;
    char** argv_;
    std::unique_ptr<TApplication> application_;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
