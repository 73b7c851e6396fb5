// A dialog opened from a window that stays on top (the settings window)
// stands above that window instead of behind it.
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

#include <gtest/gtest.h>

#include "platform/ui/colordialog.h"
#include "platform/ui/filedialogs.h"
#include "support/modal_helpers.h"

using tovali::test::WhenModalShows;

namespace {

class OpenDialogOf : public tovali::FileDialog {
public:
    explicit OpenDialogOf(QObject* parent) : FileDialog(tovali::FileDialogKind::Open, parent) {}
};

struct Seen {
    QWidget* owner = nullptr;
    bool onTop = false;
};

void LookAndClose(Seen& seen)
{
    WhenModalShows([&seen](QWidget* modal) {
        seen.owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
        seen.onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        static_cast<QDialog*>(modal)->reject();
    });
}

TEST(DialogOwnerTest, DialogsStandAboveTheWindowThatOpensThem)
{
    for (bool ownerOnTop : {true, false}) {
        QDialog owner(nullptr, ownerOnTop ? Qt::Tool | Qt::WindowStaysOnTopHint : Qt::Window);
        owner.show();
        // Another window is the active one: the dialog still belongs to its opener.
        QDialog other;
        other.show();
        other.activateWindow();

        auto* colours = new tovali::ColorDialog(&owner);
        Seen colour;
        LookAndClose(colour);
        colours->Execute();
        EXPECT_EQ(colour.owner, &owner);
        EXPECT_EQ(colour.onTop, ownerOnTop);

        auto* files = new OpenDialogOf(&owner);
        Seen file;
        LookAndClose(file);
        files->Execute();
        EXPECT_EQ(file.owner, &owner);
        EXPECT_EQ(file.onTop, ownerOnTop);
    }
}

}  // namespace
