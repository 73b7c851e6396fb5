/*
 * Routes every box through Run, which takes one of three paths. In unattended mode the request is
 * written to stderr and answered as a closed box. While a Later lives, boxes that only tell are
 * queued and answered at once as closed. Otherwise the installed backend shows the box. The Qt
 * backend builds a QMessageBox or QInputDialog above its owner and maps the clicked button back to
 * a DialogButton, while passing boxes stay listed in g_passing during their modal loop.
 */
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/dialogowner.h"

namespace tovali {

namespace {

QWidget* DialogParent() { return DialogOwner(); }

// The passing messages shown now, innermost last.
std::vector<QMessageBox*> g_passing;
// Boxes kept while a Dialogs::Later lives, and how many live.
int g_laterDepth = 0;
// Requests held back, in order; the outermost Later's destructor moves them out.
std::vector<DialogRequest> g_later;

// These kinds return an answer the caller acts on, so Later never holds them back: a held box can
// only be answered as if it were closed.
bool IsQuestion(DialogKind kind)
{
    return kind == DialogKind::Warning || kind == DialogKind::Information || kind == DialogKind::Input;
}

// A passing box is listed while it is up, so that it can be withdrawn.
class PassingEntry {
public:
    // A box that is not passing is never listed, and the destructor then does nothing.
    PassingEntry(QMessageBox& box, bool passing) : box_(passing ? &box : nullptr)
    {
        if (box_) g_passing.push_back(box_);
    }
    ~PassingEntry()
    {
        // This runs when RunMessageBox returns after exec, so WithdrawPassing never reaches a box
        // that is already gone.
        if (box_) g_passing.erase(std::remove(g_passing.begin(), g_passing.end(), box_), g_passing.end());
    }
    PassingEntry(const PassingEntry&) = delete;
    PassingEntry& operator=(const PassingEntry&) = delete;

private:
    QMessageBox* box_;
};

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
    // Example: a caption 100 pixels wide gives a spacer of 232 pixels, the caption plus
    // kTitleBarExtras.
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    // The spacer goes in a new last row spanning every column, so it widens the grid without
    // moving the box's own items.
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
    // The first button is the default, and the second, where there is one, answers Escape, so
    // Escape on a warning means No.
    box.setDefaultButton(first);
    if (second) box.setEscapeButton(second);
    KeepCaptionWhole(box);
    const PassingEntry entry(box, request.passing);
    // Closed unanswered: the box's escape answer.
    if (request.giveUpAfter.count() > 0)
        QTimer::singleShot(std::chrono::milliseconds(request.giveUpAfter), &box, [&box] { box.done(0); });
    box.exec();
    // A box closed without its first button clicked (by the timer, by WithdrawPassing or by
    // Escape) gives No for Warning and Cancel for Information; the other kinds always answer Ok.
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
    // A cancelled input dialog gives an empty value, and InputQuery then leaves the caller's text
    // alone.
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
// Run checks this before anything else, so it overrides both Later and the installed backend.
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
    // Example: caption "警告" and text "x" write "警告: x" and a newline, as UTF-8.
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

DialogReply Dialogs::Run(DialogRequest request)
{
    if (g_unattended) return Report(request);
    if (g_laterDepth > 0 && !IsQuestion(request.kind)) {
        // The request is moved into the queue, so the closed-box answer is read from the queued
        // copy.
        g_later.push_back(std::move(request));
        return ClosedBox(g_later.back().kind);
    }
    return g_backend->Show(request);
}

DialogReply Dialogs::Run(DialogKind kind, const QString& text, const QString& caption, const QString& value)
{
    DialogRequest request;
    request.kind = kind;
    // Only a null caption gets the kind's default; an empty but non-null caption stays empty.
    request.caption = caption.isNull() ? CaptionFor(kind) : caption;
    request.text = text;
    request.value = value;
    return Run(std::move(request));
}

void Dialogs::Message(const QString& text) { Run(DialogKind::Message, text); }

bool Dialogs::WarningYesNo(const QString& text, std::chrono::seconds giveUpAfter)
{
    DialogRequest request;
    request.kind = DialogKind::Warning;
    request.caption = CaptionFor(request.kind);
    request.text = text;
    request.giveUpAfter = giveUpAfter;
    return Run(std::move(request)).button == DialogButton::Yes;
}

void Dialogs::PassingMessage(const QString& text)
{
    DialogRequest request;
    // request.kind is still Message here, so the caption is the application title.
    request.caption = CaptionFor(request.kind);
    request.text = text;
    request.passing = true;
    Run(std::move(request));
}

void Dialogs::WithdrawPassing()
{
    // A box closed here leaves its own loop only once this returns.
    for (QMessageBox* box : std::vector<QMessageBox*>(g_passing)) box->done(0);
}

Dialogs::Later::Later() { ++g_laterDepth; }

Dialogs::Later::~Later()
{
    // Only the outermost Later releases the queue; nested ones just count down.
    if (--g_laterDepth > 0 || g_later.empty()) return;
    // The queue is moved into the lambda and replayed from the event loop. g_laterDepth is zero by
    // then, so each Run shows its box instead of queuing again, unless a new Later is alive.
    QTimer::singleShot(0, qApp, [held = std::move(g_later)] {
        for (const DialogRequest& request : held) Run(request);
    });
    g_later.clear();
}

bool Dialogs::InformationOkCancel(const QString& text)
{
    return Run(DialogKind::Information, text).button == DialogButton::Ok;
}

void Dialogs::ErrorOk(const QString& text) { Run(DialogKind::Error, text); }

void Dialogs::ApplicationError(const QString& text) { Run(DialogKind::ApplicationError, text); }

bool Dialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    const DialogReply reply = Run(DialogKind::Input, prompt, caption, value);
    // Any reply other than Ok, such as Cancel or an unattended run, leaves value unchanged.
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
