#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/threadparts.h"

namespace tovali {
namespace {

// Every part runs once, on a thread numbered below the count asked for,
// whatever the counts of parts and threads.
TEST(RunParts, RunsEveryPartOnceOnTheThreadsAskedFor)
{
    struct Case {
        std::size_t parts;
        std::size_t threads;
    } cases[] = {{0, 4}, {1, 4}, {3, 8}, {64, 4}, {5, 1}, {5, 0}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> runs(c.parts);
        std::atomic<bool> threadInRange{true};
        RunParts(c.parts, c.threads, [&](std::size_t thread, std::size_t part) {
            if (thread >= std::max<std::size_t>(1, c.threads)) threadInRange = false;
            ++runs[part];
        });
        for (std::size_t part = 0; part < c.parts; ++part) EXPECT_EQ(runs[part], 1) << c.parts << " part " << part;
        EXPECT_TRUE(threadInRange) << c.parts << " parts on " << c.threads;
    }
}

// Of several failing parts, the lowest one's failure comes out, as it would
// have if the parts ran one after the other.
TEST(RunParts, TheLowestFailingPartsFailureIsThrown)
{
    for (const std::size_t threads : {1, 4}) {
        try {
            RunParts(16, threads, [](std::size_t, std::size_t part) {
                if (part == 3 || part == 9) throw std::runtime_error("part " + std::to_string(part));
            });
            ADD_FAILURE() << "no failure with " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "part 3") << threads;
        }
    }
}

}  // namespace
}  // namespace tovali
