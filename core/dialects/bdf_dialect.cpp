/*
 * Writes a glyph table as a BDF font and reads one back. The table keeps a glyph as one byte per
 * column with the top dot in bit 0, while BDF has one line of hex per row with the leftmost dot in
 * the highest bit, so both ways turn the picture. WriteBdf puts out a fixed header and then a
 * block per glyph. ReadBdf goes line by line, with a state that says which keywords count, and
 * gives either all the glyphs or a problem with its line. The comment before each glyph must keep
 * the same form in both.
 */
#include "dialect_rows.h"

#include "character_names.h"
#include "dialect_writing.h"
#include "source_reader.h"

#include <algorithm>
#include <charconv>

namespace pemra {

// A BDF 2.1 font of 5 x 8 cells in Unicode, for general font tools: the ascent is 7 and the
// descent 1, so row 6 of the cell sits on the baseline, as the font import places a 5x8 font.
// Each glyph's ENCODING is the character its name stands for (CharacterOfGlyphName), or -1;
// its name is STARTCHAR's when that is a fine BDF glyph name, and the exact name is in a
// "COMMENT znak NAME" line before it, which the reader takes back. The layout options do not
// apply: a BDF font holds drawings, not table bytes.

namespace {

// The reader's ascent too, until the font states its own.
constexpr int kAscent = 7;

// Blanks are refused because a reader splits the line into words at them. Bytes from 0x80 on fail
// one of the two comparisons, whether char is signed or not.
bool IsBdfGlyphName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxSymbolLength &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

Text WriteBdf(const ExportSource& source, const ExportOptions& options)
{
    const GlyphTable& glyphs = source.glyphs;
    const Text family = options.tableName.empty() ? Text(kDefaultTableName) : PortableForm(options.tableName);
    Text out;
    out.reserve(700 + glyphs.size() * 140);
    out += "STARTFONT 2.1\n";
    out += "COMMENT Written by Pemra Editor Znakov: ";
    AppendDecimal(out, glyphs.size());
    out += " glyphs of 5 x 8 dots.\n";
    out += "FONT -PemraEditorZnakov-" + family + "-Medium-R-Normal--8-80-72-72-C-50-ISO10646-1\n";
    out += "SIZE 8 72 72\nFONTBOUNDINGBOX 5 8 0 -1\nSTARTPROPERTIES 17\n";
    out += "FOUNDRY \"PemraEditorZnakov\"\nFAMILY_NAME \"" + family + "\"\n";
    out += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
    out += "PIXEL_SIZE 8\nPOINT_SIZE 80\nRESOLUTION_X 72\nRESOLUTION_Y 72\nSPACING \"C\"\nAVERAGE_WIDTH 50\n";
    out += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
    out += "FONT_ASCENT 7\nFONT_DESCENT 1\nDEFAULT_CHAR 32\nENDPROPERTIES\nCHARS ";
    AppendDecimal(out, glyphs.size());
    out += "\n";

    // The glyph names taken, as views of the glyphs' names or of the made-up ones (room for all
    // of them is kept, so that none moves); the characters encoded, one bit each.
    NameSet names(glyphs.size());
    std::vector<Text> madeUp;
    madeUp.reserve(glyphs.size());
    // One bit for each code from 0 to 0x10FFFF.
    std::vector<bool> encoded(0x110000);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const TableGlyph& glyph = glyphs[i];
        std::string_view name = glyph.name;
        // A name that is unfit or already used gets a made-up one for STARTCHAR; the exact name
        // still goes into the comment.
        if (!IsBdfGlyphName(name) || !names.Insert(name)) {
            // Cut eight short of the limit, which leaves room for "_" and a number of up to seven
            // digits.
            Text& made = madeUp.emplace_back(PortableForm(glyph.name).substr(0, kMaxSymbolLength - 8));
            const Text stem = made;
            // The stem is tried as it is first, then with "_2", "_3" and so on, each built from
            // the stem again.
            for (std::size_t n = 2; !names.Insert(made); ++n) {
                made = stem + "_";
                AppendDecimal(made, n);
            }
            name = made;
        }
        out += "COMMENT ";
        out += kNameCommentWord;
        AppendCommentName(out, glyph.name);
        out += "\nSTARTCHAR ";
        out += name;
        out += "\nENCODING ";
        // Taken from the exact name, not from the one made up for STARTCHAR.
        const std::optional<char32_t> character = CharacterOfGlyphName(glyph.name);
        // A character is encoded once. Two names can stand for the same one, such as "U20AC" and
        // the single Windows-1250 byte 0x80; the later glyph then gets -1.
        if (character && *character < encoded.size() && !encoded[*character]) {
            encoded[*character] = true;
            AppendDecimal(out, *character);
        } else {
            out += "-1";
        }
        out += "\nSWIDTH 625 0\nDWIDTH 5 0\nBBX 5 8 0 -1\nBITMAP\n";
        for (int row = 0; row < GlyphPattern::kRows; ++row) {
            unsigned bits = 0;
            // Collects bit row of each column byte, column 0 into bit 7 and column 4 into bit 3;
            // the low three bits stay 0. Dots in the first and last column give 0x88, written
            // "88".
            for (int column = 0; column < GlyphPattern::kColumns; ++column)
                bits |= (static_cast<unsigned>(glyph.bytes[static_cast<std::size_t>(column)] >> row) & 1u) << (7 - column);
            const char digits[3] = {"0123456789ABCDEF"[bits >> 4], "0123456789ABCDEF"[bits & 0xFu], '\n'};
            // The length is given because digits has no terminating zero.
            out.append(digits, 3);
        }
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
    return out;
}

// Takes the next word off the front of rest, so that calls one after the other read a line's
// fields in order. Gives an empty view when no word is left.
std::string_view Word(std::string_view& rest)
{
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t')
        ++end;
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The whole word must be the number: an empty word, "7x" or a value too large for long gives
// nothing.
std::optional<long> Integer(std::string_view word)
{
    long value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// The options go unused; the parameter is there to fit the dialect's reader.
ReadResult ReadBdf(std::string_view text, const ReadOptions&)
{
    ReadResult result;
    // Drops the glyphs read so far, so that a result with a problem holds no half-read font.
    auto fail = [&result](std::size_t line, std::string message) {
        result.glyphs.clear();
        result.problem = ReadProblem{line, std::move(message)};
        return result;
    };
    if (text.size() > kMaxSourceSize)
        return fail(0, "the source is larger than " + std::to_string(kMaxSourceSize / 1024 / 1024) + " MiB");
    if (std::optional<ReadProblem> binary = BinaryByteProblem(text))
        return fail(binary->line, binary->message);

    // Moves from Header to Glyphs at CHARS, then through Glyph and Bitmap back to Glyphs for each
    // character, and to Done at ENDFONT. Properties is handled just like Header.
    enum class Part { Header, Properties, Glyphs, Glyph, Bitmap, Done } part = Part::Header;
    long ascent = kAscent;
    // Lets FONT_ASCENT win over FONTBOUNDINGBOX, whichever of them comes first.
    bool ascentGiven = false;
    bool unicode = true;
    Text registry;
    // The name from a comment, held until the glyph after it is complete.
    std::optional<Text> commentName;
    Text charName;
    long encoding = -1;
    long width = 0, height = 0, left = 0, bottom = 0;
    int rowsRead = 0;
    bool started = false;
    TableGlyph glyph;
    std::vector<std::size_t> lines;
    std::size_t glyphLine = 0;

    std::size_t line = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line feed.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view rest = text.substr(start, end - start);
        start = end + 1;
        ++line;
        // Lines may end in CR LF; the CR would otherwise stick to the last word.
        if (!rest.empty() && rest.back() == '\r')
            rest.remove_suffix(1);
        // Kept because Word shortens rest, and a name in a comment needs the line with its blanks
        // as they are.
        const std::string_view whole = rest;
        const std::string_view key = Word(rest);
        if (key.empty())
            continue;
        if (!started) {
            if (key != "STARTFONT")
                return fail(line, "not a BDF font: it does not start with STARTFONT");
            started = true;
            continue;
        }
        // Handled before the state, so a comment may stand in any part, even between bitmap rows.
        // It can name a glyph just between glyphs, where WriteBdf puts it.
        if (key == "COMMENT") {
            if (part == Part::Glyphs) {
                std::string_view comment = whole.substr(whole.find("COMMENT") + 7);
                // Takes off the one blank that follows the keyword.
                if (!comment.empty() && comment.front() == ' ')
                    comment.remove_prefix(1);
                if (comment.substr(0, kNameCommentWord.size()) == kNameCommentWord)
                    commentName = NameOfComment(comment.substr(kNameCommentWord.size()));
            }
            continue;
        }
        switch (part) {
        case Part::Header:
        case Part::Properties:
            if (key == "STARTPROPERTIES") {
                part = Part::Properties;
            } else if (key == "ENDPROPERTIES") {
                part = Part::Header;
            } else if (key == "FONTBOUNDINGBOX") {
                // The fields are width, height, x and y; the width and x are passed over.
                Word(rest);
                const auto h = Integer(Word(rest));
                Word(rest);
                const auto y = Integer(Word(rest));
                if (!h || !y)
                    return fail(line, "a FONTBOUNDINGBOX that is not four numbers");
                // The height plus the lower edge gives the top above the baseline: 8 and -1 make
                // 7.
                if (!ascentGiven)
                    ascent = *h + *y;
            } else if (key == "FONT_ASCENT") {
                const auto value = Integer(Word(rest));
                if (!value)
                    return fail(line, "a FONT_ASCENT that is not a number");
                ascent = *value;
                ascentGiven = true;
            } else if (key == "CHARSET_REGISTRY") {
                registry = Text(Word(rest));
            } else if (key == "CHARSET_ENCODING") {
                const std::string_view value = Word(rest);
                // ISO 10646 is Unicode, and ISO 8859-1 has the same codes as its first 256; other
                // parts of 8859 differ, so their codes must not be used as characters. The test
                // uses the registry read so far, so that property has to come first.
                unicode = registry.find("10646") != Text::npos ||
                          (registry.find("8859") != Text::npos && (value == "\"1\"" || value == "1"));
            } else if (key == "CHARS") {
                part = Part::Glyphs;
            }
            break;
        case Part::Glyphs:
            if (key == "STARTCHAR") {
                if (result.glyphs.size() == kMaxSourceGlyphs)
                    return fail(line, "more than " + std::to_string(kMaxSourceGlyphs) + " glyphs");
                part = Part::Glyph;
                charName = Text(Word(rest));
                // Reset for each glyph, so that it does not inherit the encoding of the one
                // before. The width of -1 marks that no BBX has come yet.
                encoding = -1;
                width = -1;
                glyph = {};
                glyphLine = line;
            } else if (key == "ENDFONT") {
                part = Part::Done;
            } else {
                return fail(line, "STARTCHAR or ENDFONT expected, not " + Text(key.substr(0, 40)));
            }
            break;
        case Part::Glyph:
            if (key == "ENCODING") {
                const auto value = Integer(Word(rest));
                if (!value)
                    return fail(line, "an ENCODING that is not a number");
                encoding = *value;
            } else if (key == "BBX") {
                // The declarators are evaluated from left to right, so each takes the next number
                // of the line.
                const auto w = Integer(Word(rest)), h = Integer(Word(rest)), x = Integer(Word(rest)),
                           y = Integer(Word(rest));
                if (!w || !h || !x || !y || *w < 0 || *h < 0 || *w > 64 || *h > 64)
                    return fail(line, "a BBX that is not four numbers of a small glyph");
                width = *w;
                height = *h;
                left = *x;
                bottom = *y;
            } else if (key == "BITMAP") {
                if (width < 0)
                    return fail(line, "a BITMAP before its BBX");
                part = Part::Bitmap;
                rowsRead = 0;
            } else if (key == "ENDCHAR" || key == "STARTCHAR" || key == "ENDFONT") {
                return fail(line, "a glyph without its BITMAP");
            }
            break;
        case Part::Bitmap:
            if (key == "ENDCHAR") {
                // Too few rows show up here; one too many is refused where the row is read.
                if (rowsRead != height)
                    return fail(line, "the bitmap has " + std::to_string(rowsRead) + " of its " +
                                          std::to_string(height) + " rows");
                if (commentName && commentName->find_first_of("\r\n") != Text::npos)
                    return fail(glyphLine, "a glyph name with a line break in it");
                // The exact name from the comment comes first, then the name of the encoded
                // character (269 gives "c_caron"), and the STARTCHAR name last, for a glyph that
                // has no code or a font that is not Unicode.
                if (commentName)
                    glyph.name = std::move(*commentName);
                else if (encoding >= 0 && unicode)
                    glyph.name = GlyphNameFor(static_cast<char32_t>(encoding));
                else
                    glyph.name = charName;
                // Needed although the name was moved out: the optional would still count as
                // holding one, and the next glyph without a comment would take it.
                commentName.reset();
                // The glyphs are laid out one after the other in file order, so the third starts
                // at twice kBytesPerGlyph.
                glyph.offset = static_cast<std::int32_t>(result.glyphs.size() * kBytesPerGlyph);
                result.glyphs.push_back(std::move(glyph));
                // Kept in step with result.glyphs, so that a name collision can be reported at a
                // STARTCHAR line.
                lines.push_back(glyphLine);
                part = Part::Glyphs;
                break;
            }
            {
                // Rows are padded to whole bytes: 5 dots take 2 digits, 9 dots take 4.
                const std::size_t digits = static_cast<std::size_t>((width + 7) / 8 * 2);
                if (key.size() != digits || rowsRead >= height)
                    return fail(line, "a bitmap row that does not fit the BBX: " + Text(key.substr(0, 40)));
                for (std::size_t d = 0; d < digits; ++d) {
                    const char c = key[d];
                    const int value = c >= '0' && c <= '9' ? c - '0'
                                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                             : -1;
                    if (value < 0)
                        return fail(line, "a bitmap row that is not hex digits: " + Text(key.substr(0, 40)));
                    // Bit 0 of this loop is the leftmost dot of the digit, its highest bit.
                    for (int bit = 0; bit < 4; ++bit) {
                        const long column = static_cast<long>(d) * 4 + bit;
                        // Dots past the width are padding and are passed over even when set.
                        if (column >= width || ((value >> (3 - bit)) & 1) == 0)
                            continue;
                        const long cellColumn = left + column;
                        // Counts from the top of the cell: with ascent 7, a glyph 5 high standing
                        // on the baseline (bottom 0) starts at row 7 - 5 = 2 and ends at row 6.
                        const long cellRow = ascent - (bottom + height) + rowsRead;
                        // Tested for set dots, not for the box, so a BBX larger than the cell is
                        // accepted as long as what lies outside is blank.
                        if (cellColumn < 0 || cellColumn >= GlyphPattern::kColumns || cellRow < 0 ||
                            cellRow >= GlyphPattern::kRows)
                            return fail(line, "a dot outside the 5 x 8 cell");
                        glyph.bytes[static_cast<std::size_t>(cellColumn)] |=
                            static_cast<std::uint8_t>(1u << cellRow);
                    }
                }
                ++rowsRead;
            }
            break;
        // Whatever follows ENDFONT is ignored.
        case Part::Done:
            break;
        }
    }
    // Reached with no text, or with nothing but blank lines.
    if (!started)
        return fail(0, "not a BDF font: it is empty");
    // Done is entered from between glyphs, so this also catches a font that breaks off inside a
    // glyph.
    if (part != Part::Done)
        return fail(line, "the font ends before its ENDFONT");
    if (result.glyphs.empty())
        return fail(line, "a font without glyphs");
    // Checked once the whole font is read, on the final names, which can come from comments, codes
    // or STARTCHAR.
    if (std::optional<ReadProblem> collision = NameCollision(result.glyphs, lines))
        return fail(collision->line, collision->message);
    return result;
}

}  // namespace

Dialect BdfDialect()
{
    return {"bdf", "BDF 2.1 font of 5 x 8 cells in Unicode, for general font tools", WriteBdf, ReadBdf, "bdf"};
}

}  // namespace pemra
