#include "platform/ui/filenamebytes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include <QFile>

#include "platform/text/pathparts.h"
#include "platform/ui/sjisqstring.h"

namespace tovali {

namespace {

// The longest UTF-8 character, in bytes.
constexpr std::size_t kLongestUtf8 = 4;

std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

// Shift_JIS that reads as text: every byte pair a character of the code
// page, nothing given back in its place, and nothing that shows as no
// character (a control, the private characters the single bytes 80, A0 and
// FD-FF decode to).
bool IsReadableSjis(const std::string& name)
{
    const QString text = SjisToQString(name);
    bool substituted = false;
    if (QStringToSjis(text, &substituted) != name || substituted) return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() && c.category() != QChar::Other_PrivateUse; });
}

// The length of the UTF-8 character that bytes start with; 0 for none.
std::size_t Utf8CharacterLength(std::string_view bytes)
{
    for (std::size_t length = 1; length <= kLongestUtf8 && length <= bytes.size(); ++length)
        if (IsUtf8(std::string(bytes.substr(0, length)))) return length;
    return 0;
}

// The UTF-8 characters of name as they are, each other byte as "\xHH": an
// escaped form tells every name from every other.
QString EscapedName(const std::string& name)
{
    QString shown;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = Utf8CharacterLength(std::string_view(name).substr(at));
        if (length > 0) {
            shown += QString::fromUtf8(name.data() + at, static_cast<qsizetype>(length));
            at += length;
        } else {
            const auto byte = static_cast<unsigned char>(name[at++]);
            shown += QStringLiteral("\\x") + QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
    }
    return shown;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

bool IsUtf8(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString() == bytes;
}

QString ReadableName(const std::string& name)
{
    if (IsUtf8(name)) return QString::fromStdString(name);
    if (IsReadableSjis(name)) return SjisToQString(name);
    return EscapedName(name);
}

QString ReadablePath(const std::string& path)
{
    QString shown;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
        shown += ReadableName(path.substr(start, slash - start)) + QLatin1Char('/');
    return shown + ReadableName(path.substr(start));
}

void ByteNamedFiles::Read(const std::string& folder, bool hidden)
{
    Clear();
    folder_ = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (IsUtf8(name) || (!hidden && name[0] == '.')) continue;
        struct stat st {};
        if (::stat((folder_ + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        entries_.push_back({name, ReadableName(name), st.st_size, st.st_mtime});
    }
    ::closedir(dir);
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.shown.localeAwareCompare(b.shown) < 0; });
    // A readable form that names another file, or that another name has
    // taken already, gives way to the escaped one.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        const bool taken = std::any_of(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                                       [&entry](const Entry& e) { return e.shown == entry.shown; });
        if (taken || Exists(folder_ + ToBytes(entry.shown))) entry.shown = EscapedName(entry.name);
    }
}

void ByteNamedFiles::Clear()
{
    folder_.clear();
    entries_.clear();
}

const ByteNamedFiles::Entry* ByteNamedFiles::Find(const QString& name) const
{
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&name](const Entry& e) { return e.shown == name; });
    return found == entries_.end() ? nullptr : &*found;
}

std::string ChosenPathBytes(const ByteNamedFiles& files, const QString& path)
{
    const std::string bytes = ToBytes(path);
    if (files.Folder().empty() || FolderPart(bytes) != files.Folder()) return bytes;
    const ByteNamedFiles::Entry* entry = files.Find(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    return entry ? files.Folder() + entry->name : bytes;
}

}  // namespace tovali
