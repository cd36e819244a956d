// The reuse of ioctl answers between reads: only a row whose link is as it
// was when asked gets the earlier answer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <linux/if.h>
#include <linux/if_arp.h>

#include "core/linux/IoctlAnswerCache.h"

namespace vantrel::rtnl {
namespace {

// The name's length is kept in dwDescrLen and everything not set is zero, so two rows made from
// the same arguments are equal. The name has to fit in bDescr, as the copy has no bound of its
// own.
MIB_IFROW Row(uint32_t index, const std::string& name)
{
    MIB_IFROW row{};
    row.dwIndex = index;
    row.dwDescrLen = static_cast<uint32_t>(name.size());
    std::memcpy(row.bDescr, name.data(), name.size());
    return row;
}

LinkState UpState()
{
    LinkState state;
    state.flags = IFF_UP | IFF_RUNNING | IFF_LOWER_UP;
    state.type = ARPHRD_ETHER;
    state.operState = IF_OPER_UP;
    state.carrierChanges = 2;
    return state;
}

TEST(IoctlAnswerCache, ReusedOnlyWhileTheLinkIsUnchanged)
{
    struct Case {
        const char* change;
        std::function<void(MIB_IFROW&, LinkState&)> apply;
        bool reused;
    };
    // Each change is made to a copy of the row and state that were kept. "eth1" has the old length
    // and "eth0x" the old first four bytes, so both bytes and length must be compared. A flap
    // leaves the flags as they were; only carrierChanges, going from 2 to 4, tells that the link
    // was lost and came back.
    const Case cases[] = {
        {"nothing", [](MIB_IFROW&, LinkState&) {}, true},
        {"counters and MTU",
         [](MIB_IFROW& r, LinkState&) {
             r.dwInOctets = 5;
             r.dwMtu = 9000;
         },
         true},
        {"index", [](MIB_IFROW& r, LinkState&) { r.dwIndex = 8; }, false},
        {"name", [](MIB_IFROW& r, LinkState&) { r.bDescr[3] = '1'; }, false},
        {"longer name",
         [](MIB_IFROW& r, LinkState&) {
             r.bDescr[4] = 'x';
             r.dwDescrLen = 5;
         },
         false},
        {"carrier lost", [](MIB_IFROW&, LinkState& s) { s.flags &= ~IFF_LOWER_UP; }, false},
        {"carrier flapped", [](MIB_IFROW&, LinkState& s) { s.carrierChanges += 2; }, false},
        {"operational state", [](MIB_IFROW&, LinkState& s) { s.operState = IF_OPER_DORMANT; }, false},
        {"administratively down", [](MIB_IFROW&, LinkState& s) { s.flags &= ~IFF_UP; }, false},
        {"link type", [](MIB_IFROW&, LinkState& s) { s.type = ARPHRD_NONE; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new cache for each case, so no answer is left over from the one before.
        IoctlAnswerCache answers;
        ASSERT_TRUE(answers.Keep(Row(7, "eth0"), UpState(), {1000000000u, true}));
        MIB_IFROW row = Row(7, "eth0");
        LinkState state = UpState();
        c.apply(row, state);
        const IoctlAnswerCache::Answer* found = answers.Find(row, state);
        ASSERT_EQ(found != nullptr, c.reused);
        if (found) {
            EXPECT_EQ(found->speed, 1000000000u);
            EXPECT_TRUE(found->wireless);
        }
    }
}

// Each interface has its own answer; names too long to ask about keep none,
// and the table holds one read's rows at most.
TEST(IoctlAnswerCache, OneAnswerPerRowOfARead)
{
    IoctlAnswerCache answers;
    ASSERT_TRUE(answers.Keep(Row(1, "lo"), UpState(), {0, false}));
    ASSERT_TRUE(answers.Keep(Row(2, "eth0"), UpState(), {100000000u, false}));
    // IFNAMSIZ characters leave no room for the terminator. Keep still returns true, since only a
    // full table makes it fail, but the count stays at 2.
    ASSERT_TRUE(answers.Keep(Row(3, std::string(IFNAMSIZ, 'n')), UpState(), {5, false}));
    EXPECT_EQ(answers.count(), 2u);
    EXPECT_EQ(answers.Find(Row(1, "lo"), UpState())->speed, 0u);
    EXPECT_EQ(answers.Find(Row(2, "eth0"), UpState())->speed, 100000000u);
    EXPECT_EQ(answers.Find(Row(3, std::string(IFNAMSIZ, 'n')), UpState()), nullptr);
    // Index 1 was kept under "lo", so a matching index alone is not enough.
    EXPECT_EQ(answers.Find(Row(1, ""), UpState()), nullptr);

    // Fills the places left after the first two answers; indices from 12 up keep clear of those
    // already used.
    for (uint32_t i = answers.count(); i < kIfTableCapacity; ++i) {
        ASSERT_TRUE(answers.Keep(Row(10 + i, "v" + std::to_string(i)), UpState(), {}));
    }
    EXPECT_FALSE(answers.Keep(Row(99, "late"), UpState(), {}));
    EXPECT_EQ(answers.Find(Row(99, "late"), UpState()), nullptr);

    // The answer for "eth0" was found above, so its absence afterwards is due to Clear.
    answers.Clear();
    EXPECT_EQ(answers.Find(Row(2, "eth0"), UpState()), nullptr);
}

}  // namespace
}  // namespace vantrel::rtnl
