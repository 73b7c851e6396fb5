// The program started by another program: the unattended check as a real
// process without a display, its exit status and report; and the start with
// files that are only loaded, after which the program keeps running.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/program_process.h"

namespace {

const std::string kTextA = "same\r\nold line\r\nsame 2\r\n";
const std::string kTextB = "same\r\nnew line\r\nsame 2\r\nextra\r\n";
const std::string kOldReport = std::string(2000, 'o') + "\r\n";

constexpr int kEndTimeoutMs = 30000;

std::string ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The program copied into a folder of its own, so that its settings file and
// result folder are the test's; the texts in a folder beside it.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("data")));
        ASSERT_TRUE(tovali::test::CopyMainProgram(dir_.path().toStdString()));
        WriteAll(Data("a.txt"), kTextA);
        WriteAll(Data("b.txt"), kTextB);
        WriteAll(Data("r.txt"), kOldReport);
    }
    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }

    QString Exe() const { return dir_.filePath(QStringLiteral("TovaliDiff")); }
    QString DataDir() const { return dir_.filePath(QStringLiteral("data")); }
    QString Data(const char* name) const { return DataDir() + QLatin1Char('/') + QLatin1String(name); }
    QString Ini() const { return dir_.filePath(QStringLiteral("TovaliDiff.INI")); }
    QString CheckDir() const { return dir_.filePath(QStringLiteral("check")); }

    // No display at all: the offscreen platform, as scripts/run chooses, or
    // no platform named, as a program that knows nothing of Qt starts it.
    void Run(const QStringList& args, bool namePlatform = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (namePlatform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program_.setProcessEnvironment(env);
        program_.setWorkingDirectory(dir_.path());
        program_.start(Exe(), args);
        ASSERT_TRUE(program_.waitForStarted());
    }
    // Runs to its end; its exit status, or -1 when it did not end by itself.
    int RunToEnd(const QStringList& args, bool namePlatform = true)
    {
        Run(args, namePlatform);
        if (!program_.waitForFinished(kEndTimeoutMs) || program_.exitStatus() != QProcess::NormalExit) return -1;
        return program_.exitCode();
    }
    // A normal creation ends by preparing the result folder; after it the
    // program waits for its user.
    bool KeepsRunningAfterCreation()
    {
        // A window's start on a machine busy with other tests may take
        // long; only its end before creation ends would be a fault.
        for (int i = 0; i < 600 && !QFileInfo(CheckDir()).isDir(); ++i) QTest::qWait(50);
        if (!QFileInfo(CheckDir()).isDir()) return false;
        QTest::qWait(300);
        return program_.state() == QProcess::Running;
    }

    std::string ExpectedReport() const
    {
        return "[INFO]\r\nTextA=" + Data("a.txt").toStdString() + "\r\nTextB=" + Data("b.txt").toStdString() +
               "\r\nMsg=\r\nErrA=1 \x8D\x73\r\nErrB=2 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n"
               "UDT:A1>old line\r\n    B1>new line\r\nINS:B3>extra\r\n";
    }

    QTemporaryDir dir_;
    QProcess program_;
};

TEST_F(ProgramRun, TheUnattendedCheckRewritesTheReportAndExitsWithZero)
{
    struct Case {
        const char* name;
        QStringList args;  // "D" stands for the data folder
    } const cases[] = {
        {"plain keys", {"texta=D/a.txt", "textb=D/b.txt", "ret=D/r.txt"}},
        {"keys in any letter case", {"TEXTA=D/a.txt", "TextB=D/b.txt", "Ret=D/r.txt"}},
        {"a key given twice", {"texta=D/b.txt", "textb=D/b.txt", "ret=D/r.txt", "texta=D/a.txt"}},
        {"path without its separator", {"path=D", "texta=a.txt", "textb=b.txt", "ret=r.txt"}},
        {"path with its separator", {"path=D/", "texta=a.txt", "textb=b.txt", "ret=r.txt"}},
    };
    for (const Case& c : cases) {
        WriteAll(Data("r.txt"), kOldReport);
        QFile::remove(Ini());
        QStringList args;
        for (const QString& a : c.args)
            args << QString(a).replace(QStringLiteral("=D"), QStringLiteral("=") + DataDir());
        EXPECT_EQ(RunToEnd(args), 0) << c.name << ": " << program_.readAllStandardError().toStdString();
        EXPECT_EQ(ReadAll(Data("r.txt")), ExpectedReport()) << c.name;
        EXPECT_TRUE(QFileInfo(Ini()).isFile()) << c.name << ": the settings file is written at the end";
        EXPECT_FALSE(QFileInfo::exists(CheckDir())) << c.name << ": the result folder is left alone";
    }
}

TEST_F(ProgramRun, TheUnattendedCheckNeedsNoDisplayNorANamedPlatform)
{
    const QStringList args = {QStringLiteral("texta=") + Data("a.txt"), QStringLiteral("textb=") + Data("b.txt"),
                              QStringLiteral("ret=") + Data("r.txt")};
    EXPECT_EQ(RunToEnd(args, false), 0) << program_.readAllStandardError().toStdString();
    EXPECT_EQ(ReadAll(Data("r.txt")), ExpectedReport());
}

TEST_F(ProgramRun, AReportThatCannotBeWrittenEndsWithStatusOne)
{
    EXPECT_EQ(RunToEnd({QStringLiteral("texta=") + Data("a.txt"), QStringLiteral("textb=") + Data("b.txt"),
                        QStringLiteral("ret=/proc/version")}),
              1);
    EXPECT_FALSE(program_.readAllStandardError().isEmpty()) << "the reason goes to the error output";
}

// Qt's own options in front of the program's arguments are arguments
// without "=" like any other: they neither take the next argument as their
// value nor abort the program.
TEST_F(ProgramRun, QtsOwnOptionsDoNotTakeTheArguments)
{
    const QStringList check = {QStringLiteral("texta=") + Data("a.txt"), QStringLiteral("textb=") + Data("b.txt"),
                               QStringLiteral("ret=") + Data("r.txt")};
    for (const char* option : {"-platform", "-style", "-session", "-qwindowgeometry", "-reverse", "-display"}) {
        WriteAll(Data("r.txt"), kOldReport);
        EXPECT_EQ(RunToEnd(QStringList{QLatin1String(option)} + check), 0)
            << option << ": " << program_.readAllStandardError().toStdString();
        EXPECT_EQ(ReadAll(Data("r.txt")), ExpectedReport()) << option;
    }
}

// The check ends by itself, the report written, whatever keeps the settings
// file from being written when the window goes; the reason is on the error
// output.
TEST_F(ProgramRun, TheUnattendedCheckEndsWhenTheSettingsCannotBeWritten)
{
    const QStringList check = {QStringLiteral("texta=") + Data("a.txt"), QStringLiteral("textb=") + Data("b.txt"),
                               QStringLiteral("ret=") + Data("r.txt")};
    struct Case {
        const char* name;
        std::function<void()> make;
    } const cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(Ini())); }},
        {"a read-only file",
         [&] {
             WriteAll(Ini(), "[Check]\r\nBlank=1\r\n");
             QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         }},
    };
    for (const Case& c : cases) {
        QDir().rmdir(Ini());
        QFile::remove(Ini());
        c.make();
        WriteAll(Data("r.txt"), kOldReport);
        EXPECT_EQ(RunToEnd(check), 0) << c.name;
        EXPECT_EQ(ReadAll(Data("r.txt")), ExpectedReport()) << c.name;
        EXPECT_TRUE(program_.readAllStandardError().contains("TovaliDiff.INI")) << c.name;
    }
    QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ProgramRun, ATextThatCannotBeReadEndsWithStatusTwo)
{
    const int fd = ::open(Data("a.txt").toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0) << "a writer holds the file";
    EXPECT_EQ(RunToEnd({QStringLiteral("texta=") + Data("a.txt"), QStringLiteral("textb=") + Data("b.txt"),
                        QStringLiteral("ret=") + Data("r.txt")}),
              2);
    ::close(fd);
    EXPECT_FALSE(program_.readAllStandardError().isEmpty()) << "the reason goes to the error output";
    EXPECT_EQ(ReadAll(Data("r.txt")), "[INFO]\r\nTextA=" + Data("a.txt").toStdString() +
                                          "\r\nTextB=" + Data("b.txt").toStdString() +
                                          "\r\nMsg=\r\nErrA=0 \x8D\x73\r\nErrB=0 \x8D\x73\r\n[RESULT]\r\n[TextA]\r\n");
}

// Without an existing report file the texts are loaded and compared, and the
// window stays open.
TEST_F(ProgramRun, WithoutAnExistingReportFileTheWindowStaysOpen)
{
    struct Case {
        const char* name;
        QStringList args;
    } const cases[] = {
        {"a report file that does not exist", {"texta=D/a.txt", "textb=D/b.txt", "ret=D/missing.txt"}},
        {"an empty later value cancels the report", {"texta=D/a.txt", "textb=D/b.txt", "ret=D/r.txt", "ret="}},
        {"texta alone", {"texta=D/a.txt"}},
    };
    for (const Case& c : cases) {
        QDir(CheckDir()).removeRecursively();
        QStringList args;
        for (const QString& a : c.args)
            args << QString(a).replace(QStringLiteral("=D"), QStringLiteral("=") + DataDir());
        Run(args);
        EXPECT_TRUE(KeepsRunningAfterCreation()) << c.name;
        EXPECT_EQ(ReadAll(Data("r.txt")), kOldReport) << c.name;
        EXPECT_FALSE(QFileInfo::exists(Data("missing.txt"))) << c.name;
        program_.terminate();
        if (!program_.waitForFinished(kEndTimeoutMs)) program_.kill();
        program_.waitForFinished();
    }
}

// With no display and no platform named, a start that would show the window
// (for nobody to see, waiting for ever) ends at once: one line on the error
// output that says why, status 1, no settings or result folder made.
TEST_F(ProgramRun, WithoutADisplayOnlyTheUnattendedCheckRuns)
{
    const QStringList cases[] = {
        {},
        {QStringLiteral("texta=") + Data("a.txt")},
        {QStringLiteral("texta=") + Data("a.txt"), QStringLiteral("textb=") + Data("b.txt"),
         QStringLiteral("ret=") + Data("missing.txt")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(RunToEnd(args, false), 1);
        const QString err = QString::fromUtf8(program_.readAllStandardError());
        EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("no display"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("ret="))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(CheckDir()));
        EXPECT_EQ(ReadAll(Data("r.txt")), kOldReport);
    }
}

}  // namespace
