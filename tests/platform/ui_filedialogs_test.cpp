// The real open dialog and the extension it adds to a typed name: only under
// the filter that names the extension, and never to a name that exists.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/filedialogs.h"
#include "support/modal_helpers.h"
#include "support/scripted_file_dialogs.h"
#include "support/temp_dir.h"

using tovali::test::WhenModalShows;

namespace {

class OpenDialogUnderTest : public tovali::FileDialog {
public:
    OpenDialogUnderTest() : FileDialog(tovali::FileDialogKind::Open, nullptr) {}
};

const char kFilter[] = "テキスト(*.txt)|*.txt|全てのファイル(*.*)|*.*";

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
    for (const char* file : {"readme", "notes.txt", "data.csv"}) dir.Write(file, "x\n");
    for (const Case& c : cases) {
        OpenDialogUnderTest dialog;
        dialog.Filter = QString::fromUtf8(kFilter);
        dialog.FilterIndex = c.filter;
        dialog.DefaultExt = QStringLiteral("txt");
        dialog.FileName = QString::fromStdString(dir.Path("start"));
        WhenModalShows([&c](QWidget* modal) {
            auto* file = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(file, nullptr);
            file->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(c.typed));
            QMetaObject::invokeMethod(file, "accept");
            // A refused name leaves the dialog open; nothing is opened then.
            if (file->isVisible()) file->reject();
        });
        EXPECT_TRUE(dialog.Execute()) << c.name;
        EXPECT_EQ(dialog.FileName.toStdString(), dir.Path(c.opened)) << c.name;
    }
}

}  // namespace

namespace {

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
    EXPECT_EQ(dialog.FileName.toStdString(), dir.Path("readme"));
}

}  // namespace

namespace {

// Names whose bytes are not UTF-8 (a Shift_JIS name from another system, a
// stray byte pair) and a UTF-8 Japanese name as the control.
const std::vector<std::pair<const char*, std::string>> kByteNames = {
    {"Shift_JIS", "sjis_\x83\x65\x83\x58\x83\x67.txt"},
    {"bad bytes", "bad_\xff\xfe.txt"},
    {"UTF-8", "utf8_\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.txt"},
};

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
