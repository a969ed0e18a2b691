#include "file_bytes.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace pemra {
namespace {

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// The read buffer is made for the size the file had when opened and is not filled first: what
// it holds after the read must be the file's bytes exactly, whether the file is empty, of the
// size expected, or grew or shrank since, and whether the reads come whole or in pieces.
TEST(ReadToEndTest, HoldsExactlyTheBytesReadWhateverSizeWasExpected)
{
    struct Case {
        std::size_t size;
        std::size_t expected;
    };
    const Case cases[] = {
        {0, 0},      {0, 100},        {1, 0},        {1, 1},         {4095, 4095},  {4096, 4096},
        {4097, 4096}, {4096, 0},      {4097, 0},     {8193, 1},      {100000, 100000}, {100000, 3},
        {100000, 0}, {100000, 250000}, {3, 100000},  {300000, 1000},
    };
    for (const Case& c : cases) {
        const std::string bytes = Pattern(c.size);
        // A regular file, read at once.
        test::TempFolder folder;
        const auto path = folder / "file";
        std::ofstream(path, std::ios::binary) << bytes;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadToEnd(fd, c.expected, 1'000'000).View(), bytes) << c.size << " " << c.expected;
        ::close(fd);

        // A pipe, written in pieces of odd sizes while it is read.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::thread writer([&] {
            for (std::size_t done = 0; done < bytes.size();) {
                const std::size_t piece = std::min<std::size_t>(bytes.size() - done, 1 + done % 5000);
                const ssize_t put = ::write(ends[1], bytes.data() + done, piece);
                if (put <= 0)
                    break;
                done += static_cast<std::size_t>(put);
            }
            ::close(ends[1]);
        });
        EXPECT_EQ(ReadToEnd(ends[0], c.expected, 1'000'000).View(), bytes) << c.size << " " << c.expected;
        writer.join();
        ::close(ends[0]);
    }
}

TEST(ReadToEndTest, MoreThanTheLimitIsTooLargeAndAFailedReadIsItsError)
{
    test::TempFolder folder;
    const auto path = folder / "file";
    std::ofstream(path, std::ios::binary) << Pattern(10001);
    for (const std::size_t expected : {0, 10000, 10001}) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        try {
            ReadToEnd(fd, expected, 10000);
            ADD_FAILURE() << "read past the limit " << expected;
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code().value(), EFBIG) << expected;
        }
        ::close(fd);
        const int again = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(ReadToEnd(again, expected, 10001).Size(), 10001u);  // at the limit is fine
        ::close(again);
    }

    // A folder opens, but reading it fails.
    const int fd = ::open(folder.Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    try {
        ReadToEnd(fd, 0, 10000);
        ADD_FAILURE() << "a folder was read";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EISDIR);
    }
    ::close(fd);
}

// The flags the system keeps for the mapping that holds the address (/proc/self/smaps'
// "VmFlags"), empty when none holds it.
std::string MappingFlags(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line.substr(8) + " ";
        }
    }
    return {};
}

// What is wrong with the advice of large pages for reads of files of several sizes and of a
// pipe, one line each; empty when nothing is.
std::string LargePageAdviceProblems()
{
    constexpr std::size_t kLarge = ByteBuffer::kLargeBlockAlignment;
    std::ostringstream problems;
    const auto expect = [&problems](bool holds, const std::string& what, std::size_t size, std::size_t at) {
        if (!holds)
            problems << what << " (size " << size << ", at " << at << ")\n";
    };
    for (const std::size_t size : {3 * kLarge + 12345, 2 * kLarge, kLarge + 1}) {
        const std::string bytes = Pattern(size);
        test::TempFolder folder;
        const auto path = folder / "file";
        std::ofstream(path, std::ios::binary) << bytes;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ByteBuffer read = ReadToEnd(fd, size, 32u << 20);
        ::close(fd);
        expect(read.View() == bytes, "not the file's bytes", size, 0);
        const char* start = read.Data();
        expect(reinterpret_cast<std::uintptr_t>(start) % kLarge == 0, "not on a large page", size, 0);
        const std::size_t whole = size / kLarge * kLarge;
        for (std::size_t page = 0; page < whole; page += kLarge) {
            for (const std::size_t at : {page, page + kLarge - 1})
                expect(MappingFlags(start + at).find(" hg ") != std::string::npos, "not advised", size, at);
        }
        // The tail, and the room for the look past the end.
        for (const std::size_t at : {whole, size, read.Capacity() - 1}) {
            const std::string flags = MappingFlags(start + at);
            expect(!flags.empty(), "not mapped", size, at);
            expect(flags.find(" hg ") == std::string::npos, "advised", size, at);
        }
    }

    const std::string bytes = Pattern(5 * kLarge);
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    std::thread writer([&] {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t put = ::write(ends[1], bytes.data() + done, bytes.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::close(ends[1]);
    });
    const ByteBuffer read = ReadToEnd(ends[0], 0, 32u << 20);
    writer.join();
    ::close(ends[0]);
    expect(read.View() == bytes, "not the pipe's bytes", bytes.size(), 0);
    for (std::size_t at = 0; at < read.Size(); at += kLarge / 2)
        expect(MappingFlags(read.Data() + at).find(" hg ") == std::string::npos, "a pipe's room advised", 0, at);
    return problems.str();
}

// A large file is read into room whose whole large pages are advised for large pages before
// the read (one fault each instead of 512), and only those: the part of the room past the last
// whole large page of the file's bytes stays in small pages, so a large page never holds more
// than the file's bytes. A file of unknown size (a pipe: nothing expected) gets none, its room
// growing by doubling past what it holds. The bytes are the file's exactly.
//
// Run in a process of its own, each large block mapped on its own and unmapped when freed (as
// the editor has it): in this one a block could come from the heap where an earlier test's
// block left its advice.
TEST(ReadToEndTest, TheWholeLargePagesOfALargeFileAreAdvisedForLargePages)
{
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this system has no transparent large pages";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
            const std::string problems = LargePageAdviceProblems();
            std::fputs(problems.c_str(), stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace pemra
