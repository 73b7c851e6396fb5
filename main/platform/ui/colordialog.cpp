/*
 * Runs the colour dialog through a replaceable backend. Execute passes the start colour and the
 * opener's window to that backend, and copies the result into Color only when the backend reports
 * a choice.
 */
#include "platform/ui/colordialog.h"

#include <QColorDialog>

#include "platform/ui/dialogowner.h"

namespace tovali {

namespace {

class QtColorDialogBackend : public ColorDialogBackend {
public:
    bool Run(const QColor& start, QWidget* parent, QColor& chosen) override
    {
        // Qt's own dialog, as the file dialogs use theirs, so it looks the
        // same on every desktop.
        QColorDialog dialog(start, parent);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        StandAboveOwner(dialog);
        if (dialog.exec() != QDialog::Accepted) return false;
        chosen = dialog.selectedColor();
        // A dialog accepted with an invalid colour counts as no choice.
        return chosen.isValid();
    }
};

QtColorDialogBackend g_qtBackend;
ColorDialogBackend* g_backend = &g_qtBackend;

}  // namespace

bool ColorDialog::Execute()
{
    QColor chosen;
    if (!g_backend->Run(Color, DialogOwner(parent()), chosen)) return false;
    Color = chosen;
    return true;
}

ColorDialogBackend* ColorDialog::SetBackend(ColorDialogBackend* backend)
{
    // The built-in backend is returned as nullptr, so handing the result back to SetBackend
    // restores whatever was in place.
    ColorDialogBackend* previous = g_backend == &g_qtBackend ? nullptr : g_backend;
    g_backend = backend ? backend : &g_qtBackend;
    return previous;
}

}  // namespace tovali
