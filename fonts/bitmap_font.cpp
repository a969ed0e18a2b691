#include "bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace pemra {

namespace {

// Kept per glyph at most; the count says how many there were in all.
constexpr std::size_t kMaxListedCutDots = 64;

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string ReadFontFile(const std::filesystem::path& file)
{
    // Not blocking, so that a named pipe is refused instead of waited on. A link is followed
    // (font files are often links), and what it leads to is judged by the open descriptor.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw FontError(FontProblem::Unreadable, std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw FontError(FontProblem::Unreadable, std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw FontError(FontProblem::Unreadable, "not a regular file");
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFontFileSize)
        throw FontError(FontProblem::TooLarge, std::to_string(info.st_size) + " bytes");

    // Read to the end, but never past the limit, whatever the size said: a file may grow
    // while it is read, and some files tell no size at all.
    constexpr std::size_t kAtMost = kMaxFontFileSize + 1;
    std::string bytes(std::min<std::size_t>(static_cast<std::size_t>(info.st_size) + 1, kAtMost), '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() == kAtMost)
                throw FontError(FontProblem::TooLarge, "grew past the limit while it was read");
            bytes.resize(std::min(bytes.size() * 2 + 4096, kAtMost));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FontError(FontProblem::Unreadable, std::strerror(errno));
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// Unpacks a gzip file, refusing one that unpacks to more than the limit: the font engine
// would otherwise unpack a small file of any size.
std::string Gunzip(std::string_view packed)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw FontError(FontProblem::NotAFont, "cannot start unpacking");
    // Room for what the trailer says the file unpacks to (the size modulo 2^32, as gzip keeps
    // it), and a byte more, so that a true trailer needs no second buffer; a false one only
    // costs growing.
    std::size_t expected = packed.size() * 8 + 4096;
    if (packed.size() >= 18) {
        const auto byte = [&packed](std::size_t from_end) {
            return std::uint32_t{static_cast<unsigned char>(packed[packed.size() - from_end])};
        };
        expected = std::uint32_t{byte(4) | byte(3) << 8 | byte(2) << 16 | byte(1) << 24} + std::size_t{1};
    }
    std::string unpacked;
    unpacked.resize(std::min<std::size_t>(kMaxFontFileSize + 1, std::max<std::size_t>(expected, 4096)));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == unpacked.size()) {
            if (unpacked.size() > kMaxFontFileSize)
                break;
            unpacked.resize(std::min<std::size_t>(kMaxFontFileSize + 1, unpacked.size() * 2));
        }
        stream.next_out = reinterpret_cast<Bytef*>(unpacked.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(unpacked.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const std::size_t size = stream.total_out;
    inflateEnd(&stream);
    if (size > kMaxFontFileSize)
        throw FontError(FontProblem::TooLarge, "unpacks to more than the limit");
    if (status != Z_STREAM_END)
        throw FontError(FontProblem::NotAFont, "the packed data is broken or cut short");
    unpacked.resize(size);
    return unpacked;
}

// The font engine gives every glyph of a BDF file the bitmap its BBX line asks for, before
// reading its rows: a few megabytes of such lines would take gigabytes. Past these the file
// is refused.
constexpr long kMaxBdfGlyphSide = 1024;
constexpr std::uintmax_t kMaxBdfBitmapBytes = 16u * 1024u * 1024u;

// Reads a whole number at the start of text, skipping blanks before it; moves text past it.
bool ReadNumber(std::string_view& text, long& value)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long>(value * 10 + (text[i] - '0'), 1'000'000'000L);
    text.remove_prefix(i);
    if (negative)
        value = -value;
    return i > digits;
}

void CheckBdfBitmapSizes(std::string_view bytes)
{
    std::uintmax_t total = 0;
    // Lines end as the font engine ends them: at CR, LF or CR LF (the empty line between the
    // CR and the LF of a CR LF names no bitmap).
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, 4) != "BBX " && line.substr(0, 4) != "BBX\t")
            continue;
        line.remove_prefix(3);
        long width = 0;
        long height = 0;
        if (!ReadNumber(line, width) || !ReadNumber(line, height))
            continue;  // the engine refuses it
        if (width > kMaxBdfGlyphSide || height > kMaxBdfGlyphSide)
            throw FontError(FontProblem::TooLarge, "a glyph bitmap of " + std::to_string(width) + " x " +
                                                       std::to_string(height) + " pixels");
        if (width > 0 && height > 0)
            total += static_cast<std::uintmax_t>((width + 7) / 8) * static_cast<std::uintmax_t>(height);
        if (total > kMaxBdfBitmapBytes)
            throw FontError(FontProblem::TooLarge, "its glyph bitmaps take too much memory");
    }
}

}  // namespace

FontError::FontError(FontProblem problem, const std::string& detail)
    : std::runtime_error(detail), m_problem(problem)
{
}

struct BitmapFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string bytes;  // the engine reads the face from these for as long as it lives
    int strikeHeight = 0;
    int ascent = 0;
    std::u32string characters;  // every character it holds, in the order of their codes

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

BitmapFont::BitmapFont(std::unique_ptr<Face> face) : m_face(std::move(face))
{
}

BitmapFont::BitmapFont(BitmapFont&&) noexcept = default;
BitmapFont& BitmapFont::operator=(BitmapFont&&) noexcept = default;
BitmapFont::~BitmapFont() = default;

BitmapFont BitmapFont::Open(const std::filesystem::path& file)
{
    return FromBytes(ReadFontFile(file));
}

BitmapFont BitmapFont::FromBytes(std::string_view bytes)
{
    if (bytes.size() > kMaxFontFileSize)
        throw FontError(FontProblem::TooLarge, std::to_string(bytes.size()) + " bytes");
    auto face = std::make_unique<Face>();
    if (StartsWith(bytes, "\x1F\x8B"))
        face->bytes = Gunzip(bytes);
    else if (StartsWith(bytes, "\x1F\x9D") || StartsWith(bytes, "BZh"))
        // The engine would unpack these itself, with no bound on the size.
        throw FontError(FontProblem::NotAFont, "packed other than with gzip");
    else
        face->bytes = std::string(bytes);
    if (face->bytes.empty())
        throw FontError(FontProblem::NotAFont, "empty file");
    if (StartsWith(face->bytes, "STARTFONT"))
        CheckBdfBitmapSizes(face->bytes);

    if (FT_Init_FreeType(&face->library) != 0)
        throw FontError(FontProblem::NotAFont, "the font engine cannot start");
    if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                           static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
        face->face = nullptr;
        throw FontError(FontProblem::NotAFont, "not a font the engine reads");
    }
    FT_Face ft = face->face;
    if (ft->num_fixed_sizes <= 0 || !ft->available_sizes)
        throw FontError(FontProblem::NoBitmapStrike, "outlines only");

    int best = 0;
    for (int i = 1; i < ft->num_fixed_sizes; ++i) {
        const int distance = std::abs(ft->available_sizes[i].height - kPreferredStrikeHeight);
        if (distance < std::abs(ft->available_sizes[best].height - kPreferredStrikeHeight))
            best = i;
    }
    if (FT_Select_Size(ft, best) != 0)
        throw FontError(FontProblem::NoBitmapStrike, "its strike cannot be selected");
    if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE) != 0)
        throw FontError(FontProblem::NoUnicodeMap, "no Unicode character map");

    face->strikeHeight = ft->available_sizes[best].height;
    // Whole pixels: bitmap fonts give the ascent in 26.6 fixed point.
    face->ascent = static_cast<int>((ft->size->metrics.ascender + 32) >> 6);
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(ft, &index); index != 0; code = FT_Get_Next_Char(ft, code, &index))
        face->characters.push_back(static_cast<char32_t>(code));
    return BitmapFont(std::move(face));
}

int BitmapFont::StrikeHeight() const
{
    return m_face->strikeHeight;
}

int BitmapFont::Ascent() const
{
    return m_face->ascent;
}

std::size_t BitmapFont::CharacterCount() const
{
    return m_face->characters.size();
}

std::u32string BitmapFont::Characters() const
{
    return m_face->characters;
}

std::string BitmapFont::FamilyName() const
{
    return m_face->face->family_name ? m_face->face->family_name : "";
}

FontGlyph BitmapFont::Glyph(char32_t character) const
{
    FontGlyph glyph;
    FT_Face ft = m_face->face;
    const FT_UInt index = FT_Get_Char_Index(ft, character);
    if (index == 0)
        return glyph;  // Missing
    glyph.fit = FontGlyph::Fit::Broken;
    if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    if (bitmap.rows > 0 && bitmap.width > 0 && !bitmap.buffer)
        return glyph;

    // 64 bits: a broken font may place its bitmap anywhere.
    const std::int64_t top = std::int64_t{m_face->ascent} - ft->glyph->bitmap_top;
    const std::int64_t left = ft->glyph->bitmap_left;
    const std::int64_t pitch = bitmap.pitch;
    const auto place = [&glyph](std::int64_t row, std::int64_t column) {
        if (row >= 0 && row < GlyphPattern::kRows && column >= 0 && column < GlyphPattern::kColumns) {
            glyph.pattern.SetCell(static_cast<int>(column * GlyphPattern::kRows + row), true);
            return;
        }
        ++glyph.cutDotCount;
        if (glyph.cutDots.size() < kMaxListedCutDots)
            glyph.cutDots.push_back({static_cast<int>(std::clamp<std::int64_t>(column, INT32_MIN, INT32_MAX)),
                                     static_cast<int>(std::clamp<std::int64_t>(row, INT32_MIN, INT32_MAX))});
    };
    // A negative pitch stores the rows from the bottom up.
    const auto rowStart = [&bitmap, pitch](unsigned r) {
        return bitmap.buffer + (pitch >= 0 ? r : bitmap.rows - 1 - r) * (pitch >= 0 ? pitch : -pitch);
    };
    // A bitmap of no columns may have rows but no buffer: the loops below read none of it.
    if (mono && bitmap.width > 0 && top >= 0 && top + bitmap.rows <= GlyphPattern::kRows && left >= 0 &&
        left + bitmap.width <= GlyphPattern::kColumns) {
        // The usual glyph of a 5 x 8 font: one byte a row, wholly in the cell, nothing cut.
        const auto inBitmap = static_cast<std::uint8_t>(0xFFu << (8 - bitmap.width));
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            auto bits = static_cast<std::uint8_t>(rowStart(r)[0] & inBitmap);
            while (bits != 0) {
                const int at = std::countl_zero(bits);
                bits = static_cast<std::uint8_t>(bits & ~(0x80u >> at));
                glyph.pattern.SetCell(static_cast<int>((left + at) * GlyphPattern::kRows + top + r), true);
            }
        }
        glyph.fit = FontGlyph::Fit::Whole;
        return glyph;
    }
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const unsigned char* line = rowStart(r);
        const std::int64_t row = top + r;
        if (!mono) {
            for (unsigned c = 0; c < bitmap.width; ++c)
                if (line[c] >= 128)
                    place(row, left + c);
            continue;
        }
        // Eight dots a byte, the leftmost in the high bit: only the dots that are on are
        // visited, left to right, and the bits past the bitmap's width are not dots.
        for (unsigned first = 0; first < bitmap.width; first += 8) {
            const unsigned dots = std::min(8u, bitmap.width - first);
            auto bits = static_cast<std::uint8_t>(line[first / 8] & (0xFFu << (8 - dots)));
            while (bits != 0) {
                const int at = std::countl_zero(bits);
                bits = static_cast<std::uint8_t>(bits & ~(0x80u >> at));
                place(row, left + first + static_cast<unsigned>(at));
            }
        }
    }
    glyph.fit = glyph.cutDotCount == 0 ? FontGlyph::Fit::Whole : FontGlyph::Fit::Clipped;
    return glyph;
}

}  // namespace pemra
