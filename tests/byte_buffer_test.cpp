#include "byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

namespace pemra {
namespace {

// Every edit of the buffer, made alike on a std::string, leaves the same bytes: growing without
// a fill must never let an unwritten byte in, nor lose a written one.
TEST(ByteBufferTest, EditsGiveWhatTheSameEditsOfAStringGive)
{
    std::mt19937 random(1250);
    for (int round = 0; round < 200; ++round) {
        ByteBuffer buffer;
        std::string model;
        for (int step = 0; step < 60; ++step) {
            const std::size_t at = model.empty() ? 0 : random() % (model.size() + 1);
            const std::size_t count = random() % 40;
            std::string bytes(random() % 70, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            switch (random() % 7) {
            case 0:
                buffer.Append(bytes);
                model += bytes;
                break;
            case 1:
                buffer.Insert(at, bytes);
                model.insert(at, bytes);
                break;
            case 2:
                buffer.Erase(at, count);
                model.erase(at, count);
                break;
            case 3:
                buffer.Replace(at, count, bytes);
                model.replace(at, count, bytes);
                break;
            case 4: {
                // Bytes of the buffer itself, which a move or a new block must not spoil.
                const std::size_t from = model.empty() ? 0 : random() % model.size();
                const std::size_t length = std::min<std::size_t>(random() % 50, model.size() - from);
                const std::string copy = model.substr(from, length);
                buffer.Replace(at, count, buffer.View().substr(from, length));
                model.replace(at, count, copy);
                break;
            }
            case 5:
                buffer.Reserve(buffer.Capacity() + random() % 100);
                break;
            default: {
                const std::size_t grown = std::min<std::size_t>(bytes.size(), buffer.Spare());
                std::copy_n(bytes.data(), grown, buffer.SpareData());
                buffer.Grow(grown);
                model.append(bytes, 0, grown);
                if (random() % 3 == 0) {
                    buffer.Truncate(at);
                    model.resize(std::min(at, model.size()));
                }
            }
            }
            ASSERT_EQ(std::string(buffer.View()), model) << round << " " << step;
            ASSERT_LE(buffer.Size(), buffer.Capacity());
        }
        const ByteBuffer copy = buffer;
        EXPECT_EQ(copy.View(), model);
        ByteBuffer moved = std::move(buffer);
        EXPECT_EQ(moved.View(), model);
        EXPECT_TRUE(buffer.Empty());  // NOLINT(bugprone-use-after-move): a moved buffer is empty
    }
}

TEST(ByteBufferTest, GrowingPastTheRoomAndPlacesPastTheEndAreErrors)
{
    ByteBuffer buffer("abc");
    EXPECT_THROW(buffer.Grow(buffer.Spare() + 1), std::length_error);
    EXPECT_THROW(buffer.Insert(4, "x"), std::out_of_range);
    EXPECT_THROW(buffer.Erase(4, 1), std::out_of_range);
    EXPECT_EQ(buffer.View(), "abc");
    buffer.Erase(1, 100);  // as far as there are bytes
    EXPECT_EQ(buffer.View(), "a");
    buffer.Clear();
    EXPECT_EQ(buffer.Capacity(), 0u);
    EXPECT_EQ(buffer.View(), "");
}

bool StartsOnLargePage(const ByteBuffer& buffer)
{
    return reinterpret_cast<std::uintptr_t>(buffer.Data()) % ByteBuffer::kLargeBlockAlignment == 0;
}

// Blocks of 2 MiB or more start on a large page's boundary, however they were made (reserved,
// grown by an append, made anew by a replacement, copied); their bytes are kept through every
// change of block, small blocks and large ones freed each as it was made.
TEST(ByteBufferTest, LargeBlocksStartOnALargePageAndKeepTheirBytes)
{
    constexpr std::size_t kLarge = ByteBuffer::kLargeBlockAlignment;
    std::string model(kLarge - 100, '\0');
    for (std::size_t i = 0; i < model.size(); ++i)
        model[i] = static_cast<char>(i * 13 + i / 4093);
    for (const std::size_t reserved : {std::size_t{0}, kLarge - 1, kLarge, kLarge + 1, 5 * kLarge + 12345}) {
        ByteBuffer buffer;
        buffer.Reserve(reserved);
        if (reserved >= kLarge) {
            EXPECT_TRUE(StartsOnLargePage(buffer)) << reserved;
        }
        buffer.Append(model);
        buffer.Append(model);  // past 2 MiB now, whatever was reserved
        ASSERT_GE(buffer.Capacity(), kLarge);
        EXPECT_TRUE(StartsOnLargePage(buffer)) << reserved;
        buffer.Replace(10, 5, buffer.View().substr(1000, 3 * kLarge / 2));  // from itself: a new block
        std::string expected = model + model;
        expected.replace(10, 5, expected.substr(1000, 3 * kLarge / 2));
        ASSERT_EQ(std::string(buffer.View()), expected) << reserved;
        EXPECT_TRUE(StartsOnLargePage(buffer)) << reserved;
        const ByteBuffer copy = buffer;
        EXPECT_EQ(copy.View(), buffer.View());
        EXPECT_TRUE(StartsOnLargePage(copy)) << reserved;
        ByteBuffer moved;
        moved.Reserve(100);
        moved = std::move(buffer);  // the small block is freed, the large one taken
        EXPECT_EQ(moved.View(), copy.View());
        moved.Truncate(50);
        moved.Clear();
        EXPECT_EQ(moved.Capacity(), 0u);
    }
}

}  // namespace
}  // namespace pemra
