/*
 * Holds bytes in one block whose size stays within its capacity. Append, Insert, Erase and copy
 * assignment are all calls of Replace, which moves the tail inside the block or builds a new one.
 * Reserve, then writing through SpareData, then Grow is the way in without a copy. Data, View and
 * SpareData give pointers into the block, so they go stale once it is replaced.
 */
#include "byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace pemra {

namespace {

void CopyBytes(char* to, const char* from, std::size_t count)
{
    // memcpy must not get a null pointer even for no bytes, and an empty buffer or an empty view
    // has one.
    if (count != 0)
        std::memcpy(to, from, count);
}

}  // namespace

void ByteBlockDelete::operator()(char* block) const noexcept
{
    // Memory from the aligned new must go back through the aligned delete with the same alignment;
    // the flag travels with the pointer when a block is moved.
    if (aligned)
        ::operator delete[](block, std::align_val_t{ByteBuffer::kLargeBlockAlignment});
    else
        delete[] block;
}

ByteBuffer::Block ByteBuffer::MakeBlock(std::size_t capacity)
{
    // Neither fills its bytes: they are written next.
    if (capacity >= kLargeBlockAlignment)
        return Block(static_cast<char*>(::operator new[](capacity, std::align_val_t{kLargeBlockAlignment})),
                     ByteBlockDelete{true});
    return Block(new char[capacity], ByteBlockDelete{false});
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    if (this != &other)
        Replace(0, m_size, other.View());
    return *this;
}

// The source's size and capacity go to 0 with its pointer, so that it is a valid empty buffer.
ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_data(std::move(other.m_data)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        m_data = std::move(other.m_data);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void ByteBuffer::Reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    Block block = MakeBlock(capacity);
    CopyBytes(block.get(), m_data.get(), m_size);
    m_data = std::move(block);
    m_capacity = capacity;
}

void ByteBuffer::Grow(std::size_t bytes)
{
    // Compared with Spare() rather than by adding to m_size, so a huge count cannot wrap around.
    if (bytes > Spare())
        throw std::length_error("ByteBuffer::Grow: past the capacity");
    m_size += bytes;
}

void ByteBuffer::Truncate(std::size_t size)
{
    m_size = std::min(m_size, size);
}

void ByteBuffer::Append(std::string_view bytes)
{
    Replace(m_size, 0, bytes);
}

void ByteBuffer::Insert(std::size_t at, std::string_view bytes)
{
    Replace(at, 0, bytes);
}

void ByteBuffer::Erase(std::size_t at, std::size_t count)
{
    Replace(at, count, {});
}

void ByteBuffer::Replace(std::size_t at, std::size_t count, std::string_view bytes)
{
    if (at > m_size)
        throw std::out_of_range("ByteBuffer: a place past the end");
    // Cannot wrap after the check above. A count past the end means up to the end.
    count = std::min(count, m_size - at);
    // With 10 bytes held, at 4, count 3 and 5 new bytes, the tail is 3 and the new size 12.
    const std::size_t tail = m_size - at - count;
    const std::size_t size = m_size - count + bytes.size();
    const std::less<const char*> before;
    // std::less orders pointers into unrelated blocks, where a plain < is unspecified. The range
    // tested runs to the capacity, so bytes in the spare room count too.
    const bool inside = !bytes.empty() && m_data && !before(bytes.data(), m_data.get()) &&
                        before(bytes.data(), m_data.get() + m_capacity);
    if (size > m_capacity || inside) {
        // Built anew: also when the bytes come from this buffer, which moving would overwrite.
        const std::size_t capacity = size > m_capacity ? std::max(size, 2 * m_capacity) : m_capacity;
        // A capacity of 100 becomes 200 for 101 bytes and 500 for 500. The old block lives until
        // the copies are done, and a failed allocation leaves the buffer as it was.
        Block block = MakeBlock(capacity);
        CopyBytes(block.get(), m_data.get(), at);
        CopyBytes(block.get() + at, bytes.data(), bytes.size());
        CopyBytes(block.get() + at + bytes.size(), m_data.get() + at + count, tail);
        m_data = std::move(block);
        m_capacity = capacity;
    } else {
        // The tail moves before the new bytes are written, since longer ones would overwrite its
        // start; the two places can overlap, hence memmove.
        if (tail != 0 && count != bytes.size())
            std::memmove(m_data.get() + at + bytes.size(), m_data.get() + at + count, tail);
        CopyBytes(m_data.get() + at, bytes.data(), bytes.size());
    }
    m_size = size;
}

void ByteBuffer::Clear()
{
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}

}  // namespace pemra
