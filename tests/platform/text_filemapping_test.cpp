// Mapped files: the bytes as the file holds them, zeros readable past them,
// writes kept private, and a file shortened under its mapping read as zeros
// and reported instead of ending the program.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/text/filemapping.h"
#include "support/temp_dir.h"

namespace tovali {
namespace {

class FileMappingTest : public TempDirTest {
protected:
    FileMapping MapFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        FileMapping mapping = FileMapping::Map(fd, static_cast<std::size_t>(size));
        ::close(fd);  // the mapping does not need the descriptor
        return mapping;
    }
};

// Sizes on both sides of a page boundary: past the last byte, at least one
// page more reads as zeros.
TEST_F(FileMappingTest, HoldsTheBytesWithZerosAfterThem)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const std::size_t size : {std::size_t{1}, page - 1, page, page + 1, 3 * page}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        const FileMapping mapping = MapFile(Write("f.txt", bytes));
        ASSERT_TRUE(mapping);
        ASSERT_EQ(mapping.size(), size);
        EXPECT_EQ(std::string(mapping.data(), size), bytes);
        std::size_t nonZero = 0;
        for (std::size_t i = size; i < size + page; ++i) nonZero += mapping.data()[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        EXPECT_FALSE(mapping.Truncated());
    }
}

TEST_F(FileMappingTest, WritesStayInTheMapping)
{
    const std::string path = Write("f.txt", "original text");
    FileMapping mapping = MapFile(path);
    ASSERT_TRUE(mapping);
    mapping.data()[0] = 'O';
    EXPECT_EQ(std::string(mapping.data(), mapping.size()), "Original text");
    EXPECT_EQ(Read(path), "original text");
}

// Another program cuts the file to one page while it is mapped: reading on
// gives zeros where the rest was, the mapping says it was truncated, and a
// mapping of another file is not marked.
TEST_F(FileMappingTest, AFileShortenedMeanwhileReadsAsZerosAndIsReported)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::string path = Write("cut.txt", std::string(8 * page, 'x'));
    const FileMapping other = MapFile(Write("other.txt", std::string(2 * page, 'y')));
    const FileMapping mapping = MapFile(path);
    ASSERT_TRUE(mapping);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(page)), 0);

    std::size_t xs = 0;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < mapping.size(); ++i) {
        xs += mapping.data()[i] == 'x';
        zeros += mapping.data()[i] == 0;
    }
    EXPECT_EQ(xs, page);
    EXPECT_EQ(zeros, 7 * page);
    EXPECT_TRUE(mapping.Truncated());
    EXPECT_FALSE(other.Truncated());
    EXPECT_EQ(other.data()[2 * page - 1], 'y');
}

// A fault outside every mapping is not swallowed: the program still ends
// with the signal (or, under a memory checker that reports faults itself,
// with the checker's failure status).
bool EndedByTheFault(int status)
{
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

TEST(FileMappingDeathTest, AFaultElsewhereStillEndsTheProgram)
{
    EXPECT_EXIT(
        {
            char name[] = "/tmp/tovali_mapping_XXXXXX";
            const int fd = ::mkstemp(name);
            ::unlink(name);
            (void)::ftruncate(fd, 1 << 16);
            const FileMapping installsTheHandler = FileMapping::Map(fd, 1 << 16);
            void* raw = ::mmap(nullptr, 1 << 16, PROT_READ, MAP_SHARED, fd, 0);
            (void)::ftruncate(fd, 0);
            volatile char c = static_cast<volatile char*>(raw)[100];
            (void)c;
            ::_exit(0);
        },
        EndedByTheFault, "");
}

}  // namespace
}  // namespace tovali
