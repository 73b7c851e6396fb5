// What a window that runs pairs of files through the session asks of the
// window that shows the two texts: only that window has the panes.
#pragma once

#include <string>

namespace tovali {

class PairOpener {
public:
    virtual ~PairOpener() = default;
    // Loads PathA into TextA's pane and PathB into TextB's, in the session's
    // CodeType (paths in the file system's bytes); then, unless
    // ResultFileName is empty, reads the session's result file of that name
    // into the result; then shows the panes with it. A file that cannot be
    // read throws FileError as the pane's loader does.
    virtual void OpenPair(const std::string& PathA, const std::string& PathB, const std::string& ResultFileName) = 0;
};

}  // namespace tovali
