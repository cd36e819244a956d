// Interface names are bytes: the kernel takes almost any, and they need not
// be text in the user's encoding. The window shows them without crashing,
// each bad sequence replaced by U+FFFD, on the page and on the All page.
#include <gtest/gtest.h>

#include <net/if.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "OffscreenApplication.h"
#include "QtProbes.h"
#include "tests/support/linux/ChildProcess.h"
#include "tests/support/linux/LinkControl.h"
#include "tests/support/linux/PrivateNetns.h"

namespace {

// U+FFFD in UTF-8, the form the view's lines are read in.
const std::string kReplacement = "\xEF\xBF\xBD";

std::string Replacements(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += kReplacement;
    return text;
}

// Exit code 0 when some page and the All page show `expected` as the
// description of the interface with this index.
int CheckShown(const TForm1& form, uint32_t index, const std::string& expected)
{
    const WindowText shown = ReadWindow(form, ShownLines);
    const std::string indexLine = "Index = " + std::to_string(index);
    const std::string descrLine = "Descr = " + expected;
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        if (shown.pages[r].size() > 2 && shown.pages[r][2] == indexLine) {
            CHILD_CHECK(shown.pages[r][1] == descrLine, "page %u shows '%s'", r + 1,
                        shown.pages[r][1].c_str());
            CHILD_CHECK(std::find(shown.all.begin(), shown.all.end(), descrLine) != shown.all.end(),
                        "the All page lacks '%s'", descrLine.c_str());
            return 0;
        }
    }
    std::fprintf(stderr, "no page shows interface %u\n", index);
    return 1;
}

TEST(InterfaceNameText, ScriptedRowWithBytesThatAreNoText)
{
    const int code = RunInChild([] {
        ChildApplication application;
        struct Case {
            std::string name;
            std::string shown;
        };
        const Case cases[] = {
            {std::string("eth\xFF\xC3", 5), "eth" + Replacements(2)},
            {std::string("\xC3\xA9t\xE9", 4), "\xC3\xA9t" + Replacements(1)},
            {std::string("\xED\xA0\x80x", 4), Replacements(3) + "x"},  // a lone surrogate
            {"caf\xC3\xA9", "caf\xC3\xA9"},                            // valid text stays as it is
        };
        uint32_t index = 10;
        for (const Case& c : cases) {
            IfTableSnapshot table;
            table.buffer.dwNumEntries = 1;
            MIB_IFROW& row = table.buffer.table[0];
            row.dwIndex = ++index;
            std::memcpy(row.bDescr, c.name.data(), c.name.size());
            row.dwDescrLen = static_cast<uint32_t>(c.name.size());
            TForm1 form([table](bool) { return table; });
            if (const int failed = CheckShown(form, index, c.shown)) {
                return failed;
            }
        }
        return 0;
    });
    EXPECT_EQ(code, 0) << "the child's check failed (see its message above)";
}

TEST(InterfaceNameText, KernelInterfaceNamedWithBytesThatAreNoText)
{
    const int code = RunInChild([] {
        if (const std::string why = EnterPrivateNetns(); !why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return kChildCannotRun;
        }
        const std::string name("\xFF\xFE", 2);
        {
            LinkControl links;
            CHILD_CHECK(links.ok(), "no netlink socket");
            const int error = links.AddBridge(name);
            if (error != 0) {
                std::fprintf(stderr, "cannot make a bridge here: %s\n", std::strerror(error));
                return kChildCannotRun;
            }
        }
        const uint32_t index = if_nametoindex(name.c_str());
        CHILD_CHECK(index != 0, "the kernel lost the interface");

        ChildApplication application;
        TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); });
        form.Show();
        return CheckShown(form, index, Replacements(2));
    });
    if (code == kChildCannotRun) {
        GTEST_SKIP() << "needs root and a kernel with bridges (see the message above)";
    }
    EXPECT_EQ(code, 0) << "the child's check failed (see its message above)";
}

}  // namespace
