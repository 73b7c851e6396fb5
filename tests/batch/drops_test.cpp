// Files dropped on the batch window's candidate lists, with no main window:
// a folder offers its visible files, files set the list's folder from the
// first one, and the batch window's own rule decides what it takes.
#include <sys/stat.h>

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "batch_fixture.h"
#include "support/drop_events.h"

using tovali::test::Bytes;
using tovali::test::DropFiles;
using tovali::test::Entries;
using tovali::test::LoneBatchTest;
using Names = std::vector<std::string>;

namespace {

class CandidateDropTest : public LoneBatchTest {
protected:
    void SetUp() override
    {
        LoneBatchTest::SetUp();
        for (const char* name : {"x.txt", "y.txt", "Z.txt", "noext", ".hidden"})
            WriteA(QString::fromUtf8(name), "a\r\n");
        for (const char* name : {"p.txt", "q.txt"}) WriteB(QString::fromUtf8(name), "b\r\n");
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("a/sub"))));
        // Neither a plain file nor a folder: a pipe is a system file here.
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder.File(QStringLiteral("a/pipe"))).constData(), 0600), 0);
        batch->resize(400, 500);
        batch->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(batch.get()));
    }
    QString A(const char* name) const { return DirA() + QString::fromUtf8(name); }
    QString B(const char* name) const { return DirB() + QString::fromUtf8(name); }
};

TEST_F(CandidateDropTest, AFolderOffersEachOfItsVisibleFiles)
{
    TForm2& w = *batch;
    w.ChkAuto->setChecked(false);
    w.DirA = Bytes(DirB());
    ListCandidates(true, {QStringLiteral("p.txt")});
    // The folder is given without its '/', as the desktop names folders;
    // the other items of the drop are not looked at.
    const QString folderA = DirA().chopped(1);
    EXPECT_TRUE(DropFiles(w.ListBoxL, {folderA, B("q.txt")}).dropAccepted);
    EXPECT_EQ(w.DirA, Bytes(DirA()));
    EXPECT_EQ(Entries(w.ListBoxL), (Names{"noext", "x.txt", "y.txt", "Z.txt"}));
    EXPECT_TRUE(Entries(w.ListBoxR).empty());
    EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(CandidateDropTest, FilesSetTheFolderOfTheFirstAndAreAddedToIt)
{
    struct Drop {
        bool onA;
        QStringList paths;
        QString dir;
        Names list;
    };
    const struct Case {
        const char* name;
        std::vector<Drop> drops;
    } cases[] = {
        {"files of the same folder again add to the list",
         {{true, {A("x.txt")}, DirA(), {"x.txt"}},
          {true, {A("y.txt"), A("Z.txt")}, DirA(), {"x.txt", "y.txt", "Z.txt"}}}},
        {"a file of another folder empties the list first",
         {{true, {A("x.txt")}, DirA(), {"x.txt"}}, {true, {B("p.txt")}, DirB(), {"p.txt"}}}},
        {"files of several folders at once: the first one's folder",
         {{false, {B("p.txt"), A("x.txt"), B("q.txt")}, DirB(), {"p.txt", "q.txt"}}}},
        {"later folders and missing files are skipped",
         {{false, {B("p.txt"), DirA(), B("missing.txt"), B("q.txt")}, DirB(), {"p.txt", "q.txt"}}}},
        {"several folders at once: the first one's files only",
         {{false, {DirB(), DirA()}, DirB(), {"p.txt", "q.txt"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm2& w = *batch;
        w.ChkAuto->setChecked(false);
        w.ListBoxL->clear();
        w.ListBoxR->clear();
        w.DirA.clear();
        w.DirB.clear();
        for (const Drop& d : c.drops) {
            EXPECT_TRUE(DropFiles(d.onA ? w.ListBoxL : w.ListBoxR, d.paths).dropAccepted);
            EXPECT_EQ((d.onA ? w.DirA : w.DirB), Bytes(d.dir));
            EXPECT_EQ(Entries(d.onA ? w.ListBoxL : w.ListBoxR), d.list);
            EXPECT_TRUE(Entries(d.onA ? w.ListBoxR : w.ListBoxL).empty());
        }
    }
}

// The folder is compared byte for byte: a folder that differs only in letter
// case is another folder, and the list starts again.
TEST_F(CandidateDropTest, AFolderDifferingInLetterCaseIsAnotherFolder)
{
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("A"))));
    folder.WriteFile(QStringLiteral("A/x.txt"), "a\r\n");
    TForm2& w = *batch;
    w.ChkAuto->setChecked(false);
    DropFiles(w.ListBoxL, {A("y.txt")});
    DropFiles(w.ListBoxL, {DirOf("A") + QStringLiteral("x.txt")});
    EXPECT_EQ(w.DirA, Bytes(DirOf("A")));
    EXPECT_EQ(Entries(w.ListBoxL), Names{"x.txt"});
}

TEST_F(CandidateDropTest, ADroppedFileIsPairedAtOnceWithAutomaticPairing)
{
    TForm2& w = *batch;
    w.ChkAuto->setChecked(true);
    WriteB(QStringLiteral("X.TXT"), "b\r\n");
    DropFiles(w.ListBoxR, {B("X.TXT"), B("p.txt")});
    EXPECT_EQ(Entries(w.ListBoxR), (Names{"p.txt", "X.TXT"}));
    DropFiles(w.ListBoxL, {A("x.txt"), A("y.txt")});
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].fields[0], "x.txt");
    EXPECT_EQ(Rows()[0].fields[1], "X.TXT");
    EXPECT_EQ(Entries(w.ListBoxR), Names{"p.txt"});
    EXPECT_EQ(Entries(w.ListBoxL), Names{"y.txt"});
}

TEST_F(CandidateDropTest, ADropElsewhereOnTheBatchWindowDoesNothing)
{
    TForm2& w = *batch;
    for (QWidget* target : {static_cast<QWidget*>(w.ListView), static_cast<QWidget*>(w.PnlBtnL)}) {
        const tovali::test::DropOutcome outcome = DropFiles(target, {A("x.txt")});
        EXPECT_TRUE(outcome.enterAccepted);
        EXPECT_TRUE(outcome.dropAccepted);
        EXPECT_TRUE(w.DirA.empty());
        EXPECT_TRUE(Entries(w.ListBoxL).empty());
        EXPECT_EQ(Rows().size(), 0u);
    }
}

// A file's folder is everything up to its last '/', with it. A bare name
// has none: it is no candidate, not even of a side whose folder is unset.
TEST_F(CandidateDropTest, ABareNameIsNoCandidate)
{
    const struct Case {
        const char* name;
        bool dirSet;
        bool automatic;
    } cases[] = {
        {"no folder set, automatic pairing", false, true},
        {"no folder set, listing only", false, false},
        {"a folder set, automatic pairing", true, true},
        {"a folder set, listing only", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batch = NewBatch();
        TForm2& w = *batch;
        if (c.dirSet) w.DirA = Bytes(DirA());
        w.ChkAuto->setChecked(c.automatic);
        w.AddCandidate(Bytes(QStringLiteral("x.txt")), true);
        EXPECT_TRUE(Entries(w.ListBoxL).empty());
        EXPECT_EQ(w.DirA, Bytes(c.dirSet ? DirA() : QString()));
        // A path in the folder is taken, so the folder's rule is what kept
        // the bare name out.
        w.DirA = Bytes(DirA());
        w.AddCandidate(Bytes(A("x.txt")), true);
        EXPECT_EQ(Entries(w.ListBoxL), Names{"x.txt"});
    }
}

// The batch window takes its drops without any other window: the session
// it runs over is all it needs.
TEST_F(CandidateDropTest, ADropOnTheOtherListFillsThatList)
{
    TForm2& w = *batch;
    w.ChkAuto->setChecked(false);
    EXPECT_TRUE(DropFiles(w.ListBoxR, {B("q.txt"), B("p.txt")}).dropAccepted);
    EXPECT_EQ(w.DirB, Bytes(DirB()));
    EXPECT_EQ(Entries(w.ListBoxR), (Names{"p.txt", "q.txt"}));
    EXPECT_TRUE(w.DirA.empty());
    EXPECT_TRUE(Entries(w.ListBoxL).empty());
}

}  // namespace
