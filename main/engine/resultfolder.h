// Emptying the folder of the batch result files when the program starts.
#pragma once

#include <string>

namespace tovali::fileio {

// Takes every result file (a visible plain file, or a link to one, whose
// name holds ".ret" in any letter case, as the pattern "*.ret*" finds it)
// out of Folder (ending in '/') before it returns, so
// that no result file written afterwards is ever among them, and deletes
// them on a thread of its own: on a disk that discards freed blocks each
// deletion waits for the device, and a thousand of them held the window's
// start for seconds. They are moved into a hidden folder of Folder's, which
// goes with them; one left by a start that ended before it was emptied goes
// at the next start. Hidden files, subfolders and other files stay, and so
// does a file that cannot be moved or deleted; nothing is reported.
void ClearResultFolder(const std::string& Folder);

// Waits until every deletion handed to the thread is done: for tests, and
// for the benchmark that times a start.
void WaitForResultFolderCleared();

}  // namespace tovali::fileio
