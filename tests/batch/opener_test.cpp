// The batch window over a session of its own, with no main window: the run
// goes through the session, and reopening a pair asks the pair opener.
#include <QFile>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"

using tovali::test::Bytes;
using tovali::test::LoneBatchTest;
using tovali::test::RecordingOpener;

namespace {

class OpenerTest : public LoneBatchTest {
protected:
    void SetUp() override
    {
        LoneBatchTest::SetUp();
        session.CheckDir = QFile::encodeName(folder.File(QStringLiteral("check/"))).toStdString();
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("check"))));
    }
    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
    void Reopen(int row)
    {
        batch->ListView->clearSelection();
        batch->ListView->topLevelItem(row)->setSelected(true);
        batch->ListViewDblClick(batch->ListView);
    }
};

TEST_F(OpenerTest, ARunComparesThroughTheSessionAndWritesTheResultFile)
{
    WriteA("t.txt", "a\r\nb\r\n");
    WriteB("t.txt", "a\r\n");
    MakePair("t.txt", "t.txt");
    dialogs.Clear();
    batch->BtnChks->click();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"終了しました"});
    EXPECT_EQ(Row(0).caption, "Ａのみ");
    EXPECT_FALSE(Row(0).checked);
    EXPECT_EQ(session.DiffsA.size(), 1u);
    EXPECT_TRUE(session.DiffsB.empty());
    EXPECT_NE(folder.ReadFile(QStringLiteral("check/t.ret")), "<missing>");
    EXPECT_TRUE(opener.calls.empty());
}

// The paths go as the file system's bytes; the result file only for a pair
// whose run wrote it.
TEST_F(OpenerTest, ReopeningAsksTheOpenerForBothFilesAndTheWrittenResult)
{
    WriteA("r.txt", "a\r\n");
    WriteB("r.txt", "b\r\n");
    WriteA("s.txt", "a\r\n");
    WriteB("s.txt", "a\r\n");
    MakePair("r.txt", "r.txt");
    batch->BtnChks->click();
    MakePair("s.txt", "s.txt");
    Reopen(0);
    Reopen(1);
    const std::vector<RecordingOpener::Call> expected = {
        {Bytes(DirA() + "r.txt"), Bytes(DirB() + "r.txt"), "r.ret"},
        {Bytes(DirA() + "s.txt"), Bytes(DirB() + "s.txt"), ""},
    };
    EXPECT_EQ(opener.calls, expected);
}

// A run begins by clearing the session's result, whoever shows it.
TEST_F(OpenerTest, ARunClearsTheSessionsResultFirst)
{
    WriteA("m.txt", "a\r\n");
    MakePair("m.txt", "gone.txt");
    session.DiffsA.resize(3);
    batch->BtnChks->click();
    EXPECT_TRUE(session.DiffsA.empty());
    EXPECT_EQ(Row(0).caption, "異常");
}

}  // namespace
