// The window a dialog belongs to, and keeping the dialog above it.
#pragma once

class QDialog;
class QObject;
class QWidget;

namespace tovali {

// The window of the object that opens the dialog when that is a widget,
// else the active window (may be null).
QWidget* DialogOwner(const QObject* opener = nullptr);

// A dialog stands above the window that opened it. An owner that stays on
// top (the settings window) would otherwise cover the dialog it started, as
// a window manager keeps staying-on-top windows above every ordinary one.
void StandAboveOwner(QDialog& dialog);

}  // namespace tovali
