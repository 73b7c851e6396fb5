/*
 * KeepDefault writes the same list value under Default Applications and under a marking group.
 * ForgetKeptDefaults later removes each default that still matches its marked copy, then the
 * marking group. Both load the whole file, edit it as a KeyFile and save it whole.
 */
#include "platform/desktop/mimedefaults.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/desktop/keyfile.h"
#include "platform/desktop/userfolders.h"
#include "platform/text/filereplace.h"
#include "platform/text/pathparts.h"
#include "platform/text/wholefile.h"

namespace tovali::desktop {
namespace {

constexpr std::string_view kDefaults = "Default Applications";
// Which defaults are ours: the types and the values written. A group of its
// own, which the desktop ignores and keeps when it rewrites the file.
constexpr std::string_view kKept = "X-TovaliDiff Kept Defaults";

KeyFile Load(const std::string& file)
{
    // A missing or unreadable file loads as an empty one, so the first KeepDefault creates it.
    const std::optional<std::string> text = ReadOwnFileText(file);
    return KeyFile::Parse(text ? *text : std::string());
}

bool Save(const std::string& file, const KeyFile& list)
{
    std::error_code ignored;
    std::filesystem::create_directories(FolderPart(file), ignored);
    return ReplaceFile(file, list.Text(), {});
}

}  // namespace

std::string UserMimeAppsList()
{
    const std::string config = GetConfigDir();
    return config.empty() ? std::string() : config + "/mimeapps.list";
}

bool KeepDefault(const std::string& listFile, const std::string& type, const std::string& id)
{
    KeyFile list = Load(listFile);
    // Any default already named for the type, recorded here or chosen by the user, is left alone
    // and counts as success.
    if (list.Raw(kDefaults, type)) return true;
    const std::string value = ListValue({id});
    list.SetRaw(kDefaults, type, value);
    list.SetRaw(kKept, type, value);
    return Save(listFile, list);
}

void ForgetKeptDefaults(const std::string& listFile)
{
    KeyFile list = Load(listFile);
    if (!list.HasGroup(kKept)) return;
    for (const std::string& type : list.Keys(kKept)) {
        // Raw values are compared as written, so a default changed since, even to the same
        // application spelled differently, is kept.
        if (list.Raw(kDefaults, type) == list.Raw(kKept, type)) list.Remove(kDefaults, type);
    }
    list.RemoveGroup(kKept);
    // Keys is also empty when the group is missing; RemoveGroup then removes nothing.
    if (list.Keys(kDefaults).empty()) list.RemoveGroup(kDefaults);
    // Empty ignores headers and blank lines, so a file holding only those is deleted; unlink's
    // result is not checked.
    if (list.Empty())
        ::unlink(listFile.c_str());
    else
        Save(listFile, list);
}

void RemoveEmptyMimeCache(const std::string& folder)
{
    const std::string cache = folder + "mimeinfo.cache";
    const std::optional<std::string> text = ReadOwnFileText(cache);
    if (text && KeyFile::Parse(*text).Empty()) ::unlink(cache.c_str());
}

}  // namespace tovali::desktop
