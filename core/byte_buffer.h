#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pemra {

// Frees a block of a ByteBuffer as it was made: aligned (large) or not.
struct ByteBlockDelete {
    bool aligned = false;
    void operator()(char* block) const noexcept;
};

// A growable run of bytes that, unlike std::string, can grow without writing its new bytes
// first: a file is read straight into it (SpareData, then Grow), so a listing of 27 MB is
// written once, by the read, and not filled with zeros beforehand.
//
// Growing keeps the bytes held; the bytes past Size() are undefined until written.
//
// A block of kLargeBlockAlignment bytes or more starts on a multiple of kLargeBlockAlignment
// (2 MiB, the large page of x86-64 and of most arm64 systems), so that every whole large page of
// it lies inside it: a reader of files can then ask the system to back the bytes it reads with
// large pages, one fault for 2 MiB instead of 512 (file_bytes.h). Its tail past the last whole
// large page costs nothing more than in a block of any other start.
class ByteBuffer {
public:
    static constexpr std::size_t kLargeBlockAlignment = std::size_t{2} << 20;

    ByteBuffer() = default;
    explicit ByteBuffer(std::string_view bytes) { Append(bytes); }
    ByteBuffer(const ByteBuffer& other) : ByteBuffer(other.View()) {}
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer() = default;

    const char* Data() const { return m_data.get(); }
    char* Data() { return m_data.get(); }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_size == 0; }
    std::string_view View() const { return {m_data.get(), m_size}; }

    // Room for at least capacity bytes in all; never shrinks.
    void Reserve(std::size_t capacity);
    // The bytes between Size() and Capacity(), to be written and then taken in with Grow.
    char* SpareData() { return m_data.get() + m_size; }
    std::size_t Spare() const { return m_capacity - m_size; }
    // The next bytes bytes past the end, written through SpareData, now belong to the buffer.
    void Grow(std::size_t bytes);
    // Drops the bytes from size on; a size past the end changes nothing.
    void Truncate(std::size_t size);

    void Append(std::string_view bytes);
    void Insert(std::size_t at, std::string_view bytes);
    void Erase(std::size_t at, std::size_t count);
    // Replaces count bytes from at with the given ones, moving the bytes after them once. A
    // buffer too small for the result doubles at least, so that appending piece by piece copies
    // each byte only a few times. The bytes may come from the buffer itself.
    void Replace(std::size_t at, std::size_t count, std::string_view bytes);
    // Gives the memory back.
    void Clear();

private:
    using Block = std::unique_ptr<char[], ByteBlockDelete>;
    static Block MakeBlock(std::size_t capacity);

    Block m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// The allocator of a container whose elements, made without a value, stay unset: a vector of
// numbers with it grows by resize without writing zeros first, to be written right after.
template <typename T>
class NoFillAllocator : public std::allocator<T> {
public:
    template <typename U>
    struct rebind {
        using other = NoFillAllocator<U>;
    };

    NoFillAllocator() noexcept = default;
    template <typename U>
    NoFillAllocator(const NoFillAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

}  // namespace pemra
