// The real open dialog and the extension it adds to a typed name: only under
// the filter that names the extension, and never to a name that exists.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/ui/filedialogs.h"
#include "support/modal_helpers.h"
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
