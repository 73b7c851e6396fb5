// File names that are not UTF-8 (a Shift_JIS name from an archive made on
// another system, bytes that are no code at all) go through the batch window
// as the bytes they are: dropped, paired, run into a result file of their
// own name and reopened in the main window. A UTF-8 name is the control.
#include <fstream>
#include <sstream>

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "platform/ui/filenamebytes.h"
#include "support/drop_events.h"
#include "support/scripted_file_dialogs.h"

using tovali::test::BatchTest;
using tovali::test::Bytes;
using tovali::test::Entries;

namespace {

struct NameCase {
    const char* label;
    std::string name;
    std::string resultFile;
};
const NameCase kNames[] = {
    {"a Shift_JIS name",
     "sjis_\x83"
     "e\x83"
     "X\x83"
     "g.txt",
     "sjis_\x83"
     "e\x83"
     "X\x83"
     "g.ret"},
    {"bytes of no code", "bad_\xff\xfe.txt", "bad_\xff\xfe.ret"},
    {"a UTF-8 name", "日本語.txt", "日本語.ret"},
};

class ByteNameBatchTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        batch->resize(400, 500);
        batch->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(batch.get()));
    }
    std::string A(const std::string& name) const { return Bytes(DirA()) + name; }
    std::string B(const std::string& name) const { return Bytes(DirB()) + name; }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "<missing>";
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The URL a file manager gives for the path: its bytes percent-encoded.
    static QUrl UrlOf(const std::string& path)
    {
        return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
    }
    // TextA's file and TextB's file under the same name, one line changed.
    void WritePair(const std::string& name) const
    {
        Write(A(name), "same\r\nfrom A\r\n");
        Write(B(name), "same\r\nfrom B\r\n");
    }
    void Reopen(int row)
    {
        batch->ListView->clearSelection();
        Item(row)->setSelected(true);
        batch->ListViewDblClick(batch->ListView);
    }
};

TEST_F(ByteNameBatchTest, ADroppedPairRunsAndReopensUnderItsOwnName)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.label);
        batch = NewBatch();
        batch->show();
        WritePair(c.name);
        EXPECT_TRUE(tovali::test::Drop(batch->ListBoxR, {UrlOf(B(c.name))}).dropAccepted);
        ASSERT_EQ(batch->List.Candidates(false).size(), 1u);
        EXPECT_EQ(batch->List.Candidates(false)[0].Name, c.name);
        // Shown as the file dialogs show it.
        EXPECT_EQ(batch->ListBoxR->item(0)->text(), tovali::ReadableName(c.name));
        // The automatic pairing finds the name in TextB's list.
        EXPECT_TRUE(tovali::test::Drop(batch->ListBoxL, {UrlOf(A(c.name))}).dropAccepted);
        ASSERT_EQ(Rows().size(), 1u);
        EXPECT_EQ(Row(0).fields, (std::vector<std::string>{c.name, c.name, Bytes(DirA()), Bytes(DirB()), "N",
                                                           "チェックされてません", c.resultFile}));
        EXPECT_TRUE(batch->List.Candidates(false).empty());

        dialogs.Clear();
        batch->BtnChks->click();
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"終了しました"});
        EXPECT_EQ(Row(0).caption, "両方");
        EXPECT_EQ(Read(form->CheckDir + c.resultFile), "[TextA]\r\n1,1,2\r\n[TextB]\r\n1,1,2\r\n");

        form->ClearResults();
        dialogs.Clear();
        Reopen(0);
        EXPECT_TRUE(dialogs.Texts().empty());
        EXPECT_EQ(form->Session.A.Path, A(c.name));
        EXPECT_EQ(form->Session.B.Path, B(c.name));
        ASSERT_EQ(form->MemoA->Lines().Count(), 2);
        EXPECT_EQ(form->MemoA->Lines().Line(1), "from A");
        EXPECT_EQ(form->MemoB->Lines().Line(1), "from B");
        EXPECT_EQ(form->DiffsA.size(), 1u);
        EXPECT_EQ(form->DiffsB.size(), 1u);
    }
}

// A dropped folder offers its files under their own names; pairing by hand
// keeps them too.
TEST_F(ByteNameBatchTest, AFolderDropAndPairingByHandKeepTheBytes)
{
    for (const NameCase& c : kNames) WritePair(c.name);
    TForm2& w = *batch;
    w.ChkAuto->setChecked(false);
    EXPECT_TRUE(tovali::test::Drop(w.ListBoxL, {UrlOf(Bytes(DirA()))}).dropAccepted);
    EXPECT_TRUE(tovali::test::Drop(w.ListBoxR, {UrlOf(B(kNames[0].name)), UrlOf(B(kNames[1].name))}).dropAccepted);
    std::vector<std::string> listedA;
    for (const tovali::Candidate& candidate : w.List.Candidates(true)) listedA.push_back(candidate.Name);
    EXPECT_EQ(listedA, (std::vector<std::string>{kNames[1].name, kNames[0].name, kNames[2].name}));
    EXPECT_EQ(w.List.Candidates(false).size(), 2u);
    EXPECT_EQ(Entries(w.ListBoxL).size(), 3u);

    // TextA's Shift_JIS file with TextB's file of no code.
    w.ListBoxL->setCurrentRow(1);
    w.ListBoxR->setCurrentRow(w.List.FindCandidate(false, kNames[1].name));
    w.BtnIns->click();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Row(0).fields[0], kNames[0].name);
    EXPECT_EQ(Row(0).fields[1], kNames[1].name);
    EXPECT_EQ(Row(0).fields[6], kNames[0].resultFile);
    Reopen(0);
    EXPECT_EQ(form->Session.A.Path, A(kNames[0].name));
    EXPECT_EQ(form->Session.B.Path, B(kNames[1].name));
}

// The open buttons take the chosen files' bytes: TextA's several at once,
// TextB's one, paired by name as they come.
TEST_F(ByteNameBatchTest, TheOpenButtonsTakeTheChosenFilesBytes)
{
    tovali::test::ScriptedFileDialogs files;
    TForm2& w = *batch;
    std::vector<std::string> chosen;
    for (const NameCase& c : kNames) {
        WritePair(c.name);
        chosen.push_back(A(c.name));
    }
    files.AcceptPaths(chosen);
    w.BtnOpenA->click();
    EXPECT_EQ(w.DirA, Bytes(DirA()));
    ASSERT_EQ(w.List.Candidates(true).size(), 3u);
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.label);
        files.AcceptPath(B(c.name));
        w.BtnOpenB->click();
        EXPECT_EQ(w.DirB, Bytes(DirB()));
        ASSERT_EQ(Rows().size(), static_cast<std::size_t>(&c - kNames + 1));
        EXPECT_EQ(Rows().back().fields[0], c.name);
        EXPECT_EQ(Rows().back().fields[1], c.name);
        EXPECT_EQ(Rows().back().fields[6], c.resultFile);
    }
    EXPECT_TRUE(w.List.Candidates(true).empty());
    EXPECT_EQ(files.UnusedReplies(), 0u);
}

// Two names that decode alike (both lose their bytes to the same marks) are
// two files: only a name that can be read is matched without regard to
// letter case.
TEST_F(ByteNameBatchTest, NamesThatDecodeAlikeAreNotPaired)
{
    const std::string one = "x\xff.txt";
    const std::string other = "x\xfe.txt";
    Write(A(one), "a\r\n");
    Write(B(other), "b\r\n");
    Write(B("ABC.TXT"), "b\r\n");
    Write(A("abc.txt"), "a\r\n");
    tovali::test::Drop(batch->ListBoxR, {UrlOf(B(other)), UrlOf(B("ABC.TXT"))});
    tovali::test::Drop(batch->ListBoxL, {UrlOf(A(one)), UrlOf(A("abc.txt"))});
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Row(0).fields[0], "abc.txt");
    EXPECT_EQ(Row(0).fields[1], "ABC.TXT");
    ASSERT_EQ(batch->List.Candidates(true).size(), 1u);
    EXPECT_EQ(batch->List.Candidates(true)[0].Name, one);
}

}  // namespace
