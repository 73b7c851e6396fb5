// Keeping the desktop's default application of a type while entries of ours
// that are offered for it come and go. A desktop that finds no default chosen
// for a type takes the first application associated with it, and the user's
// own applications folder is searched first: an entry put there would become
// the default of every type it lists, and of their subtypes. So the default
// it had is written down as chosen before such an entry appears, and taken
// back once the entries go.
#pragma once

#include <string>

namespace tovali::desktop {

// The user's mimeapps.list, where the user's choices of default stand:
// GetConfigDir() + "/mimeapps.list"; empty when there is no home.
std::string UserMimeAppsList();

// Records in listFile that id is the default application of type, unless
// the file names a default for the type already; the record is marked as
// ours. The file and its folder are made when missing. False when the file
// could not be written.
bool KeepDefault(const std::string& listFile, const std::string& type, const std::string& id);

// Takes back every default KeepDefault recorded in listFile that still
// stands as it was written (a default the user chose since stays), and the
// marks. A file left with nothing in it goes.
void ForgetKeptDefaults(const std::string& listFile);

// A mimeinfo.cache in folder (with its trailing '/') that lists no type,
// which the cache tool leaves once the last entry of the folder is gone, is
// removed.
void RemoveEmptyMimeCache(const std::string& folder);

}  // namespace tovali::desktop
