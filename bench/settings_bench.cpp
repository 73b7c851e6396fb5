// The settings file read and written as the program does it (the table of
// options/settingsfile: the file read once and every key looked up; every
// stored key written and put into the file in one replacement), on files of
// one huge line and of many keys, at two sizes a factor of ten apart.
// Reading and writing must each stay within a second at the larger size,
// and cost per megabyte must stay flat.
//
//   bench_settings [folder]   (default: $TMPDIR or /tmp)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchstats.h"
#include "options/settingsfile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetSeconds = 1.0;
// Ten times the file costs ten times the time, and up to three times that
// where caches stop holding it and the sync of the new file waits for the
// disk; a step that copied the file per key would cost a hundred times.
// Below a twentieth of a second the clock says little.
constexpr double kFlatRatio = 30.0;
constexpr int kRuns = 3;

void Generate(const std::string& path, bool oneLine, std::size_t scale)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "[Editor]\r\nFontSize=10\r\n";
    if (oneLine) {
        out << "Junk=" << std::string(scale * 1'000'000, 'j') << "\r\n";
    } else {
        for (std::size_t i = 0; i < scale * 3'000; ++i) out << "Key" << i << "=" << i << "\r\n";
    }
    out << "[Check]\r\nBlank=1\r\n";
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The median and the worst of the runs. The targets are judged on the worst:
// a settings file is read once a start, and each start must hold them.
struct Times {
    benchstats::Spread read;
    benchstats::Spread write;
};

Times Measure(const std::string& path)
{
    std::vector<double> read, write;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        tovali::options::Settings settings =
            tovali::options::ReadSettings(path, tovali::options::kScreenWithoutDisplay);
        read.push_back(Seconds(start));
        settings.AddRow += run;
        start = Clock::now();
        tovali::options::WriteSettings(path, settings);
        write.push_back(Seconds(start));
    }
    return {benchstats::SpreadOf(read), benchstats::SpreadOf(write)};
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    bool missed = false;
    for (const bool oneLine : {true, false}) {
        Times small;
        Times large;
        for (const std::size_t scale : {10u, 100u}) {
            const std::string path = folder + "/bench_settings_" + std::to_string(::getpid()) + ".ini";
            Generate(path, oneLine, scale);
            const Times t = Measure(path);
            std::remove(path.c_str());
            (scale == 10 ? small : large) = t;
            std::printf("%-22s %4zu %-6s  read %7.3f s (worst %7.3f)  write %7.3f s (worst %7.3f)\n",
                        oneLine ? "one line of" : "keys, thousands:", oneLine ? scale : scale * 3, oneLine ? "MB" : "",
                        t.read.median, t.read.worst, t.write.median, t.write.worst);
        }
        const bool slow = large.read.worst > kTargetSeconds || large.write.worst > kTargetSeconds;
        const bool steep = large.read.worst > kFlatRatio * small.read.worst + 0.05 ||
                           large.write.worst > kFlatRatio * small.write.worst + 0.05;
        if (slow || steep) {
            std::printf("MISSED: %s\n", slow ? "over a second at the larger size" : "cost grows faster than the file");
            missed = true;
        }
    }
    return missed ? 1 : 0;
}
