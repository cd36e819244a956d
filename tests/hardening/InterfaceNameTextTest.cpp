// Interface names are bytes: the kernel takes almost any, and they need not
// be text in the user's encoding. The window shows them without crashing,
// each bad sequence replaced by U+FFFD, on the page and on the All page.
#include <gtest/gtest.h>

#include <net/if.h>

#include <cstring>
#include <string>

#include "ChildProcess.h"
#include "LinkControl.h"
#include "PrivateNetns.h"
#include "WindowProbe.h"

namespace {

const QChar kReplacement(0xFFFD);

// Exit code 0 when some page and the All page show `expected` as the
// description of the interface with this index.
int CheckShown(const TForm1& form, uint32_t index, const QString& expected)
{
    // Taken once, so that the page and the All page are judged from the same reading.
    const hardening::WindowText shown = hardening::ReadWindow(form);
    const QString indexLine = QStringLiteral("Index = %1").arg(index);
    const QString descrLine = QStringLiteral("Descr = ") + expected;
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        if (shown.pages[r].size() > 2 && shown.pages[r][2] == indexLine) {
            // CHILD_CHECK returns 1 from this function when it fails, and the callers pass that on
            // as the child's exit code.
            CHILD_CHECK(shown.pages[r][1] == descrLine, "page %u shows '%s'", r + 1,
                        qPrintable(shown.pages[r][1]));
            CHILD_CHECK(shown.all.contains(descrLine), "the All page lacks '%s'",
                        qPrintable(descrLine));
            return 0;
        }
    }
    std::fprintf(stderr, "no page shows interface %u\n", index);
    return 1;
}

TEST(InterfaceNameText, ScriptedRowWithBytesThatAreNoText)
{
    const int code = hardening::RunInChild([] {
        // Must exist before any form: its constructor chooses the offscreen platform and then
        // makes the application object.
        hardening::ChildApplication application;
        struct Case {
            std::string name;
            QString shown;
        };
        // A bad sequence may give several marks. In the first case 0xFF can never occur in UTF-8
        // and 0xC3 lacks its second byte, so two are expected; the encoded surrogate gives one for
        // each of its three bytes. The 0xE9 that ends the second case is a cut-off sequence and
        // gives one.
        const Case cases[] = {
            {std::string("eth\xFF\xC3", 5), QStringLiteral("eth") + kReplacement + kReplacement},
            {std::string("\xC3\xA9t\xE9", 4), QStringLiteral("\u00E9t") + kReplacement},
            {std::string("\xED\xA0\x80x", 4), QString(3, kReplacement) + QStringLiteral("x")},  // a lone surrogate
            {"caf\xC3\xA9", QStringLiteral("caf\u00E9")},  // valid text stays as it is
        };
        uint32_t index = 10;
        for (const Case& c : cases) {
            IfTableSnapshot table;
            table.buffer.dwNumEntries = 1;
            MIB_IFROW& row = table.buffer.table[0];
            // The cases get indexes 11 to 14, so CheckShown looks for a different row each time.
            row.dwIndex = ++index;
            std::memcpy(row.bDescr, c.name.data(), c.name.size());
            // Counts the name's bytes alone, with no terminating zero.
            row.dwDescrLen = static_cast<uint32_t>(c.name.size());
            // The form gets its rows from this copy of the table, whichever order it asks for, so
            // the kernel's interfaces play no part.
            TForm1 form([table](bool) { return table; });
            if (const int failed = CheckShown(form, index, c.shown)) {
                return failed;
            }
        }
        return 0;
    });
    // A crash fails here too: RunInChild then gives 128 plus the signal number.
    EXPECT_EQ(code, 0) << "the child's check failed (see its message above)";
}

TEST(InterfaceNameText, KernelInterfaceNamedWithBytesThatAreNoText)
{
    const int code = hardening::RunInChild([] {
        // Comes before the application object, which may start threads: the namespace is changed
        // for the calling thread alone.
        if (const std::string why = hardening::EnterPrivateNetns(); !why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return hardening::kChildCannotRun;
        }
        const std::string name("\xFF\xFE", 2);
        {
            hardening::LinkControl links;
            CHILD_CHECK(links.ok(), "no netlink socket");
            const int error = links.AddBridge(name);
            if (error != 0) {
                // An error in making the bridge leads to a skip, not a failure.
                std::fprintf(stderr, "cannot make a bridge here: %s\n", std::strerror(error));
                return hardening::kChildCannotRun;
            }
        }
        // Looks the bridge up by the same two raw bytes, and gets 0 if no interface has that name.
        const uint32_t index = if_nametoindex(name.c_str());
        CHILD_CHECK(index != 0, "the kernel lost the interface");

        hardening::ChildApplication application;
        // Reads the live table of the new namespace. That also holds the loopback interface, so
        // CheckShown finds the bridge's page by index, not by position.
        TForm1 form([](bool sortByIndex) { return FetchIfTable(sortByIndex); });
        form.Show();
        return CheckShown(form, index, QString(2, kReplacement));
    });
    // The skip has to be declared in the parent, since the child's test state is lost when it
    // exits.
    if (code == hardening::kChildCannotRun) {
        GTEST_SKIP() << "needs root and a kernel with bridges (see the message above)";
    }
    EXPECT_EQ(code, 0) << "the child's check failed (see its message above)";
}

}  // namespace
