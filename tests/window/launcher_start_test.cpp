// The real launcher with no main window running starts the real main program
// from its own folder; the program comes up, takes the window's name and
// holds each path as one argument. A second launch then reaches that window,
// and so does one after a second main program has started. Two launches at
// once start one program, not two.
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/program_process.h"

#include "platform/ipc/windowmessages.h"

namespace {

constexpr int kTimeoutMs = 30000;

void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The arguments a process was started with.
QList<QByteArray> CommandLineOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray all = file.readAll();
    if (all.endsWith('\0')) all.chop(1);
    return all.split('\0');
}

// The processes that run this program file.
std::vector<pid_t> ProcessesOf(const QString& program)
{
    std::vector<pid_t> found;
    const QString target = QFileInfo(program).canonicalFilePath();
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(name.toInt(&number));
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == target)
            found.push_back(pid);
    }
    return found;
}

class LauncherStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("data")));
        ASSERT_TRUE(tovali::test::CopyMainProgram(folder_.path().toStdString()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOVALI_TOOL_EXE), Tool()));
        // The test's own runtime folder: no window of the user or of another
        // test is found, and the started program is found only here.
        oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    }
    void TearDown() override
    {
        for (const pid_t pid : started_) ::kill(pid, SIGKILL);
        qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    }

    QString Tool() const { return folder_.filePath(QStringLiteral("tovali_diff_tool")); }
    QString Data(const QString& name) const { return folder_.filePath(QStringLiteral("data/") + name); }

    // No display: the programs run on the offscreen platform.
    static QProcessEnvironment LauncherEnvironment()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    void StartLauncher(QProcess& launcher, const QStringList& args)
    {
        launcher.setProcessEnvironment(LauncherEnvironment());
        // The program it starts inherits its output, which must outlive this
        // QProcess and its pipes.
        launcher.setStandardOutputFile(QProcess::nullDevice());
        launcher.setStandardErrorFile(QProcess::nullDevice());
        launcher.start(Tool(), args);
    }
    int RunLauncher(const QStringList& args)
    {
        QProcess launcher;
        StartLauncher(launcher, args);
        if (!launcher.waitForFinished(kTimeoutMs)) return -1;
        return launcher.exitCode();
    }

    // The main window that came up under the name, or none in the time.
    bool WaitForWindow(tovali::ipc::WindowConnection& window)
    {
        QElapsedTimer timer;
        timer.start();
        while (!window.Open("TovaliDiff") && timer.elapsed() < kTimeoutMs) QTest::qWait(20);
        if (window.IsOpen()) started_.push_back(window.WindowProcess());
        return window.IsOpen();
    }

    QTemporaryDir folder_;
    QTemporaryDir runtime_;
    QByteArray oldRuntime_;
    std::vector<pid_t> started_;
};

TEST_F(LauncherStartTest, TheMainProgramStartsWithThePathsAndThenReceivesMore)
{
    const QString a = Data(QStringLiteral("a \"quoted\" it's.txt"));
    const QString b = Data(QStringLiteral("日本語 テキスト.txt"));
    WriteAll(a, "same\r\nold\r\n");
    WriteAll(b, "same\r\nnew\r\n");
    ASSERT_EQ(RunLauncher({a, b}), 0) << "the launcher ends at once";

    tovali::ipc::WindowConnection window;
    ASSERT_TRUE(WaitForWindow(window)) << "no main window came up";
    const QList<QByteArray> argv = CommandLineOf(window.WindowProcess());
    ASSERT_EQ(argv.size(), 3);
    EXPECT_EQ(argv[0], QFile::encodeName(folder_.filePath(QStringLiteral("TovaliDiff"))));
    EXPECT_EQ(argv[1], "texta=" + QFile::encodeName(a));
    EXPECT_EQ(argv[2], "textb=" + QFile::encodeName(b));

    // With the window running, a second launch sends its path and starts
    // nothing more: the window's process is still the only one. Both texts
    // differ then, so the comparison shows no box that would keep the
    // launcher waiting for a user.
    const pid_t first = window.WindowProcess();
    window.Close();
    const QString c = Data(QStringLiteral("c.txt"));
    WriteAll(c, "other\r\nnew\r\n");
    ASSERT_EQ(RunLauncher({QStringLiteral("-b"), c}), 0);
    ASSERT_TRUE(window.Open("TovaliDiff"));
    EXPECT_EQ(window.WindowProcess(), first);
    window.Close();

    // A second main program started by hand comes up without taking the
    // name: the launcher still reaches the first.
    const QString secondDir = folder_.filePath(QStringLiteral("second"));
    ASSERT_TRUE(QDir().mkpath(secondDir));
    ASSERT_TRUE(tovali::test::CopyMainProgram(secondDir.toStdString()));
    QProcess second;
    second.setProcessEnvironment(LauncherEnvironment());
    second.setStandardOutputFile(QProcess::nullDevice());
    second.setStandardErrorFile(QProcess::nullDevice());
    second.start(secondDir + QStringLiteral("/TovaliDiff"), {});
    ASSERT_TRUE(second.waitForStarted());
    started_.push_back(static_cast<pid_t>(second.processId()));
    // Its creation ends by making its result folder.
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo(secondDir + QStringLiteral("/check")).isDir() && timer.elapsed() < kTimeoutMs) QTest::qWait(20);
    ASSERT_TRUE(QFileInfo(secondDir + QStringLiteral("/check")).isDir());
    QTest::qWait(200);
    ASSERT_EQ(second.state(), QProcess::Running);
    ASSERT_TRUE(window.Open("TovaliDiff"));
    EXPECT_EQ(window.WindowProcess(), first);
    window.Close();
    second.kill();
    second.waitForFinished();
}

TEST_F(LauncherStartTest, TwoLaunchesAtOnceWithNoWindowStartOneProgram)
{
    const QString a = Data(QStringLiteral("a.txt"));
    const QString b = Data(QStringLiteral("b.txt"));
    WriteAll(a, "same\r\nold\r\n");
    WriteAll(b, "same\r\nnew\r\n");
    QProcess launchers[2];
    StartLauncher(launchers[0], {QStringLiteral("-a"), a});
    StartLauncher(launchers[1], {QStringLiteral("-b"), b});
    for (QProcess& launcher : launchers) {
        ASSERT_TRUE(launcher.waitForFinished(kTimeoutMs));
        EXPECT_EQ(launcher.exitCode(), 0);
    }
    tovali::ipc::WindowConnection window;
    ASSERT_TRUE(WaitForWindow(window)) << "no main window came up";
    // Both launchers have ended: the one that did not start the program
    // waited for its window and handed its file to it.
    // The main program turns itself into the window program when it opens
    // a window: a second start would be either.
    std::vector<pid_t> running = ProcessesOf(folder_.filePath(QStringLiteral("TovaliDiff")));
    for (pid_t pid : ProcessesOf(folder_.filePath(QStringLiteral("TovaliDiffWindow")))) running.push_back(pid);
    started_.insert(started_.end(), running.begin(), running.end());
    EXPECT_EQ(running, std::vector<pid_t>{window.WindowProcess()}) << "a second program was started";
    const QList<QByteArray> argv = CommandLineOf(window.WindowProcess());
    ASSERT_EQ(argv.size(), 2) << "one file came on the command line, the other by the socket";
    EXPECT_TRUE(argv[1] == "texta=" + QFile::encodeName(a) || argv[1] == "textb=" + QFile::encodeName(b));
}

// A start whose file of the command line cannot be read shows a box and
// runs the event loop inside its creation: the window did not listen yet,
// so a launch meanwhile took the free name and started a second program.
// Now the name is held from the program's first step and the window listens
// before its creation, which serves a launch while the box is up.
TEST_F(LauncherStartTest, ALaunchWhileTheStartShowsABoxReachesThatWindow)
{
    const QString pipe = Data(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString c = Data(QStringLiteral("c.txt"));
    WriteAll(c, "other\r\nnew\r\n");
    QProcess program;
    program.setProcessEnvironment(LauncherEnvironment());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(folder_.filePath(QStringLiteral("TovaliDiff")), {QStringLiteral("texta=") + pipe});
    ASSERT_TRUE(program.waitForStarted());
    started_.push_back(static_cast<pid_t>(program.processId()));

    tovali::ipc::WindowConnection window;
    ASSERT_TRUE(WaitForWindow(window)) << "the starting window does not listen";
    const pid_t first = window.WindowProcess();
    window.Close();
    // The box about the pipe comes up meanwhile, and stays: nobody closes it.
    QTest::qWait(300);
    EXPECT_EQ(RunLauncher({QStringLiteral("-b"), c}), 0) << "the window did not take the file";
    std::vector<pid_t> running = ProcessesOf(folder_.filePath(QStringLiteral("TovaliDiff")));
    for (pid_t pid : ProcessesOf(folder_.filePath(QStringLiteral("TovaliDiffWindow")))) running.push_back(pid);
    started_.insert(started_.end(), running.begin(), running.end());
    EXPECT_EQ(running, std::vector<pid_t>{first}) << "a second program was started";
    program.kill();
    program.waitForFinished();
}

}  // namespace
