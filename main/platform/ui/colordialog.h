// The colour dialog of the settings window. It starts at a given colour and
// says whether the user chose one, and which. Windows run it only through
// Execute, so a test can answer it with a scripted backend instead of the
// real dialog.
#pragma once

#include <QColor>
#include <QObject>

class QWidget;

namespace tovali {

class ColorDialogBackend {
public:
    virtual ~ColorDialogBackend() = default;
    // True with the chosen colour in chosen when the user confirmed one.
    virtual bool Run(const QColor& start, QWidget* parent, QColor& chosen) = 0;
};

class ColorDialog : public QObject {
    Q_OBJECT

public:
    explicit ColorDialog(QObject* parent = nullptr) : QObject(parent) {}

    QColor Color;  // set before a run; the chosen colour after a confirmed one

    // True when the user chose a colour; a cancelled dialog leaves Color alone.
    bool Execute();

    // Installs a backend (nullptr: the real dialog again) and returns the one
    // it replaces. The caller keeps ownership.
    static ColorDialogBackend* SetBackend(ColorDialogBackend* backend);
};

}  // namespace tovali
