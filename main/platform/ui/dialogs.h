// The message boxes and the one-line input dialog of every window. Windows
// call only these functions, so a test can put a scripted backend in place of
// the real boxes and see each text, caption and kind.
#pragma once

#include <chrono>

#include <QString>

namespace tovali {

enum class DialogKind {
    Message,           // plain message box, OK, captioned with the application title
    Warning,           // warning box, Yes and No
    Information,       // information box, OK and Cancel
    Error,             // error box, OK, captioned "エラー"
    ApplicationError,  // the application's box for an error that left a handler
    Input,             // one-line input dialog, OK and Cancel
};

enum class DialogButton {
    Ok,
    Cancel,
    Yes,
    No
};

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString caption;
    QString text;   // the message, or the input dialog's prompt
    QString value;  // the input dialog's initial text
    // A message about a state that may pass while it is shown: it goes when
    // WithdrawPassing is called.
    bool passing = false;
    // A question not answered in this time is closed as a closed box is
    // answered; zero waits for the user however long.
    std::chrono::seconds giveUpAfter{0};
};

struct DialogReply {
    DialogButton button = DialogButton::Ok;
    QString value;  // the input dialog's text when confirmed
};

// Shows one request and answers it. The real backend runs modal Qt boxes.
class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual DialogReply Show(const DialogRequest& request) = 0;
};

// The file dialogs have their own hook beside this one, so a test can script
// message boxes and file choices independently.
class Dialogs {
public:
    static void Message(const QString& text);
    // True when the user answers Yes.
    static bool WarningYesNo(const QString& text, std::chrono::seconds giveUpAfter = std::chrono::seconds(0));
    // True when the user answers OK.
    static bool InformationOkCancel(const QString& text);
    static void ErrorOk(const QString& text);
    static void ApplicationError(const QString& text);
    // True with the edited text in value when the user presses OK; value is
    // left alone on Cancel.
    static bool InputQuery(const QString& caption, const QString& prompt, QString& value);

    // A plain message about what the windows show now (a comparison's
    // outcome): it goes, as if OK had been pressed, when that changes.
    static void PassingMessage(const QString& text);
    static void WithdrawPassing();

    // While one lives, the boxes that only tell (message, error, application
    // error) are kept and shown once control is back in the event loop, so
    // that nothing waits for the user meanwhile (another program waiting for
    // an answer); questions are still asked at once.
    class Later {
    public:
        Later();
        ~Later();
        Later(const Later&) = delete;
        Later& operator=(const Later&) = delete;
    };

    // Installs a backend (nullptr: the real boxes again) and returns the one
    // it replaces. The caller keeps ownership.
    static DialogBackend* SetBackend(DialogBackend* backend);

    // While on, no box is shown and nothing waits for a user: each request's
    // caption and text go to the error output and it is answered as a closed
    // box is (OK for a message, No, Cancel). For a run without a user, which
    // must end by itself.
    static void SetUnattended(bool on);
    static bool Unattended();

    // The captions of the boxes that have fixed ones.
    static QString CaptionFor(DialogKind kind);

private:
    static DialogReply Run(DialogRequest request);
    static DialogReply Run(DialogKind kind, const QString& text, const QString& caption = QString(),
                           const QString& value = QString());
};

}  // namespace tovali
