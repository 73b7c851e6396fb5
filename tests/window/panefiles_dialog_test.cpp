// The real open and save dialogs, worked as the user would while they run:
// their title, filters and extension, and the code panel shown below their
// own controls and handed back to the window when they close.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "support/modal_helpers.h"
#include "support/window_fixture.h"

using tovali::test::WhenModalShows;
using tovali::test::WindowTest;

namespace {

const QStringList kDescriptions = {
    "テキスト(*.txt)",
    "データ(*.csv,*.dat,*.data,*.xml)",
    "プログラム(*.c,*.cpp,*.h,*.java,*.pas;*.sql)",
    "ＷＥＢ(*.htm,*.html,*.jsp,*.js,*.vbs,*.css,*.xml,*.dtd)",
    "システム(*.bat,*.ini,*.inf)",
    "全てのファイル(*.*)",
};

// What the running dialog showed.
struct Seen {
    bool fileDialog = false;
    QString title;
    QStringList shownFilters;
    QString selectedFilter;
    QString defaultSuffix;
    bool panelInside = false;
    bool panelVisible = false;
    bool panelBelowTheRest = false;
    int codeAtStart = -1;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
};

// Looks at the dialog, picks the code, types the name and confirms (an empty
// name cancels).
void WorkTheDialog(Seen& seen, QWidget* panel, int code, const QString& name)
{
    WhenModalShows([&seen, panel, code, name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        seen.fileDialog = dialog != nullptr;
        if (!dialog) {
            modal->close();
            return;
        }
        seen.title = dialog->windowTitle();
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i) seen.shownFilters << types->itemText(i);
        seen.selectedFilter = dialog->selectedNameFilter();
        seen.defaultSuffix = dialog->defaultSuffix();
        seen.mode = dialog->acceptMode();
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen.panelInside = dialog->isAncestorOf(panel);
        seen.panelVisible = panel->isVisible();
        // Below every other control of the dialog.
        const int panelTop = panel->mapTo(dialog, QPoint(0, 0)).y();
        seen.panelBelowTheRest = true;
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            if (!child->isVisible() || child == panel || panel->isAncestorOf(child)) continue;
            if (!qobject_cast<QLineEdit*>(child) && !qobject_cast<QComboBox*>(child) &&
                !qobject_cast<QDialogButtonBox*>(child))
                continue;
            if (child->mapTo(dialog, QPoint(0, child->height())).y() > panelTop) seen.panelBelowTheRest = false;
        }
        auto* box = panel->findChild<QComboBox*>(QStringLiteral("CmbCode"));
        seen.codeAtStart = box ? box->currentIndex() : -1;
        if (box) box->setCurrentIndex(code);
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        // Typed: the name box has the focus, so the dialog leaves the text
        // as typed whatever its view selects on the way.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QApplication::setActiveWindow(dialog);
        edit->setFocus();
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();
    });
}

class PaneDialogTest : public WindowTest {};

TEST_F(PaneDialogTest, OpenRunsWithTheCodePanelBelowAndGivesItBack)
{
    TForm1& w = Start();
    w.resize(700, 400);
    w.show();
    folder.WriteFile(QStringLiteral("e.txt"), "\xa4\xa2\n");
    const QString path = folder.File(QStringLiteral("e.txt"));
    Seen seen;
    WorkTheDialog(seen, w.PnlCode, 0, path);
    w.BtnALoad->click();
    ASSERT_TRUE(seen.fileDialog);
    EXPECT_EQ(seen.title, QStringLiteral("ファイルを開く"));
    EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.shownFilters, kDescriptions);
    EXPECT_TRUE(seen.selectedFilter.startsWith(kDescriptions[0])) << seen.selectedFilter.toStdString();
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(seen.panelInside);
    EXPECT_TRUE(seen.panelVisible);
    EXPECT_TRUE(seen.panelBelowTheRest);
    EXPECT_EQ(seen.codeAtStart, 1);
    // The code chosen in the dialog was used, and the panel is home, hidden.
    EXPECT_EQ(w.LblAFile->text(), QStringLiteral("[EUC] e.txt"));
    EXPECT_EQ(w.PnlCode->parentWidget(), &w);
    EXPECT_FALSE(w.PnlCode->isVisible());

    // The next run starts at that file and code; cancelling changes nothing.
    Seen again;
    WorkTheDialog(again, w.PnlCode, 3, QString());
    w.BtnALoad->click();
    EXPECT_TRUE(again.panelInside);
    EXPECT_EQ(again.codeAtStart, 2);
    EXPECT_EQ(w.Session.A.Code, 2);
    EXPECT_EQ(w.PnlCode->parentWidget(), &w);
    EXPECT_FALSE(w.PnlCode->isVisible());
}

// A name typed without extension gets "txt"; an existing file is replaced
// without a question.
TEST_F(PaneDialogTest, SaveAddsTheExtensionAndReplacesWithoutAsking)
{
    TForm1& w = Start();
    w.resize(700, 400);
    w.show();
    w.MemoB->Lines().Assign(std::vector<std::string>{"\x82\xa0"});
    folder.WriteFile(QStringLiteral("out.txt"), "old");
    Seen seen;
    WorkTheDialog(seen, w.PnlCode, 3, folder.File(QStringLiteral("out")));
    w.BtnBSave->click();
    ASSERT_TRUE(seen.fileDialog);
    EXPECT_EQ(seen.title, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);
    EXPECT_FALSE(seen.confirmsOverwrite);
    EXPECT_EQ(seen.shownFilters, kDescriptions);
    EXPECT_TRUE(seen.panelInside);
    EXPECT_TRUE(seen.panelVisible);
    EXPECT_TRUE(seen.panelBelowTheRest);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(folder.ReadFile(QStringLiteral("out.txt")), "\xe3\x81\x82\n");
    EXPECT_EQ(w.LblBFile->text(), QStringLiteral("[UTF8] out.txt"));
    EXPECT_EQ(w.PnlCode->parentWidget(), &w);
    EXPECT_FALSE(w.PnlCode->isVisible());
}

// The detail view shows each file's size, type and date in full and the
// sidebar its entries, in a folder of the names a user has.
TEST_F(PaneDialogTest, TheDialogsColumnsAreNotCut)
{
    TForm1& w = Start();
    w.resize(600, 400);
    w.show();
    folder.WriteFile(QStringLiteral("a_euc_lf_with_a_rather_long_name.txt"), std::string(1234567, 'x'));
    folder.WriteFile(QStringLiteral("box.txt"), std::string(124, 'x'));
    struct Fit {
        bool ran = false;
        std::vector<std::pair<int, int>> columns;  // shown width, contents' width
        int columnsWidth = 0;
        int viewWidth = 0;
        int sidebar = 0;
        int sidebarNeeds = 0;
    } fit;
    WhenModalShows([&fit](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        auto* sidebar = dialog ? dialog->findChild<QListView*>(QStringLiteral("sidebar")) : nullptr;
        if (!view || !sidebar) {
            modal->close();
            return;
        }
        // The folder is read in the background.
        if (!QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 5000)) {
            dialog->reject();
            return;
        }
        QTest::qWait(50);
        fit.ran = true;
        const QAbstractItemView* items = view;
        QHeaderView* header = view->header();
        for (int column = 0; column < header->count(); ++column)
            fit.columns.emplace_back(header->sectionSize(column), items->sizeHintForColumn(column));
        fit.columnsWidth = header->length();
        fit.viewWidth = view->viewport()->width();
        const QAbstractItemView* entries = sidebar;
        fit.sidebar = sidebar->viewport()->width();
        fit.sidebarNeeds = entries->sizeHintForColumn(0);
        dialog->reject();
    });
    // The dialog starts at the pane's last file, in the test's folder.
    w.Session.A.Path = QFile::encodeName(folder.File(QStringLiteral("box.txt"))).toStdString();
    w.BtnALoad->click();
    ASSERT_TRUE(fit.ran);
    ASSERT_EQ(fit.columns.size(), 4u);
    for (std::size_t i = 0; i < fit.columns.size(); ++i)
        EXPECT_GE(fit.columns[i].first, fit.columns[i].second) << "column " << i;
    EXPECT_LE(fit.columnsWidth, fit.viewWidth);
    EXPECT_GE(fit.sidebar, fit.sidebarNeeds);
}

}  // namespace
