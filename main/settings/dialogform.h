// What the settings and about windows share as forms: a fixed client area in
// the form's face, placed in the middle of the screen.
#pragma once

#include <QSize>
#include <QString>

class QDialog;

namespace tovali {

// Names and captions the form, gives it the face its control places are
// measured for, fixes its client size and centres it on the primary screen.
void SetUpDialogForm(QDialog* form, const char* name, const QString& caption, QSize client);

}  // namespace tovali
