#pragma once

#include "byte_buffer.h"
#include "text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pemra {

// Lines held back to back in one text, each followed by CR LF, each line's end kept: a batch
// of a million lines costs two allocations, not one per line, and its text is the text form of
// its lines. Lines can be dropped from either end.
class LineBatch {
public:
    static constexpr std::string_view kBreak = "\r\n";

    std::size_t size() const { return m_ends.size() - m_front; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t index) const
    {
        const std::size_t at = m_front + index;
        const std::size_t start = Start(at);
        return m_bytes.View().substr(start, m_ends[at] - start);
    }
    // The bytes of the lines, breaks not counted.
    std::size_t Bytes() const { return TextForm().size() - kBreak.size() * size(); }
    // The lines, each followed by CR LF.
    std::string_view TextForm() const
    {
        if (empty())
            return {};
        const std::size_t start = Start(m_front);
        return m_bytes.View().substr(start, m_ends.back() + kBreak.size() - start);
    }

    void reserve(std::size_t lines, std::size_t bytes)
    {
        m_ends.reserve(lines);
        m_bytes.Reserve(bytes + kBreak.size() * lines);
    }
    void push_back(std::string_view line)
    {
        char* at = AddLine(line.size());
        if (!line.empty())
            std::memcpy(at, line.data(), line.size());
    }
    // One line made of the pieces one after the other, written straight into the batch's bytes.
    void AddJoined(std::initializer_list<std::string_view> pieces)
    {
        std::size_t size = 0;
        for (const std::string_view piece : pieces)
            size += piece.size();
        char* at = AddLine(size);
        for (const std::string_view piece : pieces) {
            if (!piece.empty())
                std::memcpy(at, piece.data(), piece.size());
            at += piece.size();
        }
    }
    // New last lines of the sizes given, one after the other with their breaks already written
    // between them: the caller writes each line's bytes at its place (the first at the place
    // given back, each next one kBreak.size() bytes past the end of the one before) before the
    // batch next changes.
    char* AddLines(std::span<const std::size_t> sizes)
    {
        std::size_t total = 0;
        for (const std::size_t size : sizes)
            total += size + kBreak.size();
        if (m_bytes.Spare() < total)
            m_bytes.Reserve(std::max(m_bytes.Size() + total, 2 * m_bytes.Capacity()));
        char* const start = m_bytes.SpareData();
        char* at = start;
        std::size_t end = m_bytes.Size();
        for (const std::size_t size : sizes) {
            at += size;
            *at++ = kBreak[0];
            *at++ = kBreak[1];
            end += size;
            m_ends.push_back(end);
            end += kBreak.size();
        }
        m_bytes.Grow(total);
        return start;
    }
    // A new last line of size bytes, its break already written after it: the caller writes
    // the line's bytes at the place given back before the batch next changes.
    char* AddLine(std::size_t size)
    {
        const std::size_t total = size + kBreak.size();
        if (m_bytes.Spare() < total)
            m_bytes.Reserve(std::max(m_bytes.Size() + total, 2 * m_bytes.Capacity()));
        char* at = m_bytes.SpareData();
        at[size] = kBreak[0];
        at[size + 1] = kBreak[1];
        m_ends.push_back(m_bytes.Size() + size);
        m_bytes.Grow(total);
        return at;
    }
    void DropFront(std::size_t count) { m_front += count; }
    void DropBack(std::size_t count)
    {
        m_ends.resize(m_ends.size() - count);
        m_bytes.Truncate(m_ends.empty() ? 0 : m_ends.back() + kBreak.size());
    }

    // Lines first .. end - 1 as texts of their own.
    std::vector<Text> Texts(std::size_t first, std::size_t end) const
    {
        std::vector<Text> lines;
        lines.reserve(end - first);
        for (std::size_t i = first; i < end; ++i)
            lines.emplace_back((*this)[i]);
        return lines;
    }

    // The text form of every line, when none was dropped from the front, lent out of the batch:
    // until it is put back, the batch holds no bytes.
    std::optional<ByteBuffer> TakeTextForm()
    {
        if (m_front != 0)
            return std::nullopt;
        return std::move(m_bytes);
    }
    void PutBackTextForm(ByteBuffer&& bytes) { m_bytes = std::move(bytes); }

    friend bool operator==(const LineBatch& one, const LineBatch& other)
    {
        return one.size() == other.size() && one.TextForm() == other.TextForm();
    }

private:
    std::size_t Start(std::size_t at) const { return at == 0 ? 0 : m_ends[at - 1] + kBreak.size(); }

    ByteBuffer m_bytes;
    std::vector<std::size_t> m_ends;
    std::size_t m_front = 0;  // lines dropped from the front
};

}  // namespace pemra
