// The real open dialog and the extension it adds to a typed name: only under
// the filter that names the extension, and never to a name that exists.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/filedialogs.h"
#include "platform/ui/filenamebytes.h"
#include "support/byte_names.h"
#include "support/modal_helpers.h"
#include "support/scripted_file_dialogs.h"
#include "support/temp_dir.h"

using tovali::test::WhenModalShows;

namespace {

// An Open FileDialog with no parent widget; the subclass only fixes the kind.
class OpenDialogUnderTest : public tovali::FileDialog {
public:
    OpenDialogUnderTest() : FileDialog(tovali::FileDialogKind::Open, nullptr) {}
};

// Pairs of label and pattern separated by "|". FilterIndex counts these pairs from 1: 1 is the
// text filter and 2 is all files.
const char kFilter[] = "テキスト(*.txt)|*.txt|全てのファイル(*.*)|*.*";

// Under filter 1, the name "notes" does not exist but "notes.txt" does, so ".txt" is added.
// "readme" exists as typed and "data.csv" has its own extension, so both stay as typed. Under
// filter 2 nothing is added.
TEST(OpenDialogExtensionTest, AddsTheExtensionOnlyUnderItsFilterAndToNamesThatDoNotExist)
{
    struct Case {
        const char* name;
        int filter;  // 1 テキスト, 2 全てのファイル
        const char* typed;
        const char* opened;
    } cases[] = {
        {"all files, bare name", 2, "readme", "readme"},
        {"text filter, name exists as typed", 1, "readme", "readme"},
        {"text filter, only the .txt twin exists", 1, "notes", "notes.txt"},
        {"text filter, name with its own extension", 1, "data.csv", "data.csv"},
    };
    tovali::testing::TempDir dir;
    // The three files are written once and shared by all four cases.
    for (const char* file : {"readme", "notes.txt", "data.csv"}) dir.Write(file, "x\n");
    for (const Case& c : cases) {
        OpenDialogUnderTest dialog;
        dialog.Filter = QString::fromUtf8(kFilter);
        dialog.FilterIndex = c.filter;
        dialog.DefaultExt = QStringLiteral("txt");
        // The start file "start" is never written, so the dialog just opens in dir.
        dialog.FileName = QString::fromStdString(dir.Path("start"));
        WhenModalShows([&c](QWidget* modal) {
            auto* file = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(file, nullptr);
            // The text is put straight into the name box and accept is invoked, as Enter would.
            file->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(c.typed));
            QMetaObject::invokeMethod(file, "accept");
            // A refused name leaves the dialog open; nothing is opened then.
            if (file->isVisible()) file->reject();
        });
        // If the dialog refused the name and the hook rejected it, Execute returns false and this
        // check fails instead of the test hanging.
        EXPECT_TRUE(dialog.Execute()) << c.name;
        EXPECT_EQ(dialog.FileName.toStdString(), dir.Path(c.opened)) << c.name;
    }
}

}  // namespace

namespace {

// The combo is zero-based, so its index 1 is the all-files filter, which FilterIndex records as 2.
// activated is emitted by hand because setCurrentIndex alone does not emit it.
TEST(OpenDialogExtensionTest, KeepsTheFilterTheUserChoseForTheNextRun)
{
    tovali::testing::TempDir dir;
    dir.Write("readme", "x\n");
    OpenDialogUnderTest dialog;
    dialog.Filter = QString::fromUtf8(kFilter);
    dialog.FilterIndex = 1;
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.FileName = QString::fromStdString(dir.Path("readme"));
    WhenModalShows([](QWidget* modal) {
        auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setCurrentIndex(1);
        emit types->activated(1);
        modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("readme"));
        QMetaObject::invokeMethod(modal, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex, 2);
    // Under all files, "readme" is handed back as typed, without ".txt".
    EXPECT_EQ(dialog.FileName.toStdString(), dir.Path("readme"));
}

}  // namespace

namespace {

using tovali::test::kByteNames;

// ScriptedFileDialogs stands in for the real dialog: it records each run's request and plays the
// queued results. FilePath carries the name's raw bytes both in the request and in the result.
TEST(FileDialogBytesTest, StartsAtTheBytesGivenAndHandsBackTheBytesChosen)
{
    for (const auto& [shape, name] : kByteNames) {
        tovali::test::ScriptedFileDialogs files;
        const std::string start = "/start/" + name;
        const std::vector<std::string> chosen = {"/chosen/" + name, "/chosen/second_" + name};
        files.AcceptPaths(chosen);
        OpenDialogUnderTest dialog;
        dialog.AllowMultiSelect = true;
        dialog.FilePath = start;
        ASSERT_TRUE(dialog.Execute()) << shape;
        EXPECT_EQ(files.Runs().at(0).request.path, start) << shape;
        EXPECT_EQ(dialog.FilePath, chosen[0]) << shape;
        EXPECT_EQ(dialog.FilePaths, chosen) << shape;

        // The next run starts at the file chosen, unless a shown name was
        // given since.
        files.Cancel().Cancel();
        dialog.Execute();
        EXPECT_EQ(files.Runs().at(1).request.path, chosen[0]) << shape;
        dialog.FileName = QStringLiteral("/typed/start.txt");
        dialog.Execute();
        EXPECT_EQ(files.Runs().at(2).request.path, "/typed/start.txt") << shape;
        EXPECT_EQ(dialog.FilePath, chosen[0]) << shape;
    }
}

}  // namespace

namespace {

class SaveDialogUnderTest : public tovali::FileDialog {
public:
    SaveDialogUnderTest() : FileDialog(tovali::FileDialogKind::Save, nullptr) {}
};

// Turns a UTF-8 literal into the QString the dialog would show, for comparing with ReadableName.
QString ShownText(const std::string& utf8) { return QString::fromStdString(utf8); }

// Each row pairs raw bytes with the text expected from ReadableName. Bytes that cannot be read
// come out as uppercase \xHH escapes, as the "bad bytes", "a cut pair" and "stray byte" rows show.
TEST(FileNameBytesTest, NamesThatAreNotUtf8ReadAsTheirCharacters)
{
    const struct {
        const char* shape;
        std::string name;
        const char* shown;  // UTF-8
    } cases[] = {
        {"Shift_JIS", "sjis_\x83\x65\x83\x58\x83\x67.txt", "sjis_テスト.txt"},
        {"bad bytes", "bad_\xff\xfe.txt", "bad_\\xFF\\xFE.txt"},
        {"UTF-8", "utf8_\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.txt", "utf8_テスト.txt"},
        {"half-width kana in Shift_JIS", "\xb6\xc5.txt", "ｶﾅ.txt"},
        {"a cut pair", "cut_\x83.txt", "cut_\\x83.txt"},
        {"UTF-8 around a stray byte", "\xe3\x83\x86\x80.txt", "テ\\x80.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(tovali::ReadableName(c.name), ShownText(c.shown)) << c.shape;
    // ReadablePath reads each path component the way ReadableName reads a name, the directory as
    // well as the file.
    EXPECT_EQ(tovali::ReadablePath("/a/\x83\x65/" + cases[0].name), ShownText("/a/テ/sjis_テスト.txt"));
}

// Two files whose readable names would look alike, plus one with bad bytes. Of the three files
// only two are entries, so the UTF-8-named file is not one of them.
TEST(FileNameBytesTest, AReadableFormThatNamesAnotherFileGivesWayToTheEscapedOne)
{
    tovali::testing::TempDir dir;
    dir.Write("sjis_\x83\x65\x83\x58\x83\x67.txt", "sjis\n");
    dir.Write("sjis_テスト.txt", "utf8\n");
    dir.Write("bad_\xff\xfe.txt", "bad\n");
    tovali::ByteNamedFiles files;
    files.Read(dir.Root(), false);
    ASSERT_EQ(files.Entries().size(), 2u);
    // The Shift_JIS entry is found only by its escaped form; its readable form gives way, because
    // that text already names the UTF-8 file.
    const tovali::ByteNamedFiles::Entry* sjis = files.Find(ShownText("sjis_\\x83e\\x83X\\x83g.txt"));
    ASSERT_NE(sjis, nullptr);
    EXPECT_EQ(sjis->name, "sjis_\x83\x65\x83\x58\x83\x67.txt");
    EXPECT_EQ(files.Find(ShownText("sjis_テスト.txt")), nullptr);
    // The UTF-8 name is the UTF-8 file; the escaped one the Shift_JIS file.
    EXPECT_EQ(tovali::ChosenPathBytes(files, ShownText(dir.Path("sjis_テスト.txt"))), dir.Path("sjis_テスト.txt"));
    // ChosenPathBytes maps each shown path back to the bytes of the file it stands for: the plain
    // text to the UTF-8 file, the escaped text to the Shift_JIS file.
    EXPECT_EQ(tovali::ChosenPathBytes(files, ShownText(dir.Path("sjis_\\x83e\\x83X\\x83g.txt"))), dir.Path(sjis->name));
}

// Every row the dialog's view shows, by its text.
QStringList ListedNames(QWidget* modal)
{
    // Returns an empty list when there is no list view. Rows are read from column 0 under the
    // view's root, as far as the model has them, without waiting.
    auto* view = modal->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view) return names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
    return names;
}

// The view the dialog shows: its list or its details.
QAbstractItemView* ShownView(QWidget* modal)
{
    // The details view counts only while visible; otherwise the list view is the one shown.
    auto* details = modal->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (details && details->isVisible()) return details;
    return modal->findChild<QAbstractItemView*>(QStringLiteral("listView"));
}

// The view's rows that show name; the folder is read first where the
// dialog has not read it yet (Qt reads it on a thread of its own).
QModelIndexList RowsNamed(QWidget* modal, const QString& name)
{
    // qWaitFor keeps processing events while it polls, so the dialog's folder thread can fill the
    // model. On timeout the result is empty, and the caller then does nothing but reject.
    auto* view = modal->findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return {};
    const auto find = [&] {
        return view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, name, 1,
                                    Qt::MatchExactly);
    };
    return QTest::qWaitFor([&] { return !find().isEmpty(); }) ? find() : QModelIndexList();
}

// A dialog started at a file of any name lists it and names it readably, and
// handed back as it started (Enter at once) gives that file's bytes.
TEST(FileDialogBytesTest, ADialogStartedAtAFileHandsThatFileBack)
{
    // Each byte name is tried with an open dialog and with a save dialog. The folder holds that
    // file and "other.txt".
    for (const auto& [shape, name] : kByteNames) {
        for (const bool save : {false, true}) {
            const std::string what = std::string(shape) + (save ? ", save" : ", open");
            tovali::testing::TempDir dir;
            const std::string path = dir.Write(name, "x\n");
            dir.Write("other.txt", "x\n");
            std::unique_ptr<tovali::FileDialog> dialog;
            if (save)
                dialog = std::make_unique<SaveDialogUnderTest>();
            else
                dialog = std::make_unique<OpenDialogUnderTest>();
            dialog->Filter = QString::fromUtf8(kFilter);
            dialog->DefaultExt = QStringLiteral("txt");
            dialog->FilePath = path;
            QString boxText;
            QStringList listed;
            WhenModalShows([&](QWidget* modal) {
                boxText = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                listed = ListedNames(modal);
                QMetaObject::invokeMethod(modal, "accept");
                // A refused accept leaves the dialog visible; rejecting it makes Execute return
                // false, so the ASSERT fails instead of the run blocking.
                if (modal->isVisible()) qobject_cast<QDialog*>(modal)->reject();
            });
            ASSERT_TRUE(dialog->Execute()) << what;
            EXPECT_EQ(dialog->FilePath, path) << what;
            EXPECT_EQ(boxText, tovali::ReadableName(name)) << what;
            EXPECT_TRUE(listed.contains(tovali::ReadableName(name))) << what << ": " << listed.join(u',').toStdString();
            // Still two names: accepting did not write or create any other file, such as the name
            // with ".txt" added.
            EXPECT_EQ(dir.Names().size(), 2u) << what;
        }
    }
}

// Clicking a listed file puts its readable name in the name box, and the
// dialog hands back its bytes; so does a double click.
TEST(FileDialogBytesTest, AListedFileChosenInTheViewIsHandedBackByItsBytes)
{
    // The view selects the file's row, then it is accepted either through the dialog's accept or
    // through the view's activated signal, as a double click would.
    for (const auto& [shape, name] : kByteNames) {
        for (const bool doubleClick : {false, true}) {
            const std::string what = std::string(shape) + (doubleClick ? ", double click" : ", click");
            tovali::testing::TempDir dir;
            const std::string path = dir.Write(name, "x\n");
            OpenDialogUnderTest dialog;
            dialog.Filter = QString::fromUtf8(kFilter);
            dialog.FilePath = dir.Path("start");
            QString boxText;
            WhenModalShows([&](QWidget* modal) {
                QAbstractItemView* view = ShownView(modal);
                const QModelIndexList rows = RowsNamed(modal, tovali::ReadableName(name));
                if (!rows.isEmpty()) {
                    // As a click does, the view takes the focus first.
                    view->setFocus();
                    view->selectionModel()->select(rows[0],
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    boxText = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                    if (doubleClick)
                        emit view->activated(rows[0]);
                    else
                        QMetaObject::invokeMethod(modal, "accept");
                }
                if (modal->isVisible()) qobject_cast<QDialog*>(modal)->reject();
            });
            ASSERT_TRUE(dialog.Execute()) << what;
            EXPECT_EQ(dialog.FilePath, path) << what;
            EXPECT_EQ(boxText, tovali::ReadableName(name)) << what;
        }
    }
}

// The name typed is the file opened, also while the view has selected its
// twin with the filter's extension on the way (typing "noext" selects
// "noext.txt"), with one file or several allowed, typed bare or whole.
TEST(FileDialogBytesTest, TheFileTypedIsTheFileOpened)
{
    // "noext" plus each byte name without its last four bytes. Each gets a ".txt" twin below, so
    // the view can select the twin while the name is typed.
    std::vector<std::pair<const char*, std::string>> names = {{"plain", "noext"}};
    for (const auto& [shape, name] : kByteNames) names.push_back({shape, name.substr(0, name.size() - 4)});
    for (const auto& [shape, name] : names) {
        for (const bool several : {false, true}) {
            for (const bool whole : {false, true}) {
                const std::string what =
                    std::string(shape) + (several ? ", several" : ", one") + (whole ? ", whole path" : ", bare name");
                tovali::testing::TempDir dir;
                const std::string path = dir.Write(name, "bare\n");
                // Under the text filter with DefaultExt "txt", the bare name must still win
                // because it exists; ".txt" is added only to names that do not.
                dir.Write(name + ".txt", "twin\n");
                OpenDialogUnderTest dialog;
                dialog.Filter = QString::fromUtf8(kFilter);
                dialog.FilterIndex = 1;
                dialog.DefaultExt = QStringLiteral("txt");
                dialog.AllowMultiSelect = several;
                dialog.FilePath = dir.Path("start");
                const QString typed = whole ? tovali::ReadablePath(path) : tovali::ReadableName(name);
                WhenModalShows([&](QWidget* modal) {
                    // Typed: the name box has the focus, so the dialog leaves
                    // the text as typed whatever its view selects.
                    auto* box = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    // The window is made active first, since setFocus on a widget in an inactive
                    // window does not take effect.
                    QApplication::setActiveWindow(modal);
                    box->setFocus();
                    box->setText(typed);
                    QMetaObject::invokeMethod(modal, "accept");
                    if (modal->isVisible()) qobject_cast<QDialog*>(modal)->reject();
                });
                ASSERT_TRUE(dialog.Execute()) << what;
                EXPECT_EQ(dialog.FilePath, path) << what;
                // Even with several files allowed, exactly the one typed file is handed back.
                EXPECT_EQ(dialog.FilePaths, std::vector<std::string>{path}) << what;
            }
        }
    }
}

}  // namespace
