// The message boxes and the one-line input dialog of every window. Windows
// call only these functions, so a test can put a scripted backend in place of
// the real boxes and see each text, caption and kind.
#pragma once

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
    static bool WarningYesNo(const QString& text);
    // True when the user answers OK.
    static bool InformationOkCancel(const QString& text);
    static void ErrorOk(const QString& text);
    static void ApplicationError(const QString& text);
    // True with the edited text in value when the user presses OK; value is
    // left alone on Cancel.
    static bool InputQuery(const QString& caption, const QString& prompt, QString& value);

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
    static DialogReply Run(DialogKind kind, const QString& text, const QString& caption = QString(),
                           const QString& value = QString());
};

}  // namespace tovali
