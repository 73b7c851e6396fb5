#include "platform/text/threadparts.h"

#include <sched.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/text/wholefile.h"

namespace tovali {
namespace {

// Masks are asked for in sets of this many processors and more, doubling
// while the system says the set is too small for its processors.
constexpr std::size_t kFirstMaskSize = CPU_SETSIZE;
constexpr std::size_t kLastMaskSize = std::size_t{1} << 20;

// The processors of the calling thread's affinity mask, which the threads it
// starts inherit; the machine's count when the mask cannot be had.
std::size_t AffinityProcessors()
{
    for (std::size_t cpus = kFirstMaskSize; cpus <= kLastMaskSize; cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        const bool got = ::sched_getaffinity(0, size, set) == 0;
        const int error = errno;
        const int count = got ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (got) return static_cast<std::size_t>(count);
        if (error != EINVAL) break;
    }
    return std::thread::hardware_concurrency();
}

std::string_view NextField(std::string_view& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view field = text.substr(start, end - start);
    text.remove_prefix(end);
    return field;
}

std::optional<std::uint64_t> PositiveNumber(std::string_view text)
{
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
    return n;
}

struct Mount {
    std::string root;   // the folder of the hierarchy that is mounted
    std::string point;  // where it is mounted
};

// The unified (version 2) cgroup hierarchy of /proc/self/mountinfo: each line
// is "id parent device root point options [tags] - type source options".
std::optional<Mount> UnifiedHierarchy(std::string_view mountInfo)
{
    while (!mountInfo.empty()) {
        const std::size_t end = std::min(mountInfo.find('\n'), mountInfo.size());
        std::string_view line = mountInfo.substr(0, end);
        mountInfo.remove_prefix(std::min(end + 1, mountInfo.size()));
        const std::size_t separator = line.find(" - ");
        if (separator == std::string_view::npos) continue;
        std::string_view after = line.substr(separator + 3);
        if (NextField(after) != "cgroup2") continue;
        for (int skipped = 0; skipped < 3; ++skipped) NextField(line);
        const std::string_view root = NextField(line);
        const std::string_view point = NextField(line);
        if (!root.empty() && !point.empty()) return Mount{std::string(root), std::string(point)};
    }
    return std::nullopt;
}

// The process's cgroup in the unified hierarchy: the "0::path" line of
// /proc/self/cgroup.
std::optional<std::string_view> UnifiedGroup(std::string_view selfCgroup)
{
    constexpr std::string_view kUnified = "0::";
    for (std::size_t at = 0; at < selfCgroup.size();) {
        const std::size_t end = std::min(selfCgroup.find('\n', at), selfCgroup.size());
        const std::string_view line = selfCgroup.substr(at, end - at);
        if (line.starts_with(kUnified)) return line.substr(kUnified.size());
        at = end + 1;
    }
    return std::nullopt;
}

// Read once: a quota is set by whoever starts the program's container or
// service, and the affinity, which a user changes more readily, is asked for
// at every use.
std::size_t CgroupProcessors()
{
    const std::optional<std::string> selfCgroup = ReadOwnFileText("/proc/self/cgroup");
    const std::optional<std::string> mountInfo = ReadOwnFileText("/proc/self/mountinfo");
    if (!selfCgroup || !mountInfo) return 0;
    const std::optional<std::string_view> group = UnifiedGroup(*selfCgroup);
    const std::optional<Mount> mount = UnifiedHierarchy(*mountInfo);
    if (!group || !mount) return 0;
    // A group outside the mounted folder (another container's) has no file
    // here to read.
    const std::string_view root = mount->root == "/" ? std::string_view() : std::string_view(mount->root);
    const std::string_view below = group->substr(std::min(root.size(), group->size()));
    if (!group->starts_with(root) || (!below.empty() && below.front() != '/')) return 0;
    return GroupQuotaProcessors(mount->point, below);
}

}  // namespace

std::size_t QuotaProcessors(std::string_view cpuMax)
{
    while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
    const std::string_view quotaText = NextField(cpuMax);
    const std::optional<std::uint64_t> period = PositiveNumber(NextField(cpuMax));
    if (!period || !NextField(cpuMax).empty()) return 0;
    const std::optional<std::uint64_t> quota = PositiveNumber(quotaText);
    if (!quota) return 0;
    return static_cast<std::size_t>((*quota + *period - 1) / *period);
}

std::size_t GroupQuotaProcessors(const std::string& mountPoint, std::string_view group)
{
    std::size_t least = 0;
    for (;;) {
        while (group.ends_with('/')) group.remove_suffix(1);
        if (const std::optional<std::string> cpuMax = ReadOwnFileText(mountPoint + std::string(group) + "/cpu.max")) {
            const std::size_t processors = QuotaProcessors(*cpuMax);
            if (processors && (!least || processors < least)) least = processors;
        }
        if (group.empty()) return least;
        const std::size_t parent = group.rfind('/');
        group = group.substr(0, parent == std::string_view::npos ? 0 : parent);
    }
}

std::size_t AllowedProcessors()
{
    static const std::size_t quota = CgroupProcessors();
    std::size_t processors = AffinityProcessors();
    if (quota && quota < processors) processors = quota;
    return std::max<std::size_t>(1, processors);
}

}  // namespace tovali
