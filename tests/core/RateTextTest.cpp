/*
 * Checks the text made from traffic rates: single rates in bytes or bits, shortened labels for the
 * graph's scale, and the summary line for each direction. The last test repeats some of these
 * under a locale that writes a decimal comma, since the output must use a point regardless.
 * CommaLocale switches the process to such a locale, building one if none is installed, and
 * restores the old settings when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/graph/RateText.h"

namespace {

TEST(FormatRateTest, WritesThreeSignificantDigitsInDecimalUnits)
{
    // NaN compares false with everything, so a plain check for rates below zero would let it
    // through. It is expected to read as zero.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The unit follows the rounded value: 999.4 stays 999 B/s, while 999.6 becomes 1.00 kB/s. Past
    // the largest unit the digits simply grow, as in 4295 GB/s. The cut-off for tiny rates applies
    // after the conversion to bits: 0.0004 B/s reads as 0, but its 0.0032 bit/s is still shown.
    const struct {
        double bytesPerSecond;
        const char* bytes;
        const char* bits;
    } cases[] = {
        {0, "0 B/s", "0 bit/s"},
        {1, "1.00 B/s", "8.00 bit/s"},
        {1.5, "1.50 B/s", "12.0 bit/s"},
        {12, "12.0 B/s", "96.0 bit/s"},
        {999, "999 B/s", "7.99 kbit/s"},
        {999.4, "999 B/s", "8.00 kbit/s"},
        {999.6, "1.00 kB/s", "8.00 kbit/s"},
        {1000, "1.00 kB/s", "8.00 kbit/s"},
        {9.996, "10.0 B/s", "80.0 bit/s"},
        {99.96, "100 B/s", "800 bit/s"},
        {124.99, "125 B/s", "1.00 kbit/s"},
        {980000, "980 kB/s", "7.84 Mbit/s"},
        {999999, "1.00 MB/s", "8.00 Mbit/s"},
        {1234567, "1.23 MB/s", "9.88 Mbit/s"},
        {4294967295.0, "4.29 GB/s", "34.4 Gbit/s"},
        {999.4e9, "999 GB/s", "7995 Gbit/s"},
        {999.6e9, "1000 GB/s", "7997 Gbit/s"},
        // A whole 32-bit counter in one millisecond: past the largest unit.
        {4294967295000.0, "4295 GB/s", "34360 Gbit/s"},
        {0.5, "0.500 B/s", "4.00 bit/s"},
        {1.0 / 300, "0.00333 B/s", "0.0267 bit/s"},
        {0.0004, "0 B/s", "0.00320 bit/s"},
        {-5, "0 B/s", "0 bit/s"},
        {nan, "0 B/s", "0 bit/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatRate(c.bytesPerSecond, false), c.bytes);
        EXPECT_EQ(FormatRate(c.bytesPerSecond, true), c.bits);
    }
}

TEST(FormatScaleLabelTest, DropsZerosThatAddNothing)
{
    // Only zeros after the decimal point go: 1.50 becomes 1.5 and 10.0 becomes 10, while 250 keeps
    // its zero. Zero itself carries no unit.
    const struct {
        double bytesPerSecond;
        bool bits;
        const char* expected;
    } cases[] = {
        {0, false, "0"},
        {0, true, "0"},
        {2.5, false, "2.5 B/s"},
        {250000, false, "250 kB/s"},
        {1e6, false, "1 MB/s"},
        {1.5e6, false, "1.5 MB/s"},
        {7.5e9, false, "7.5 GB/s"},
        {5e12, false, "5000 GB/s"},
        {125, true, "1 kbit/s"},
        {1.25, true, "10 bit/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatScaleLabel(c.bytesPerSecond, c.bits), c.expected);
    }
}

TEST(SummaryLineTest, NamesTheDirectionAndEachFigureInItsOwnUnit)
{
    // The values after the flag are now, average and peak, in bytes per second even when bits are
    // printed: 40100 * 8 = 320800, shown as 321 kbit/s.
    const DirectionFigures received{true, 1.23e6, 980000, 2.5e6};
    const DirectionFigures sent{true, 12000, 8400, 40100};
    EXPECT_EQ(SummaryLine(TrafficDirection::Received, received, false),
              "Received: now 1.23 MB/s, average 980 kB/s, peak 2.50 MB/s");
    EXPECT_EQ(SummaryLine(TrafficDirection::Sent, sent, false),
              "Sent: now 12.0 kB/s, average 8.40 kB/s, peak 40.1 kB/s");
    EXPECT_EQ(SummaryLine(TrafficDirection::Sent, sent, true),
              "Sent: now 96.0 kbit/s, average 67.2 kbit/s, peak 321 kbit/s");
    EXPECT_EQ(SummaryLine(TrafficDirection::Received, DirectionFigures{}, false), "Received: no data yet");
    EXPECT_EQ(SummaryLine(TrafficDirection::Sent, DirectionFigures{}, true), "Sent: no data yet");

    // An interface missing from the reads has no "now".
    EXPECT_EQ(SummaryLine(TrafficDirection::Received, {true, 0, 980000, 1.02e6, true}, false),
              "Received: gone, average 980 kB/s, peak 1.02 MB/s");
    // With no figures at all, "gone" takes the place of "no data yet".
    EXPECT_EQ(SummaryLine(TrafficDirection::Sent, {false, 0, 0, 0, true}, false), "Sent: gone");
}

// Sets a locale whose decimal separator is a comma for the C library and
// for C++ streams, and puts both back afterwards.
class CommaLocale {
public:
    // Before the constructor: after its #ifndef, clang-format 14 takes a
    // short function for one outside the class and puts it on four lines,
    // where 19 keeps it on one.
    const std::string& name() const { return name_; }

    // Passing a null pointer only asks for the current setting. The answer is copied into a string
    // because a later setlocale call may overwrite it.
    CommaLocale() : savedC_(std::setlocale(LC_NUMERIC, nullptr)), savedCpp_(std::locale())
    {
        // This locale has no name, so installing it cannot be relied on to change the C library's
        // setting, which Use handles separately. The locale owns the new facet and deletes it.
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        // Systems spell and install locales differently, so the first name that yields a comma
        // wins.
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "de-DE"}) {
            if (Use(name)) {
                return;
            }
        }
#ifndef _WIN32
        // None installed: build one of a numeric part only, where the C
        // library looks for locales by LOCPATH.
        madeDir_ = testing::TempDir() + "vantrel-comma-locale-" + std::to_string(getpid());
        // The process id in the name keeps test processes running side by side out of each other's
        // directory.
        std::filesystem::create_directories(madeDir_);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // localedef reads it.
        std::ofstream(madeDir_ + "/comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                                  "grouping 3\nEND LC_NUMERIC\n";
        // The -c option makes localedef write its output despite warnings, which a source with
        // only a numeric part brings.
        const std::string command =
            "localedef -c -i '" + madeDir_ + "/comma.src' '" + madeDir_ + "/comma' >/dev/null 2>&1";
        // Only a failure to start the command counts here. The exit status is ignored, because Use
        // finds out whether the locale really loads.
        if (std::system(command.c_str()) != -1) {
            setenv("LOCPATH", madeDir_.c_str(), 1);
            Use("comma");
        }
#endif
    }
    ~CommaLocale()
    {
        // The C++ locale goes back first: installing a named one also sets the C library's locale,
        // which would overwrite the numeric setting restored on the next line.
        std::locale::global(savedCpp_);
        std::setlocale(LC_NUMERIC, savedC_.c_str());
        if (!madeDir_.empty()) {
            std::error_code ignored;
            // The error_code overload reports failure without throwing, as a destructor must not
            // let an exception out.
            std::filesystem::remove_all(madeDir_, ignored);
        }
    }

private:
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };

    // A locale that loads may still use a point, so the separator itself is checked. name_ stays
    // empty until a try succeeds, which is how the test knows to skip.
    bool Use(const char* name)
    {
        if (std::setlocale(LC_NUMERIC, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            name_ = name;
            return true;
        }
        return false;
    }

    std::string savedC_;
    std::locale savedCpp_;
    std::string name_;
    std::string madeDir_;
};

TEST(RateTextLocaleTest, WritesAPointWhateverTheProcessLocale)
{
    const CommaLocale locale;
    if (locale.name().empty()) {
        GTEST_SKIP()
            << "no locale with a comma decimal separator is installed, and localedef could not make one";
    }
    char printed[16];
    std::snprintf(printed, sizeof(printed), "%.2f", 1.5);
    // Without this proof that the comma is in effect, the checks below could pass without testing
    // anything.
    ASSERT_STREQ(printed, "1,50") << "locale " << locale.name() << " is not in effect";

    EXPECT_EQ(FormatRate(1.5, false), "1.50 B/s");
    EXPECT_EQ(FormatRate(1234567, false), "1.23 MB/s");
    EXPECT_EQ(FormatRate(0.5, true), "4.00 bit/s");
    EXPECT_EQ(FormatScaleLabel(1.5e6, false), "1.5 MB/s");
    EXPECT_EQ(SummaryLine(TrafficDirection::Received, {true, 1.5, 2.5, 12.5}, false),
              "Received: now 1.50 B/s, average 2.50 B/s, peak 12.5 B/s");
}

}  // namespace
