/*
 * Sets up a fixed-size dialog in the form face and centres it.
 */
#include "settings/dialogform.h"

#include <QDialog>

#include "platform/ui/formparts.h"

namespace tovali {

namespace {

constexpr int kFormFacePixels = 12;

}  // namespace

void SetUpDialogForm(QDialog* form, const char* name, const QString& caption, QSize client)
{
    form->setObjectName(QString::fromLatin1(name));
    form->setWindowTitle(caption);
    form->setFont(FormFace(kFormFacePixels));
    form->setFixedSize(client);
    // Last, so that the centring uses the fixed size.
    CentreOnScreen(form);
}

}  // namespace tovali
