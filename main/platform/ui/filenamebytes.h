// File names as the file dialogs show them and hand them back. A name is its
// bytes, which need not be UTF-8 (a Shift_JIS name from an archive made on
// another system, a stray byte); Qt knows names only as text decoded from
// UTF-8, which such a name does not survive, so the dialogs show it in a
// readable form of its own and turn that form back into its bytes here.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

#include <QString>

namespace tovali {

bool IsUtf8(const std::string& bytes);

// A name's readable form: UTF-8 as it is; a name that is Shift_JIS through
// and through in Shift_JIS; any other with each byte that belongs to no
// UTF-8 character written as "\xHH".
QString ReadableName(const std::string& name);

// The readable form of every part of a path, the '/' kept.
QString ReadablePath(const std::string& path);

// The files of one folder whose names are not UTF-8, which Qt's dialog
// cannot list, each with the form it is shown in. That form is unique in
// the folder: where it would be the name of another file, the "\xHH" form
// stands instead.
class ByteNamedFiles {
public:
    struct Entry {
        std::string name;  // the bytes
        QString shown;
        off_t size = 0;
        std::time_t modified = 0;
    };

    // Lists folder (its bytes, without a closing '/'); anything but regular
    // files, links to them included, is left out, and so are hidden files
    // unless asked for.
    void Read(const std::string& folder, bool hidden);
    void Clear();

    const std::string& Folder() const { return folder_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    // The entry shown as name, or null.
    const Entry* Find(const QString& name) const;

private:
    std::string folder_;
    std::vector<Entry> entries_;
};

// The bytes of a path the dialog names as text (absolute): a name shown for
// a file of the folder listed is that file's bytes; any other text is the
// path it spells. The one way from a dialog's choice to a file.
std::string ChosenPathBytes(const ByteNamedFiles& files, const QString& path);

}  // namespace tovali
