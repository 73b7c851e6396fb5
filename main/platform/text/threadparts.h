// Work shared out among a few threads, for the steps of a large text that
// take each of its parts alone (converting its lines, sorting its buckets).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tovali {

// The processors this process may run on: those of its affinity mask
// (taskset, a container's cpuset), fewer where its cgroup's processor quota
// allows less time than they have; at least one.
std::size_t AllowedProcessors();

// The processors' worth of time a cgroup's cpu.max text allows ("quota
// period" in microseconds, "max" for none), rounded up: threads share the
// quota, so that 1.5 processors get more done on two threads than on one.
// 0 when the text sets no limit or is no such text.
std::size_t QuotaProcessors(std::string_view cpuMax);

// The least quota of a cgroup and the groups above it up to the hierarchy's
// root, as QuotaProcessors gives it: group is the cgroup's path below the
// folder the hierarchy is mounted on ("/user.slice/x.scope"). 0 when none of
// them sets a limit.
std::size_t GroupQuotaProcessors(const std::string& mountPoint, std::string_view group);

// The threads worth starting for such work: one a processor this process
// may use, never more than most (past that the memory, not the processors,
// sets the pace); 1, no thread besides the caller's, on one processor.
inline std::size_t WorkThreads(std::size_t most)
{
    return std::clamp<std::size_t>(AllowedProcessors(), 1, std::max<std::size_t>(1, most));
}

// Runs work(thread, part) for every part 0 .. parts-1, on at most threads
// threads, the calling one among them; thread is 0 .. threads-1, each taking
// parts one at a time as it finishes the last. A thread the system refuses
// leaves its share to the others, so a process at its thread limit still gets
// the work done. Once a part fails no new part starts; the failure of the
// lowest part that failed is thrown when every thread has stopped.
template <typename Work> void RunParts(std::size_t parts, std::size_t threads, Work work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    std::size_t failedPart = parts;
    const auto run = [&](std::size_t thread) {
        for (std::size_t part = next++; part < parts; part = next++) {
            try {
                work(thread, part);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (part < failedPart) {
                    failure = std::current_exception();
                    failedPart = part;
                }
                next = parts;
            }
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(threads, parts);
    if (wanted > 1) {
        try {
            helpers.reserve(wanted - 1);
            for (std::size_t t = 1; t < wanted; ++t) helpers.emplace_back(run, t);
        } catch (const std::exception&) {
            // Fewer threads than asked for: those started and this one share
            // the parts.
        }
    }
    run(0);
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tovali
