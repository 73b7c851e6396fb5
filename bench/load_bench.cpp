// LoadTextLines on generated 100 MB files of Japanese text (benchtexts.h) in
// Shift_JIS, EUC-JP and UTF-8 (and one of ASCII only, which detection scans
// to its end), with the code given and with detection, next to `wc -l` on the
// same files; then the two conversions to Shift_JIS alone, line by line, in
// megabytes of input per second of processor time.
// Every load runs in a fresh process so that its peak memory stands alone.
// Medians and the worst run of each, never the best.
//
//   bench_load [folder] [megabytes] [--keep]   (defaults: $TMPDIR or /tmp, 100)
//
// --keep leaves the generated files in the folder, for a profiler.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "benchstats.h"
#include "benchstatus.h"
#include "benchtexts.h"
#include "platform/text/codepage.h"
#include "textcodes/loadtextlines.h"
#include "textcodes/utilconvcode.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs of wc and both loads, taken in turn, so that a busy moment of a
// shared machine spoils one run of each rather than all runs of one.
constexpr int kRuns = 5;
constexpr std::size_t kLineBytes = 60;

// Targets: the loads against wc -l, what detection adds, the peak memory
// against the file, and the conversion's speed on one core.
constexpr double kSjisVsWc = 4;
constexpr double kConvertedVsWc = 10;
constexpr double kDetectionAddsWc = 1;
constexpr double kPeakVsFile = 2.5;
constexpr double kConversionMbPerSecond = 400;

// ASCII words, for the file in which no byte decides the code.
const char* const kAsciiWords[] = {"ID", "OK", "version", "2024", "10", "test", "(", ")", " ", "=", "abc", "x"};

struct Case {
    const char* name;
    int fileCode;
    bool asciiOnly;  // no byte decides the code: detection scans the whole text
};

const Case kFiles[] = {
    {"shift_jis", tovali::kCodeSjis, false},
    {"euc-jp", tovali::kCodeEuc, false},
    {"utf-8", tovali::kCodeUtf8, false},
    {"ascii", tovali::kCodeSjis, true},
};

const benchtexts::JapaneseCode& CodeOf(int fileCode)
{
    return benchtexts::kJapaneseCodes[fileCode == tovali::kCodeEuc ? 1 : fileCode == tovali::kCodeUtf8 ? 2 : 0];
}

// The same stream of lines in each code, cut when the file reaches its size,
// every line ended by CR LF.
void Generate(const std::string& path, int code, bool asciiOnly, std::size_t bytes)
{
    benchtexts::JapaneseLineMaker japanese(2024);
    std::mt19937 random(2024);
    std::ofstream out(path, std::ios::binary);
    std::string block;
    std::size_t written = 0;
    while (written < bytes) {
        if (asciiOnly) {
            std::string line;
            const std::size_t length = kLineBytes / 2 + random() % kLineBytes;
            while (line.size() < length) line += kAsciiWords[random() % std::size(kAsciiWords)];
            block += line;
        } else {
            block += japanese.Line();
        }
        block += "\r\n";
        if (block.size() > (1 << 20)) {
            const benchtexts::JapaneseCode& c = CodeOf(code);
            const std::string text = *c.iconvName ? benchtexts::ConvertedText(block, c.iconvName) : block;
            out << text;
            written += text.size();
            block.clear();
        }
    }
}

// The first conversion of a process, which reads the code-page tables from
// the program's file; the seconds that takes.
double BuildTables()
{
    const Clock::time_point start = Clock::now();
    tovali::codepage::SjisToUtf8("\x82\xA0");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The child: one load, then "seconds peak-kB lines code" on stdout. The
// tables are read before, so that the figures are those of the load alone.
int RunChild(int code, const char* path)
{
    BuildTables();
    const long before = benchstatus::StatusKb("VmRSS:");
    tovali::StringList lines;
    const Clock::time_point start = Clock::now();
    const tovali::TextCode chosen = tovali::LoadTextLines(code, lines, path);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.6f %ld %zu %d\n", seconds, benchstatus::StatusKb("VmHWM:") - before, lines.size(), int(chosen));
    return 0;
}

double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The conversion child: the file's lines, unconverted, each converted to
// Shift_JIS into one reused buffer, kRuns times; "MB/s" of each pass on
// stdout, input megabytes over processor seconds.
int RunConversion(int code, const char* path)
{
    BuildTables();
    tovali::StringList lines;
    tovali::LoadTextLines(tovali::kCodeSjis, lines, path);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i].size();
    const auto convert = code == tovali::kCodeEuc ? tovali::EucToSjisInto : tovali::Utf8ToSjisInto;
    std::string out;
    std::size_t kept = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double start = ProcessorSeconds();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            convert(lines[i], out);
            kept += out.size();
        }
        std::printf("%.1f ", static_cast<double>(bytes) / 1e6 / (ProcessorSeconds() - start));
    }
    std::printf("\n");
    return kept ? 0 : 1;
}

// Runs a program to its end with stdout into a file; the wall time.
double Spawn(const std::vector<std::string>& args, const std::string& outPath)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const Clock::time_point start = Clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return seconds;
}

struct Load {
    double seconds = 0;
    long peakKb = 0;
    std::size_t lines = 0;
    int chosen = 0;
};

Load OneLoad(const std::string& self, int code, const std::string& path, const std::string& outPath)
{
    Spawn({self, "--child", std::to_string(code), path}, outPath);
    std::ifstream in(outPath);
    Load load;
    in >> load.seconds >> load.peakKb >> load.lines >> load.chosen;
    return load;
}

using benchstats::Median;
using benchstats::Worst;

// The runs of one way of reading a file.
struct Series {
    std::vector<double> seconds;
    long peakKb = 0;  // the highest
    std::size_t lines = 0;
    int chosen = 0;  // the code the last run chose

    void Add(const Load& load)
    {
        seconds.push_back(load.seconds);
        peakKb = std::max(peakKb, load.peakKb);
        lines = load.lines;
        chosen = load.chosen;
    }
};

struct Timings {
    std::vector<double> wc;
    Series given;
    Series detected;
};

Timings AllTimings(const std::string& self, int code, const std::string& path, const std::string& outPath)
{
    Timings t;
    for (int run = 0; run < kRuns; ++run) {
        t.wc.push_back(Spawn({"wc", "-l", path}, outPath));
        t.given.Add(OneLoad(self, code, path, outPath));
        t.detected.Add(OneLoad(self, tovali::kCodeAuto, path, outPath));
    }
    return t;
}

std::vector<double> Conversion(const std::string& self, int code, const std::string& path, const std::string& outPath)
{
    Spawn({self, "--convert", std::to_string(code), path}, outPath);
    std::ifstream in(outPath);
    std::vector<double> rates;
    for (double r; in >> r;) rates.push_back(r);
    return rates;
}

std::size_t FileSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(std::atoi(argv[2]), argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--convert") return RunConversion(std::atoi(argv[2]), argv[3]);
    if (argc == 2 && std::string(argv[1]) == "--tables") {
        std::printf("%.6f\n", BuildTables());
        return 0;
    }

    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
    const std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;
    const bool keep = argc > 3 && std::string(argv[3]) == "--keep";
    const std::string self = "/proc/self/exe";
    char selfPath[4096];
    const ssize_t n = readlink(self.c_str(), selfPath, sizeof selfPath - 1);
    if (n <= 0) return 1;
    selfPath[n] = '\0';
    const std::string outPath = folder + "/bench_load.out";

    std::printf("%d runs each; wall seconds, median (worst); x wc: median of the load over median of wc -l\n", kRuns);
    std::printf("%-9s %6s %9s %15s | %-6s %15s %6s %8s %6s %s\n", "file", "MB", "lines", "wc -l s", "code", "load s",
                "x wc", "peak MB", "x size", "target");
    bool allMet = true;
    std::vector<std::string> conversions;
    for (const Case& file : kFiles) {
        const std::string path = folder + "/bench_load_" + file.name + ".txt";
        Generate(path, file.fileCode, file.asciiOnly, megabytes << 20);
        const double size = static_cast<double>(FileSize(path));
        const Timings t = AllTimings(selfPath, file.fileCode, path, outPath);
        const double wc = Median(t.wc);
        const double timeLimit = file.fileCode == tovali::kCodeSjis ? kSjisVsWc : kConvertedVsWc;
        char wcText[32];
        std::snprintf(wcText, sizeof wcText, "%.3f (%.3f)", wc, Worst(t.wc));

        const auto row = [&](const char* label, const Series& load, bool met) {
            const double peakRatio = load.peakKb * 1024.0 / size;
            met = met && peakRatio <= kPeakVsFile;
            allMet = allMet && met;
            char loadText[32];
            std::snprintf(loadText, sizeof loadText, "%.3f (%.3f)", Median(load.seconds), Worst(load.seconds));
            std::printf("%-9s %6.1f %9zu %15s | %-6s %15s %6.2f %8.1f %6.2f %s\n", file.name, size / 1048576,
                        load.lines, wcText, label, loadText, Median(load.seconds) / wc, load.peakKb / 1024.0, peakRatio,
                        met ? "met" : "MISSED");
        };
        row(std::to_string(file.fileCode).c_str(), t.given, Median(t.given.seconds) <= timeLimit * wc);
        const bool detectedRight = t.detected.chosen == file.fileCode;
        row((std::string("0 -> ") + std::to_string(t.detected.chosen)).c_str(), t.detected,
            detectedRight && Median(t.detected.seconds) - Median(t.given.seconds) <= kDetectionAddsWc * wc);
        if (file.fileCode != tovali::kCodeSjis) {
            const std::vector<double> rates = Conversion(selfPath, file.fileCode, path, outPath);
            // The worst run is the slowest, the lowest rate.
            const double slowest = rates.empty() ? 0 : *std::min_element(rates.begin(), rates.end());
            const bool met = Median(rates) >= kConversionMbPerSecond;
            allMet = allMet && met;
            char text[160];
            std::snprintf(text, sizeof text, "%s to Shift_JIS, line by line: %.0f MB/s median (%.0f worst) %s",
                          file.name, Median(rates), slowest, met ? "met" : "MISSED");
            conversions.push_back(text);
        }
        if (!keep) std::remove(path.c_str());
    }
    for (const std::string& c : conversions) std::printf("%s\n", c.c_str());
    std::vector<double> tables;
    for (int run = 0; run < kRuns; ++run) {
        Spawn({selfPath, "--tables"}, outPath);
        std::ifstream in(outPath);
        double seconds = 0;
        in >> seconds;
        tables.push_back(seconds);
    }
    std::printf("the first conversion of a process (the code-page tables read in): %.1f ms (%.1f), "
                "not in the load times\n",
                Median(tables) * 1000, Worst(tables) * 1000);
    std::remove(outPath.c_str());
    std::printf("targets: load within %.0fx (Shift_JIS) or %.0fx (EUC-JP, UTF-8) of wc -l, detection adding at most "
                "%.0fx wc -l, peak at most %.1fx the file, conversion at least %.0f MB/s on one core: %s\n",
                kSjisVsWc, kConvertedVsWc, kDetectionAddsWc, kPeakVsFile, kConversionMbPerSecond,
                allMet ? "all met" : "NOT all met");
    return allMet ? 0 : 1;
}
