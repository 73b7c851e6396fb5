// The files of a drop, as both windows that take drops read them.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace tovali {

// The local files of a drop in the order the source gave them, in the file
// system's bytes, which need not be UTF-8: a file URL keeps such bytes
// percent-encoded, and decoding them to text would lose them. Other items
// (web addresses) are no files the program could take.
std::vector<std::string> DroppedFiles(const QMimeData* data);

}  // namespace tovali
