// The pass invariants themselves: a sound pairing passes, and each way of
// breaking it stops the program naming the pass.
#include <gtest/gtest.h>

#include "engine/comparesteps.h"

namespace tovali::compare {
namespace {

// Two sides of three lines: the first lines matched (equal texts), the second
// ones unmatched, the third ones changed (unequal texts).
struct Sides {
    WorkLines a;
    WorkLines b;
    Sides()
    {
        for (std::int32_t i = 0; i < 3; ++i) {
            for (WorkLines* side : {&a, &b}) {
                side->LineNo.push_back(i);
                side->TextId.push_back(side == &a ? i : i + (i ? 10 : 0));
                side->PartnerSeq.push_back(-1);
                side->State.push_back(kWorkUnmatched);
            }
        }
        Pair(a, 0, b, 0, kWorkMatched);
        b.TextId[0] = a.TextId[0];
        Pair(a, 2, b, 2, kWorkChanged);
    }
};

TEST(PassInvariants, HoldForASoundPairing)
{
    Sides s;
    CheckPairing(s.a, s.b, "test");
    CheckAscending(DiffList{{1, 0, kDiffAdded, 0}, {2, 2, kDiffChanged, 0}}, "test");
}

TEST(PassInvariantsDeathTest, StopNamingThePass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Break {
        const char* name;
        void (*apply)(Sides&);
        const char* says;
    };
    const Break breaks[] = {
        {"one way", [](Sides& s) { s.b.PartnerSeq[2] = -1; }, "does not pair back|without a partner"},
        {"state", [](Sides& s) { s.a.State[2] = kWorkMoved; }, "different states"},
        {"unpaired state", [](Sides& s) { s.a.State[0] = s.b.State[0] = kWorkAmbiguous; }, "unpaired state"},
        {"texts", [](Sides& s) { s.b.TextId[0] = 99; }, "unequal texts"},
        {"order", [](Sides& s) { s.a.LineNo[1] = 0; }, "out of order"},
        {"range",
         [](Sides& s) {
             s.a.PartnerSeq[1] = 7;
             s.a.State[1] = kWorkMatched;
         },
         "out of range"},
    };
    for (const Break& b : breaks) {
        SCOPED_TRACE(b.name);
        Sides s;
        b.apply(s);
        EXPECT_DEATH(CheckPairing(s.a, s.b, "SomePass"), std::string("after SomePass: .*(") + b.says + ")");
    }
    EXPECT_DEATH(CheckAscending(DiffList{{2, 0, kDiffAdded, 0}, {2, 0, kDiffAdded, 0}}, "OutputSide"),
                 "after OutputSide: difference list not ascending");
}

}  // namespace
}  // namespace tovali::compare
