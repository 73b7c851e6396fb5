#include "settings/dialogform.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace tovali {

namespace {

// The forms' face at the size their places are measured for; a substitute
// stands in where it is missing.
const char* const kFormFace = "ＭＳ Ｐゴシック";
constexpr int kFormFacePixels = 12;

}  // namespace

void SetUpDialogForm(QDialog* form, const char* name, const QString& caption, QSize client)
{
    form->setObjectName(QString::fromLatin1(name));
    form->setWindowTitle(caption);
    QFont face(QString::fromUtf8(kFormFace));
    face.setPixelSize(kFormFacePixels);
    form->setFont(face);
    form->setFixedSize(client);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->geometry().center() - form->rect().center());
}

}  // namespace tovali
