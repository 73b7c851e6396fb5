#include "engine/resultfolder.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tovali::fileio {
namespace {

// The hidden folders the old result files are moved into; mkdtemp fills in
// the X's.
constexpr const char* kOldResultsPrefix = ".ret-old.";
constexpr const char* kOldResultsTemplate = ".ret-old.XXXXXX";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool IsFileOrLinkToOne(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Deletes the folders handed to it, one file at a time, on a thread of its
// own. Whatever it has not deleted when the program ends stays for the
// next start; the program never waits for more than the one deletion under
// way.
class Remover {
public:
    ~Remover()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void Remove(std::string folder)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(folder));
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        wake_.notify_all();
    }

    void WaitUntilDone()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            const std::string folder = queue_.front();
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            const bool whole = Empty(folder);
            if (whole) ::rmdir(folder.c_str());
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
    }

    // False when stopped before the folder was empty.
    bool Empty(const std::string& folder)
    {
        for (const std::string& name : NamesIn(folder)) {
            if (Stopping()) return false;
            ::unlink((folder + name).c_str());
        }
        return true;
    }

    bool Stopping()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::string> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last: started once the rest is there
};

Remover& TheRemover()
{
    static Remover remover;
    return remover;
}

// The old results moved into a new hidden folder, which is handed to the
// remover; where no such folder can be made, or a file cannot be moved, the
// file is deleted at once, as before there was a remover.
void MoveAway(const std::string& folder, const std::vector<std::string>& names)
{
    std::string made = folder + kOldResultsTemplate;
    const bool moved = ::mkdtemp(made.data()) != nullptr;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        if (!moved || ::rename(path.c_str(), (made + '/' + name).c_str()) != 0) ::unlink(path.c_str());
    }
    if (moved) TheRemover().Remove(made + '/');
}

// A visible name (no dot file) holding ".ret" in any letter case. Only ASCII
// letters are folded: a '.' is never part of a double-byte character, so
// the letters after it are letters too.
bool IsOldResultName(const std::string& Name)
{
    if (Name.empty() || Name.front() == '.') return false;
    std::string folded = Name;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return folded.find(".ret") != std::string::npos;
}

}  // namespace

void ClearResultFolder(const std::string& Folder)
{
    std::vector<std::string> old;
    for (const std::string& name : NamesIn(Folder)) {
        if (StartsWith(name, kOldResultsPrefix) && IsFolder(Folder + name))
            TheRemover().Remove(Folder + name + '/');
        else if (IsOldResultName(name) && IsFileOrLinkToOne(Folder + name))
            old.push_back(name);
    }
    if (!old.empty()) MoveAway(Folder, old);
}

void WaitForResultFolderCleared() { TheRemover().WaitUntilDone(); }

}  // namespace tovali::fileio
