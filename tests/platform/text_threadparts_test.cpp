#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/threadparts.h"
#include "support/temp_dir.h"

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

// Restricts this thread to some of the processors it may use, and gives it
// back all of them when it goes.
class Affinity {
public:
    Affinity() { sched_getaffinity(0, sizeof saved_, &saved_); }
    ~Affinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
    Affinity(const Affinity&) = delete;
    Affinity& operator=(const Affinity&) = delete;

    std::size_t Available() const { return static_cast<std::size_t>(CPU_COUNT(&saved_)); }
    // Keeps the first count processors of those it had.
    void Keep(std::size_t count)
    {
        cpu_set_t kept;
        CPU_ZERO(&kept);
        for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            CPU_SET(cpu, &kept);
            --count;
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof kept, &kept), 0);
    }

private:
    cpu_set_t saved_;
};

// The count follows the processors allowed (as taskset allows them), never
// above what the use asks for; a quota of the process's cgroup may lower it
// further, which the count with every processor allowed shows.
TEST(WorkThreads, FollowTheProcessorsThisProcessMayUse)
{
    Affinity affinity;
    const std::size_t all = AllowedProcessors();
    struct Case {
        std::size_t processors;
        std::size_t most;
    } cases[] = {{1, 8}, {2, 8}, {2, 1}, {3, 2}, {4, 8}, {affinity.Available(), 64}};
    for (const Case& c : cases) {
        if (c.processors > affinity.Available()) continue;
        affinity.Keep(c.processors);
        const std::size_t expected = std::min({c.processors, all, c.most});
        EXPECT_EQ(AllowedProcessors(), std::min(c.processors, all)) << c.processors;
        EXPECT_EQ(WorkThreads(c.most), expected) << c.processors << " processors, at most " << c.most;
    }
}

// On one processor the parts all run on the caller's thread.
TEST(WorkThreads, OneProcessorStartsNoThread)
{
    Affinity affinity;
    affinity.Keep(1);
    std::mutex lock;
    std::set<std::thread::id> ran;
    RunParts(64, WorkThreads(8), [&](std::size_t, std::size_t) {
        const std::lock_guard<std::mutex> hold(lock);
        ran.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(ran, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkThreads, QuotaOfACgroup)
{
    struct Case {
        const char* cpuMax;
        std::size_t processors;  // 0: no limit
    } cases[] = {
        {"max 100000\n", 0},
        {"200000 100000\n", 2},
        {"150000 100000\n", 2},
        {"50000 100000", 1},
        {"100000 100000", 1},
        {"800000 200000", 4},
        {"", 0},
        {"garbage\n", 0},
        {"100000", 0},
        {"-100000 100000", 0},
        {"0 100000", 0},
        {"200000 0", 0},
        {"200000 100000 7", 0},
        {"2e5 100000", 0},
        {"max", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QuotaProcessors(c.cpuMax), c.processors) << '"' << c.cpuMax << '"';
}

// A group's limit is the least of its own and those of the groups above it.
TEST(WorkThreads, TheLeastQuotaOfAGroupAndThoseAboveIt)
{
    const testing::TempDir root;
    std::filesystem::create_directories(root.Path("slice/service/task"));
    std::filesystem::create_directories(root.Path("other"));
    root.Write("slice/cpu.max", "300000 100000\n");
    root.Write("slice/service/cpu.max", "max 100000\n");
    root.Write("slice/service/task/cpu.max", "500000 100000\n");
    root.Write("other/cpu.max", "garbage");
    struct Case {
        const char* group;
        std::size_t processors;
    } cases[] = {{"/slice/service/task", 3},
                 {"/slice/service", 3},
                 {"/slice", 3},
                 {"/other", 0},
                 {"/missing/group", 0},
                 {"/", 0}};
    for (const Case& c : cases) EXPECT_EQ(GroupQuotaProcessors(root.Root(), c.group), c.processors) << c.group;
}

}  // namespace
}  // namespace tovali
