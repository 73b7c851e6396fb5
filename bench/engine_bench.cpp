// Benchmark of the comparison by path against GNU diff on generated texts.
//
//   bench_engine [--dir D] [--sizes 10000,100000,...] [--diff-limit SECONDS] [--repeat N] [--keep]
//
// For each size it writes a text A and three texts B (A edited by 1% changed,
// inserted and deleted lines and a few moved blocks; A reversed; A shuffled
// in blocks of 100 lines), then for each pair runs CompareFiles in a fresh
// child process (its time inside the process and the process's peak memory),
// CompareLines alone on the texts loaded in another child (its share of the
// time), and `diff A B >/dev/null` under `timeout` (wall time).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/diffengine.h"
#include "textcodes/loadtextlines.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

class NoWindow : public tovali::WindowOperations {
public:
    void ClearModifiedFlags() override {}
    bool IsHideIdenticalOn() const override { return false; }
    void LeaveHideIdentical() override {}
    void UncheckNoColouring() override {}
    void ForgetDescribedLine() override {}
    void SetStatusText(int, const std::string&) override {}
    void StepProgress() override {}
    void RepaintPanes() override {}
};

// ---- the texts ----

// Lines that repeat in real texts: braces, blank lines, common statements.
const char* const kRepeated[] = {"}", "{", "", "    }", "        break;", "    return 0;", "#endif", "  ",
                                 "        }", "    {"};
constexpr double kRepeatedShare = 0.10;
constexpr double kEditShare = 0.01;  // changed, inserted and deleted lines together
constexpr std::size_t kShuffleBlock = 100;

class LineMaker {
public:
    explicit LineMaker(std::uint64_t seed) : rng_(seed) {}

    // About 60 bytes; unique but for the repeated share.
    std::string Line() {
        if (std::bernoulli_distribution(kRepeatedShare)(rng_))
            return kRepeated[rng_() % std::size(kRepeated)];
        char buffer[96];
        const unsigned indent = 4 * static_cast<unsigned>(rng_() % 3);
        std::snprintf(buffer, sizeof buffer, "%*sresult_%06u = compute(alpha%u, beta_%08u); // step %u", indent, "",
                      static_cast<unsigned>(rng_() % 1000000), static_cast<unsigned>(rng_() % 100),
                      static_cast<unsigned>(rng_() % 100000000), static_cast<unsigned>(serial_++));
        return buffer;
    }

    std::mt19937_64& Rng() { return rng_; }

private:
    std::mt19937_64 rng_;
    unsigned serial_ = 0;
};

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out.append(l).append("\r\n");
    std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

std::vector<std::string> Edited(const std::vector<std::string>& a, LineMaker& maker) {
    auto& rng = maker.Rng();
    std::vector<std::string> b;
    b.reserve(a.size() + a.size() / 100);
    std::uniform_real_distribution<double> u(0, 1);
    for (const std::string& line : a) {
        const double r = u(rng);
        if (r < kEditShare / 3) {
            b.push_back(maker.Line());  // changed
        } else if (r < 2 * kEditShare / 3) {
            b.push_back(line);          // inserted after
            b.push_back(maker.Line());
        } else if (r >= kEditShare) {
            b.push_back(line);
        }                               // else deleted
    }
    const std::size_t moves = 3 + a.size() / 100000;
    for (std::size_t m = 0; m < moves && b.size() > 100; ++m) {
        const std::size_t len = 5 + rng() % 46;
        const std::size_t from = rng() % (b.size() - len);
        std::vector<std::string> block(std::make_move_iterator(b.begin() + from),
                                       std::make_move_iterator(b.begin() + from + len));
        b.erase(b.begin() + from, b.begin() + from + len);
        const std::size_t to = rng() % b.size();
        b.insert(b.begin() + to, std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    }
    return b;
}

std::vector<std::string> ShuffledInBlocks(const std::vector<std::string>& a, std::mt19937_64& rng) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < a.size(); at += kShuffleBlock)
        starts.push_back(at);
    std::shuffle(starts.begin(), starts.end(), rng);
    std::vector<std::string> b;
    b.reserve(a.size());
    for (const std::size_t s : starts)
        b.insert(b.end(), a.begin() + s, a.begin() + std::min(a.size(), s + kShuffleBlock));
    return b;
}

struct Case {
    const char* name;
    std::string pathB;
};

std::vector<Case> MakeTexts(const std::string& dir, std::size_t lines, std::string& pathA) {
    LineMaker maker(lines);
    std::vector<std::string> a;
    a.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i)
        a.push_back(maker.Line());
    const std::string base = dir + "/" + std::to_string(lines);
    pathA = base + "_a.txt";
    WriteLines(pathA, a);
    std::vector<Case> cases = {{"ordinary", base + "_edited.txt"},
                               {"reversed", base + "_reversed.txt"},
                               {"shuffled", base + "_shuffled.txt"}};
    WriteLines(cases[0].pathB, Edited(a, maker));
    std::reverse(a.begin(), a.end());
    WriteLines(cases[1].pathB, a);
    std::reverse(a.begin(), a.end());
    WriteLines(cases[2].pathB, ShuffledInBlocks(a, maker.Rng()));
    return cases;
}

// ---- the measurements ----

// In a child: "files" runs CompareFiles twice, the first time in the fresh
// process, the second with the memory the first left to the heap, and
// prints "cold warm entriesA entriesB"; "lines" times CompareLines alone on
// the two texts loaded beforehand; "idle" does nothing (the baseline memory).
int RunChild(const std::string& mode, const char* pathA, const char* pathB) {
    NoWindow window;
    tovali::DiffEngine engine(window);
    std::string msg;
    if (mode == "files") {
        double seconds[2];
        for (double& s : seconds) {
            const Clock::time_point start = Clock::now();
            engine.CompareFiles(pathA, pathB, msg);
            s = Seconds(start);
        }
        std::printf("%.6f %.6f %zu %zu\n", seconds[0], seconds[1], engine.DiffsA.size(), engine.DiffsB.size());
    } else if (mode == "lines") {
        tovali::StringList a;
        tovali::StringList b;
        tovali::LoadTextLines(engine.CodeType, a, pathA);
        tovali::LoadTextLines(engine.CodeType, b, pathB);
        const Clock::time_point start = Clock::now();
        msg = engine.CompareLines(a, b, pathA, pathB, false);
        std::printf("%.6f\n", Seconds(start));
    }
    return msg.empty() ? 0 : 1;
}

struct Run {
    bool ok = false;
    double wall = 0;
    long peakKb = 0;
    std::string out;
};

Run Spawn(std::vector<std::string> args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Run run;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }
    char buffer[4096];
    ssize_t n;
    // diff's output is read and dropped like >/dev/null would.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        if (run.out.size() < 256)
            run.out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = Seconds(start);
    run.peakKb = usage.ru_maxrss;
    // diff exits 1 when the files differ; timeout gives 124.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return run;
}

struct Ours {
    bool ok = true;
    double cold = 1e30;
    double warm = 1e30;
    double compare = 1e30;
    long peakKb = 0;
    std::size_t entries = 0;
};

// The best of several runs: the machine's other work only ever adds time.
Ours MeasureOurs(const std::string& self, const std::string& a, const std::string& b, int repeats) {
    Ours best;
    for (int r = 0; r < repeats; ++r) {
        const Run files = Spawn({self, "--child", "files", a, b});
        const Run lines = Spawn({self, "--child", "lines", a, b});
        double cold = 0, warm = 0, compare = 0;
        std::size_t entriesA = 0, entriesB = 0;
        best.ok = best.ok && files.ok && lines.ok &&
                  std::sscanf(files.out.c_str(), "%lf %lf %zu %zu", &cold, &warm, &entriesA, &entriesB) == 4 &&
                  std::sscanf(lines.out.c_str(), "%lf", &compare) == 1;
        best.cold = std::min(best.cold, cold);
        best.warm = std::min(best.warm, warm);
        best.compare = std::min(best.compare, compare);
        best.peakKb = std::max(best.peakKb, files.peakKb);
        best.entries = entriesA + entriesB;
    }
    return best;
}

// diff's best wall time, or a negative value when it ran into the limit. A
// long run is not repeated.
double MeasureDiff(const std::string& a, const std::string& b, double limit, int repeats) {
    double best = -1;
    for (int r = 0; r < repeats; ++r) {
        const Run diff = Spawn({"timeout", std::to_string(limit), "diff", a, b});
        if (!diff.ok)
            return best;
        best = best < 0 ? diff.wall : std::min(best, diff.wall);
        if (diff.wall > 5)
            break;
    }
    return best;
}

std::vector<std::size_t> ParseSizes(const char* text) {
    std::vector<std::size_t> sizes;
    for (const char* p = text; *p;) {
        sizes.push_back(std::strtoull(p, const_cast<char**>(&p), 10));
        if (*p == ',')
            ++p;
    }
    return sizes;
}

struct Options {
    std::string dir = "/tmp/tovali_bench_engine";
    std::vector<std::size_t> sizes = {10000, 100000, 1000000, 10000000};
    double diffLimit = 60;
    int repeats = 3;
    bool keep = false;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--keep") {
            o.keep = true;
            continue;
        }
        if (arg == "--dir")
            o.dir = value;
        else if (arg == "--sizes")
            o.sizes = ParseSizes(value);
        else if (arg == "--diff-limit")
            o.diffLimit = std::atof(value);
        else if (arg == "--repeat")
            o.repeats = std::max(1, std::atoi(value));
        ++i;
    }
    return o;
}

void PrintRow(std::size_t lines, const char* name, const Ours& ours, double diff, bool diffRun, double limit,
              double fileBytes, long baselineKb) {
    char diffText[32] = "-";
    char ratio[32] = "-";
    if (diffRun && diff >= 0) {
        std::snprintf(diffText, sizeof diffText, "%.3f", diff);
        std::snprintf(ratio, sizeof ratio, "%.2f", ours.cold / diff);
    } else if (diffRun) {
        std::snprintf(diffText, sizeof diffText, ">%.0f", limit);
    }
    const double perLine = 1e9 / static_cast<double>(lines);
    std::printf("%9zu %-9s %8.3f %8.3f %8s %6s %7.0f %7.0f %8.0f %6.2f %6.2f %7.0f%% %9zu%s\n", lines, name,
                ours.cold, ours.warm, diffText, ratio, ours.cold * perLine, ours.warm * perLine,
                ours.peakKb / 1024.0, ours.peakKb * 1024.0 / fileBytes,
                (ours.peakKb - baselineKb) * 1024.0 / fileBytes, 100 * ours.compare / ours.cold, ours.entries,
                ours.ok ? "" : "  (a comparison failed)");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3], argv[4]);
    const Options o = ParseOptions(argc, argv);
    std::filesystem::create_directories(o.dir);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const long baselineKb = Spawn({self, "--child", "idle", "-", "-"}).peakKb;
    std::printf("best of %d runs; ours: CompareFiles in a fresh process (cold) and again in it (warm); diff: wall\n"
                "time of `diff A B`; x size: peak memory / size of both files (net: above the %ld kB of an idle\n"
                "process); compare: CompareLines alone / cold\n",
                o.repeats, baselineKb);
    std::printf("%9s %-9s %8s %8s %8s %6s %7s %7s %8s %6s %6s %8s %9s\n", "lines", "case", "cold s", "warm s",
                "diff s", "ratio", "ns/l", "warm", "peak MB", "x size", "net", "compare", "entries");
    for (const std::size_t lines : o.sizes) {
        std::string pathA;
        const std::vector<Case> cases = MakeTexts(o.dir, lines, pathA);
        for (const Case& c : cases) {
            const double fileBytes = static_cast<double>(std::filesystem::file_size(pathA) +
                                                         std::filesystem::file_size(c.pathB));
            const Ours ours = MeasureOurs(self, pathA, c.pathB, o.repeats);
            // diff is quadratic on reordered texts; above this size it is not run.
            const bool diffRun = std::strcmp(c.name, "ordinary") == 0 || lines <= 100000;
            const double diff = diffRun ? MeasureDiff(pathA, c.pathB, o.diffLimit, o.repeats) : -1;
            PrintRow(lines, c.name, ours, diff, diffRun, o.diffLimit, fileBytes, baselineKb);
            if (!o.keep)
                std::filesystem::remove(c.pathB);
        }
        if (!o.keep)
            std::filesystem::remove(pathA);
    }
    return 0;
}
