// Replacing a file's contents as a whole: the new bytes go to a temporary
// file beside the target, which takes the target's place only once every
// byte is on disk, so the target holds either its old contents or all of the
// new ones.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/filerewrite.h"

namespace tovali {

struct FileReplaceOptions {
    // An existing file that may not be written (MayWrite) is refused rather
    // than replaced: replacing its folder entry would get round its
    // protection.
    bool refuseUnwritable = false;
    // Where no new file can take the old one's place (a folder that takes no
    // new file by the rule of MayWrite, an owner that cannot be kept), or
    // should not (a file with other names, hard links, which would go on
    // naming the old contents), the old file is rewritten where it stands,
    // room for the new bytes reserved first. Without this such a folder
    // refuses, a file whose owner cannot be kept becomes the writer's, and
    // the other names of a file keep its old contents.
    bool rewriteInPlace = false;
    // A symbolic link at the path is replaced by the new file instead of
    // followed: for the program's own files, which nobody links on purpose,
    // so that a link put in their place never has the program write over the
    // file it leads to.
    bool replaceLinks = false;
    // The temporary file is named target + ".tmp..." so that whatever finds
    // the target by a name pattern finds a leftover as well; otherwise it is
    // a hidden file.
    bool visibleTemporary = false;
    // The new bytes are synced to disk before they take the old file's
    // place, so that a crash or a power loss leaves either file whole. A
    // file that lives only until the program's next start (which empties its
    // folder) needs no such care: without the sync it is still never seen
    // half written, only not kept through a crash, and writing it costs no
    // wait for the disk.
    bool sync = true;
    // The mode the replaced file ends with. By default an existing file keeps
    // its own and a new one gets 0666 less the umask.
    std::optional<mode_t> mode;
};

struct FileReplaceResult {
    enum class Step {
        Done,     // the file holds the new bytes
        Prepare,  // nothing was written: the target or its folder refused
        Write,    // writing the bytes failed, for want of room among other
                  // causes; the target is untouched, unless it was written
                  // where it stands and a write after the reservation of its
                  // room failed
        Rename,   // the complete new file could not take the target's place
    };

    Step step = Step::Done;
    int error = 0;       // the system's error number; 0 when done, or when
                         // the refusal is a rule of this unit's
    std::string reason;  // what went wrong, in words; empty when done

    bool ok() const { return step == Step::Done; }
};

// Puts bytes into path. A symbolic link is followed, so the file it leads to
// gets the bytes and the link stays, unless links are to be replaced; a link
// that leads nowhere is replaced. An existing file keeps its owner where the
// system allows it. Anything but a regular file (a folder, a pipe, a device)
// is refused before it is opened, and so is a file that a writer holds locked
// (kLockedByWriter, as the reader refuses it): replacing it would leave that
// writer's later bytes in a file nobody finds.
FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes,
                                      const FileReplaceOptions& options = {});

// The same, true when done; on failure, when failure is given, it holds
// "<path>: <reason>".
bool ReplaceFile(const std::string& path, std::string_view bytes, const FileReplaceOptions& options,
                 std::string* failure = nullptr);

// The options for a file the user chose (a pane's file): a file that refuses
// writing is refused, as replacing its entry would get round that; where no
// new file can or should take the old one's place (a folder that takes no
// new file, an owner that cannot be kept, a file with other names) the old
// file is rewritten where it stands, its new contents being complete in
// memory by then and room for them reserved before an old byte is
// overwritten.
FileReplaceOptions UserFileReplace();

}  // namespace tovali
