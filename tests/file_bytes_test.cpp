#include "file_bytes.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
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

}  // namespace
}  // namespace pemra
