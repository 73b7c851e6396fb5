// File names that are not UTF-8 (a Shift_JIS name from an archive made on
// another system) reach the panes as the bytes they are, from the command
// line, a path message and a drop; only the label decodes them.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <QLabel>
#include <QUrl>

#include <gtest/gtest.h>

#include "platform/ipc/windowmessages.h"
#include "platform/ui/statusbar.h"
#include "support/drop_events.h"
#include "support/window_fixture.h"

using tovali::test::WindowTest;

namespace {

// "テスト.txt" in Shift_JIS: no valid UTF-8.
const std::string kSjisName = "\x83\x65\x83\x58\x83\x67.txt";

class ByteNameTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        sjisPath = Bytes(folder.Path()) + kSjisName;
        std::ofstream(sjisPath, std::ios::binary) << "bytes\r\nname\r\n";
        folder.WriteFile(QStringLiteral("b.txt"), "bytes\r\nother\r\n");
        plainPath = Bytes(folder.File(QStringLiteral("b.txt")));
    }
    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
    static std::string First(const tovali::TEditor* pane)
    {
        return pane->Lines().Count() ? pane->Lines().Strings(0) : std::string("<empty>");
    }

    std::string sjisPath;
    std::string plainPath;
};

TEST_F(ByteNameTest, OpensFromTheCommandLine)
{
    TForm1& w = Start(std::vector<std::string>{"texta=" + sjisPath, "textb=" + plainPath});
    EXPECT_EQ(First(w.MemoA), "bytes");
    EXPECT_EQ(w.Session.A.Path, sjisPath);
    EXPECT_EQ(First(w.MemoB), "bytes");
    // Both texts differ, so the comparison says nothing; no file was refused.
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(w.Status->PanelText(3).toStdString(), "1行");
}

TEST_F(ByteNameTest, OpensFromAPathMessage)
{
    TForm1& w = Start();
    std::string buffer = sjisPath;
    w.ReceivePathMessage(tovali::ipc::Message{TForm1::PathCharMessage, 1, 0}, buffer);
    EXPECT_EQ(First(w.MemoA), "bytes");
    EXPECT_EQ(w.Session.A.Path, sjisPath);
    EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(ByteNameTest, OpensFromADrop)
{
    TForm1& w = Start();
    w.show();
    QByteArray url = "file://" + QByteArray::fromStdString(sjisPath).toPercentEncoding("/");
    EXPECT_TRUE(tovali::test::Drop(w.MemoB, {QUrl::fromEncoded(url)}).dropAccepted);
    EXPECT_EQ(First(w.MemoB), "bytes");
    EXPECT_EQ(w.Session.B.Path, sjisPath);
    EXPECT_TRUE(dialogs.Texts().empty());
}

// A file that cannot be read is told, and the other file still loads.
TEST_F(ByteNameTest, AFailedTextAFromTheCommandLineLetsTextBLoad)
{
    const std::string pipe = Bytes(folder.File(QStringLiteral("pipe")));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    TForm1& w = Start(std::vector<std::string>{"texta=" + pipe, "textb=" + plainPath});
    EXPECT_EQ(First(w.MemoB), "bytes");
    ASSERT_FALSE(dialogs.Texts().empty());
    unlink(pipe.c_str());
}

}  // namespace
