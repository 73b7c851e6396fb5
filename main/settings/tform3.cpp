// The about window's handlers: closing, Escape and the two address fields.
#include "settings/tform3.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// The field's text as the browser gets it: as it stands, not checked.
void OpenAddress(const QObject* Sender)
{
    if (const auto* field = qobject_cast<const QLineEdit*>(Sender)) QDesktopServices::openUrl(QUrl(field->text()));
}

}  // namespace

TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    createControls();
    connectEvents();
}

TForm3::~TForm3() = default;

void TForm3::connectEvents()
{
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    for (QObject* watched :
         {static_cast<QObject*>(Button1), static_cast<QObject*>(EditTVQ), static_cast<QObject*>(EditCorvand)})
        watched->installEventFilter(this);
}

// Button1 gets its keys here before its own handling; the address fields
// their double clicks.
bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Button1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(Button1, key->key(), key->modifiers());
        // A key that closed the window goes no further.
        return isHidden();
    }
    if (event->type() == QEvent::MouseButtonDblClick && (watched == EditTVQ || watched == EditCorvand)) {
        if (watched == EditTVQ)
            EditTVQDblClick(EditTVQ);
        else
            EditCorvandDblClick(EditCorvand);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Keys that a control left unhandled arrive here too; only those typed while
// the window itself has the focus are the window's.
void TForm3::keyPressEvent(QKeyEvent* event)
{
    QWidget* focus = focusWidget();
    if (!focus || focus == this) FormKeyDown(this, event->key(), event->modifiers());
}

void TForm3::Button1Click(QObject*) { close(); }

void TForm3::FormKeyDown(QObject*, int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Escape && Shift == Qt::NoModifier) hide();
}

void TForm3::EditTVQDblClick(QObject* Sender) { OpenAddress(Sender); }

void TForm3::EditCorvandDblClick(QObject* Sender) { OpenAddress(Sender); }
