// Replacing a file's contents: new files, kept modes and owners, links,
// refusing folders and failures that leave the old file whole.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/text/filereplace.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tovali::FileReplaceOptions;
using tovali::FileReplaceResult;
using Step = tovali::FileReplaceResult::Step;

namespace {

// The user a superuser becomes for the cases that need an ordinary user.
constexpr uid_t kOtherUser = 65534;

const std::string kNew = "the new contents\n";
const std::string kOld = "the old contents, somewhat longer than the new\n";

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat StatOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// How the replacement is run: in a child process, so that a file-size limit
// or a change of user ends with it.
struct Conditions {
    bool asOtherUser = false;  // a superuser becomes kOtherUser
    rlim_t sizeLimit = 0;      // 0: none
};

bool WriteInts(int fd, const int* values, std::size_t count)
{
    const auto size = static_cast<ssize_t>(count * sizeof(int));
    return ::write(fd, values, static_cast<std::size_t>(size)) == size;
}

FileReplaceResult RunInChild(const std::string& path, const std::string& bytes, const FileReplaceOptions& options,
                             const Conditions& conditions, const std::function<void()>& beforeInChild)
{
    int channel[2];
    if (::pipe(channel) != 0) return {Step::Prepare, errno, "no pipe"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (conditions.asOtherUser && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
        }
        if (conditions.sizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = conditions.sizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (beforeInChild) beforeInChild();
        const FileReplaceResult result = tovali::ReplaceFileContents(path, bytes, options);
        const int head[] = {static_cast<int>(result.step), result.error, static_cast<int>(result.reason.size())};
        const bool sent =
            WriteInts(channel[1], head, 3) && ::write(channel[1], result.reason.data(), result.reason.size()) ==
                                                  static_cast<ssize_t>(result.reason.size());
        ::_exit(sent ? 0 : 3);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() < 3 * sizeof(int))
        return {Step::Prepare, -1, "the child failed"};
    int head[3];
    std::memcpy(head, answer.data(), sizeof head);
    return {static_cast<Step>(head[0]), head[1], answer.substr(sizeof head)};
}

struct Case {
    const char* name;
    // Builds what the case needs in folder and gives the path to replace.
    std::function<std::string(const std::string& folder)> prepare;
    FileReplaceOptions options;
    Conditions conditions;
    Step step;
    int error;              // -1: any
    const char* reasonHas;  // nullptr: not checked
    std::function<void(const std::string& folder)> check;
    bool needsSuperuser = false;
    std::function<void()> beforeInChild = {};
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

FileReplaceOptions With(bool FileReplaceOptions::*flag)
{
    FileReplaceOptions options;
    options.*flag = true;
    return options;
}

// A link named "link" in folder.
std::string Link(const std::string& folder, const char* target)
{
    fs::create_symlink(target, folder + "/link");
    return folder + "/link";
}

std::string Pipe(const std::string& folder)
{
    ::mkfifo((folder + "/f.txt").c_str(), 0644);
    return folder + "/f.txt";
}

// A file anyone may write, in a folder anyone may write.
std::string OpenFileInOpenFolder(const std::string& folder)
{
    Write(folder + "/f.txt", kOld, 0666);
    ::chmod(folder.c_str(), 0777);
    return folder + "/f.txt";
}

// A folder that takes no new file from an ordinary user.
std::string ReadOnlyFolder(const std::string& folder)
{
    const std::string sub = folder + "/ro";
    fs::create_directory(sub);
    Write(sub + "/f.txt", kOld, 0666);
    ::chmod(sub.c_str(), 0555);
    return sub + "/f.txt";
}

void ExpectOld(const std::string& path) { EXPECT_EQ(Read(path), kOld); }

const std::vector<std::string> kOnlyF = {"f.txt"};

const Case kCases[] = {
    {"NewFileGetsTheDefaultMode",
     [](const std::string& d) { return d + "/f.txt"; },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_mode & 07777, 0666 & ~CurrentUmask());
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"ExistingFileKeepsItsModeAndOwner",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0604);
         if (::geteuid() == 0 && ::chown((d + "/f.txt").c_str(), kOtherUser, kOtherUser) != 0) return std::string();
         return d + "/f.txt";
     },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         const struct stat st = StatOf(d + "/f.txt");
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(st.st_mode & 07777, 0604u);
         EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? kOtherUser : ::geteuid());
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"AGivenModeIsSet",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0600);
         return d + "/f.txt";
     },
     [] {
         FileReplaceOptions options;
         options.mode = 0755;
         return options;
     }(),
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) { EXPECT_EQ(StatOf(d + "/f.txt").st_mode & 07777, 0755u); }},
    {"LinkIsWrittenThrough",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0640);
         return Link(d, "f.txt");
     },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_symlink(d + "/link"));
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_mode & 07777, 0640u);
         EXPECT_EQ(Names(d), (std::vector<std::string>{"f.txt", "link"}));
     }},
    {"LinkThatLeadsNowhereIsReplaced",
     [](const std::string& d) { return Link(d, "missing/f.txt"); },
     {},
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_FALSE(fs::is_symlink(d + "/link"));
         EXPECT_EQ(Read(d + "/link"), kNew);
     }},
    {"LinkLoopIsRefused",
     [](const std::string& d) { return Link(d, "link"); },
     {},
     {},
     Step::Prepare,
     ELOOP,
     nullptr,
     [](const std::string& d) { EXPECT_TRUE(fs::is_symlink(d + "/link")); }},
    {"MissingFolderIsNotCreated",
     [](const std::string& d) { return d + "/missing/f.txt"; },
     {},
     {},
     Step::Prepare,
     ENOENT,
     "No such file or directory",
     [](const std::string& d) { EXPECT_FALSE(fs::exists(d + "/missing")); }},
    {"FolderIsNoTarget",
     [](const std::string& d) {
         fs::create_directories(d + "/f.txt/inside");
         return d + "/f.txt";
     },
     With(&FileReplaceOptions::visibleTemporary),
     {},
     Step::Prepare,
     EISDIR,
     nullptr,
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_directory(d + "/f.txt/inside"));
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"PipeIsRefusedWithoutInPlace",
     Pipe,
     {},
     {},
     Step::Prepare,
     0,
     "not a regular file",
     [](const std::string& d) {
         EXPECT_TRUE(fs::is_fifo(d + "/f.txt"));
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"PipeIsWrittenInPlace",
     Pipe,
     With(&FileReplaceOptions::rewriteInPlace),
     {},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) { EXPECT_TRUE(fs::is_fifo(d + "/f.txt")); },
     false,
     // A reader, so that opening the pipe for writing does not wait.
     [] { (void)::open("f.txt", O_RDONLY | O_NONBLOCK); }},
    {"ReadOnlyFolderNamesTheCause",
     ReadOnlyFolder,
     {},
     {true, 0},
     Step::Prepare,
     EACCES,
     "/ro is not writable",
     [](const std::string& d) {
         ExpectOld(d + "/ro/f.txt");
         EXPECT_EQ(Names(d + "/ro"), kOnlyF);
     }},
    {"ReadOnlyFolderLetsAWritableFileBeRewrittenInPlace",
     ReadOnlyFolder,
     With(&FileReplaceOptions::rewriteInPlace),
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/ro/f.txt"), kNew);
         EXPECT_EQ(Names(d + "/ro"), kOnlyF);
     }},
    {"UnwritableFileIsRefused",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld, 0444);
         return d + "/f.txt";
     },
     With(&FileReplaceOptions::refuseUnwritable),
     {true, 0},
     Step::Prepare,
     EACCES,
     nullptr,
     [](const std::string& d) { ExpectOld(d + "/f.txt"); }},
    {"OwnerThatCannotBeKeptIsGivenUp",
     OpenFileInOpenFolder,
     {},
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_uid, kOtherUser);
     },
     true},
    {"OwnerThatCannotBeKeptIsKeptInPlace",
     OpenFileInOpenFolder,
     With(&FileReplaceOptions::rewriteInPlace),
     {true, 0},
     Step::Done,
     0,
     nullptr,
     [](const std::string& d) {
         EXPECT_EQ(Read(d + "/f.txt"), kNew);
         EXPECT_EQ(StatOf(d + "/f.txt").st_uid, 0u);
         EXPECT_EQ(Names(d), kOnlyF);
     },
     true},
    {"ShortWriteLeavesTheOldFile",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return d + "/f.txt";
     },
     {},
     {false, 10},
     Step::Write,
     EFBIG,
     nullptr,
     [](const std::string& d) {
         ExpectOld(d + "/f.txt");
         EXPECT_EQ(Names(d), kOnlyF);
     }},
    {"ShortWriteWithAVisibleTemporaryLeavesNothing",
     [](const std::string& d) {
         Write(d + "/f.txt", kOld);
         return d + "/f.txt";
     },
     With(&FileReplaceOptions::visibleTemporary),
     {false, 10},
     Step::Write,
     EFBIG,
     nullptr,
     [](const std::string& d) {
         ExpectOld(d + "/f.txt");
         EXPECT_EQ(Names(d), kOnlyF);
     }},
};

class FileReplaceTest : public ::testing::TestWithParam<Case> {
protected:
    // Open to the other user, who writes here in some cases.
    void SetUp() override { ::chmod(dir_.c_str(), 0755); }

    tovali::testing::TempDir temp_;
    std::string dir_ = temp_.Root();
};

TEST_P(FileReplaceTest, LeavesTheFileWholeAndSaysWhy)
{
    const Case& c = GetParam();
    if (c.needsSuperuser && ::geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
    const std::string path = c.prepare(dir_);
    ASSERT_FALSE(path.empty());
    const std::function<void()> before = c.beforeInChild ? [this, &c] {
        if (::chdir(dir_.c_str()) == 0) c.beforeInChild();
    } : std::function<void()>();
    const FileReplaceResult result = RunInChild(path, kNew, c.options, c.conditions, before);
    EXPECT_EQ(result.step, c.step) << result.reason;
    if (c.error >= 0) {
        EXPECT_EQ(result.error, c.error) << result.reason;
    }
    EXPECT_EQ(result.ok(), result.reason.empty()) << result.reason;
    if (c.reasonHas) {
        EXPECT_NE(result.reason.find(c.reasonHas), std::string::npos) << result.reason;
    }
    c.check(dir_);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileReplaceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A folder that exists but takes no new file answers "no such file" when one
// is created in it; the reason must not repeat that.
TEST(FileReplace, FolderTakingNoNewFilesIsNamedAsTheCause)
{
    if (!fs::is_regular_file("/proc/version")) GTEST_SKIP() << "no /proc";
    const FileReplaceResult result = tovali::ReplaceFileContents("/proc/version", kNew);
    EXPECT_EQ(result.step, Step::Prepare);
    EXPECT_EQ(result.reason.find("No such file"), std::string::npos) << result.reason;
    EXPECT_EQ(result.reason.rfind("the folder /proc ", 0), 0u) << result.reason;
}

}  // namespace
