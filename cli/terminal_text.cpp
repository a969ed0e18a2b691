/*
 * Converts text between Windows-1250 bytes and UTF-8, with char32_t characters as the step
 * between. Cp1250Character supplies the byte mapping, AppendUtf8 does the encoding for the
 * functions that produce UTF-8, and DecodeUtf8 is the strict reader behind Cp1250OfUtf8. Input
 * that cannot be converted gives no result at all, not a text with replacements.
 */
#include "terminal_text.h"

#include "character_names.h"

#include <array>
#include <cstdio>
#include <unordered_map>

namespace pemra::cli {

namespace {

// The lead byte tells the length and each following byte carries six bits: U+0141 becomes C5 81.
// The value itself is not checked for surrogates or for being past 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::string Utf8OfCp1250(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        AppendUtf8(out, Cp1250Character(static_cast<unsigned char>(byte)));
    return out;
}

std::string Shown(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const char32_t c = Cp1250Character(static_cast<unsigned char>(byte));
        if (IsControl(c)) {
            char escaped[8];
            // The original byte is printed, not the character's code; four characters and the
            // terminator fit in the buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(byte)));
            out += escaped;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length; 0 marks a byte that cannot start a
        // character, such as a continuation byte.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        // The mask keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. C5
        // 81 gives 5, then 5 * 64 + 1 = 0x141.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses a character written longer than needed, such as C0 80, whose value 0 is below
        // the two-byte minimum 0x80; surrogates and values past the Unicode range go the same way.
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        out.push_back(code);
        i += length;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view characters)
{
    std::string out;
    for (const char32_t c : characters)
        AppendUtf8(out, c);
    return out;
}

std::optional<Text> Cp1250OfUtf8(std::string_view text)
{
    // The reverse table is built once, on the first call. emplace keeps the lowest byte if two
    // bytes share a character.
    static const std::unordered_map<char32_t, char> kBytes = [] {
        std::unordered_map<char32_t, char> bytes;
        for (int byte = 0; byte < 256; ++byte)
            bytes.emplace(Cp1250Character(static_cast<unsigned char>(byte)), static_cast<char>(byte));
        return bytes;
    }();
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    if (!characters)
        return std::nullopt;
    Text out;
    for (const char32_t c : *characters) {
        const auto found = kBytes.find(c);
        if (found == kBytes.end())
            return std::nullopt;
        out += found->second;
    }
    return out;
}

}  // namespace pemra::cli
