#include "platform/ui/dialogs.h"

#include <cstdio>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/application.h"
#include "platform/ui/dialogowner.h"

namespace tovali {

namespace {

QWidget* DialogParent() { return DialogOwner(); }

// What a title bar needs beside its caption: the window's icon and the
// window manager's close, minimise and maximise buttons, with their margins.
constexpr int kTitleBarExtras = 132;

// A box sized to a short text ("終了しました") would be narrower than its
// caption, and the window manager cuts the caption to nothing or "To…Diff":
// a spacer across the box's grid keeps it at least as wide as the title bar.
void KeepCaptionWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

DialogButton RunMessageBox(const DialogRequest& request)
{
    QMessageBox box(DialogParent());
    StandAboveOwner(box);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    switch (request.kind) {
    case DialogKind::Warning:
        box.setIcon(QMessageBox::Warning);
        first = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        second = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        break;
    case DialogKind::Information:
        box.setIcon(QMessageBox::Information);
        first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        second = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        break;
    case DialogKind::Error:
    case DialogKind::ApplicationError:
        box.setIcon(QMessageBox::Critical);
        first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    default: first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
    }
    box.setDefaultButton(first);
    if (second) box.setEscapeButton(second);
    KeepCaptionWhole(box);
    box.exec();
    const bool firstChosen = box.clickedButton() == first;
    switch (request.kind) {
    case DialogKind::Warning: return firstChosen ? DialogButton::Yes : DialogButton::No;
    case DialogKind::Information: return firstChosen ? DialogButton::Ok : DialogButton::Cancel;
    default: return DialogButton::Ok;
    }
}

DialogReply RunInputDialog(const DialogRequest& request)
{
    QInputDialog dialog(DialogParent());
    StandAboveOwner(dialog);
    dialog.setWindowTitle(request.caption);
    dialog.setLabelText(request.text);
    dialog.setTextValue(request.value);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    if (dialog.exec() != QDialog::Accepted) return {DialogButton::Cancel, QString()};
    return {DialogButton::Ok, dialog.textValue()};
}

class QtDialogBackend : public DialogBackend {
public:
    DialogReply Show(const DialogRequest& request) override
    {
        if (request.kind == DialogKind::Input) return RunInputDialog(request);
        return {RunMessageBox(request), QString()};
    }
};

QtDialogBackend g_qtBackend;
DialogBackend* g_backend = &g_qtBackend;
bool g_unattended = false;

// The answer of a box closed without a choice.
DialogReply ClosedBox(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return {DialogButton::No, QString()};
    case DialogKind::Information:
    case DialogKind::Input: return {DialogButton::Cancel, QString()};
    default: return {DialogButton::Ok, QString()};
    }
}

DialogReply Report(const DialogRequest& request)
{
    const QByteArray line = (request.caption + QStringLiteral(": ") + request.text + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    return ClosedBox(request.kind);
}

}  // namespace

QString Dialogs::CaptionFor(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QStringLiteral("警告");
    case DialogKind::Information: return QStringLiteral("情報");
    case DialogKind::Error: return QStringLiteral("エラー");
    default: return Application::Title();
    }
}

DialogReply Dialogs::Run(DialogKind kind, const QString& text, const QString& caption, const QString& value)
{
    DialogRequest request;
    request.kind = kind;
    request.caption = caption.isNull() ? CaptionFor(kind) : caption;
    request.text = text;
    request.value = value;
    if (g_unattended) return Report(request);
    return g_backend->Show(request);
}

void Dialogs::Message(const QString& text) { Run(DialogKind::Message, text); }

bool Dialogs::WarningYesNo(const QString& text) { return Run(DialogKind::Warning, text).button == DialogButton::Yes; }

bool Dialogs::InformationOkCancel(const QString& text)
{
    return Run(DialogKind::Information, text).button == DialogButton::Ok;
}

void Dialogs::ErrorOk(const QString& text) { Run(DialogKind::Error, text); }

void Dialogs::ApplicationError(const QString& text) { Run(DialogKind::ApplicationError, text); }

bool Dialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    const DialogReply reply = Run(DialogKind::Input, prompt, caption, value);
    if (reply.button != DialogButton::Ok) return false;
    value = reply.value;
    return true;
}

void Dialogs::SetUnattended(bool on) { g_unattended = on; }

bool Dialogs::Unattended() { return g_unattended; }

DialogBackend* Dialogs::SetBackend(DialogBackend* backend)
{
    DialogBackend* previous = g_backend == &g_qtBackend ? nullptr : g_backend;
    g_backend = backend ? backend : &g_qtBackend;
    return previous;
}

}  // namespace tovali
