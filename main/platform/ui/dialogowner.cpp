/*
 * Finds a dialog's owner window and copies that window's stay-on-top flag to the dialog.
 */
#include "platform/ui/dialogowner.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace tovali {

QWidget* DialogOwner(const QObject* opener)
{
    // Climbs the parent chain, so a non-widget opener owned by a widget still finds that widget's
    // window.
    for (const QObject* o = opener; o; o = o->parent())
        if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
    return QApplication::activeWindow();
}

void StandAboveOwner(QDialog& dialog)
{
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace tovali
