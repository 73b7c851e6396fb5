// A batch window in a program folder of its own with the message boxes
// scripted, over the main window (BatchTest) or over a session of its own
// with no main window (LoneBatchTest); two candidate folders "a/" and "b/" in
// that folder.
#pragma once

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/tform2.h"
#include "session/pairopener.h"
#include "session/session.h"
#include "support/window_fixture.h"

namespace tovali::test {

// A path or name as the file system's bytes.
inline std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// One pair as the batch window holds it.
struct PairRow {
    bool checked;
    std::string caption;
    // FileA, FileB, DirA, DirB, the status code, the message and the result
    // file's name.
    std::vector<std::string> fields;
};

inline PairRow RowOf(const BatchPair& pair)
{
    return {pair.Checked,
            pair.Caption,
            {pair.FileA, pair.FileB, pair.DirA, pair.DirB, pair.StatusCode, pair.Message, pair.ResultFileName}};
}

inline std::vector<std::string> Entries(const QListWidget* list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
    return names;
}

// What the batch window asked of the window with the panes.
struct RecordingOpener : PairOpener {
    struct Call {
        std::string pathA, pathB, resultFileName;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    void OpenPair(const std::string& PathA, const std::string& PathB, const std::string& ResultFileName) override
    {
        calls.push_back({PathA, PathB, ResultFileName});
    }
};

class BatchWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("a"))));
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("b"))));
    }
    void TearDown() override
    {
        batch.reset();
        WindowTest::TearDown();
    }

    // A new batch window over the fixture's session and opener.
    virtual std::unique_ptr<TForm2> NewBatch() = 0;

    QString DirOf(const char* sub) const { return folder.File(QString::fromUtf8(sub)) + QLatin1Char('/'); }
    QString DirA() const { return DirOf("a"); }
    QString DirB() const { return DirOf("b"); }
    void WriteA(const QString& name, const std::string& bytes) const
    {
        folder.WriteFile(QStringLiteral("a/") + name, bytes);
    }
    void WriteB(const QString& name, const std::string& bytes) const
    {
        folder.WriteFile(QStringLiteral("b/") + name, bytes);
    }

    // Puts names into a side's list without pairing them, as a user does with
    // automatic pairing unticked.
    void ListCandidates(bool sideA, const QStringList& names)
    {
        TForm2& w = *batch;
        const bool automatic = w.ChkAuto->isChecked();
        w.ChkAuto->setChecked(false);
        for (const QString& name : names) w.AddCandidate((sideA ? w.DirA : w.DirB) + Bytes(name), sideA);
        w.ChkAuto->setChecked(automatic);
    }

    // Pairs FileA of DirA with FileB of DirB through the candidate lists, by
    // hand.
    void MakePair(const QString& fileA, const QString& fileB)
    {
        TForm2& w = *batch;
        w.DirA = Bytes(DirA());
        w.DirB = Bytes(DirB());
        ListCandidates(true, {fileA});
        ListCandidates(false, {fileB});
        Select(w.ListBoxL, fileA);
        Select(w.ListBoxR, fileB);
        w.BtnIns->click();
    }
    static void Select(QListWidget* list, const QString& name)
    {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list->setCurrentItem(found.first());
    }

    std::vector<PairRow> Rows() const
    {
        std::vector<PairRow> rows;
        for (const BatchPair& pair : batch->List.Pairs()) rows.push_back(RowOf(pair));
        return rows;
    }
    PairRow Row(int i) const { return RowOf(batch->List.Pairs().at(static_cast<std::size_t>(i))); }
    QTreeWidgetItem* Item(int i) const { return batch->ListView->topLevelItem(i); }

    std::unique_ptr<TForm2> batch;
};

class BatchTest : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        Start();
        batch = NewBatch();
    }
    // The main window shows this batch window on its button.
    std::unique_ptr<TForm2> NewBatch() override
    {
        auto made = std::make_unique<TForm2>(form->Session, *form);
        TForm1::CompanionWindows companions = form->Companions;
        companions.Batch = made.get();
        form->SetCompanionWindows(companions);
        return made;
    }
};

class LoneBatchTest : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        batch = NewBatch();
    }
    std::unique_ptr<TForm2> NewBatch() override { return std::make_unique<TForm2>(session, opener); }

    Session session;
    RecordingOpener opener;
};

}  // namespace tovali::test
