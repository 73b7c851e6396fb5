// The working folder moved, for as long as this lives, into a folder under
// root that is deeper than any path the system opens, one step at a time
// (the whole name could not be given to chdir).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace tovali::test {

class InsideDeepFolder {
public:
    explicit InsideDeepFolder(const std::string& root) : saved_(::open(".", O_RDONLY | O_DIRECTORY))
    {
        EXPECT_GE(saved_, 0);
        entered_ = ::chdir(root.c_str()) == 0;
        const std::string step(200, 'd');
        for (std::size_t depth = root.size(); entered_ && depth < PATH_MAX + 200; depth += step.size() + 1)
            entered_ = ::mkdir(step.c_str(), 0700) == 0 && ::chdir(step.c_str()) == 0;
        EXPECT_TRUE(entered_);
    }
    ~InsideDeepFolder()
    {
        if (saved_ < 0) return;
        EXPECT_EQ(::fchdir(saved_), 0);
        ::close(saved_);
    }
    InsideDeepFolder(const InsideDeepFolder&) = delete;
    InsideDeepFolder& operator=(const InsideDeepFolder&) = delete;

    bool Entered() const { return entered_; }

private:
    int saved_;
    bool entered_ = false;
};

}  // namespace tovali::test
