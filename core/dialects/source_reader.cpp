/*
 * Turns C or assembler text back into a table of named glyphs. ReadTableSource turns away
 * oversized or binary input, then ReadC or ReadAssembler walks the text and feeds a Collector with
 * byte values, comments and line ends. The Collector cuts the bytes into glyphs and gives them the
 * names found in comments, which works line by line: the readers call EndLine after the bytes and
 * comments of a line. The first failure ends the walk and stays in the Collector, and Finish
 * returns either that problem or the finished glyphs.
 */
#include "source_reader.h"

#include "byte_layouts.h"
#include "character_names.h"
#include "dialect_writing.h"
#include "listing_generator.h"
#include "source_numbers.h"

#include <algorithm>
#include <array>

namespace pemra {

namespace {

// Line ends are not blanks here: the readers have to see them to count lines and to close each one
// in the Collector.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Folds ASCII letters and nothing else. The sizes are compared first because std::equal reads as
// many bytes of b as a has.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// Cuts the token at 40 bytes, so that a message stays short however long the run of text it
// complains about.
std::string Quoted(std::string_view token)
{
    std::string text = "\"";
    text += token.substr(0, 40);
    if (token.size() > 40)
        text += "...";
    return text + "\"";
}

// Gathers the bytes of a source line by line and the names its comments give.
class Collector {
public:
    Collector(const ReadOptions& options, ByteOrder order) : m_options(options), m_order(order), m_size(BytesPerGlyph(order)) {}

    bool Failed() const { return m_problem.has_value(); }
    // The first problem is the one reported; a later call changes nothing.
    void Fail(std::size_t line, std::string message)
    {
        if (!m_problem)
            m_problem = ReadProblem{line, std::move(message)};
    }

    // A byte that falls on a multiple of the glyph size starts a new glyph, so m_glyphLines and
    // m_names grow together, one entry a glyph. With five bytes a glyph, bytes 0, 5 and 10 start
    // glyphs 0, 1 and 2. How the source groups its bytes into lines or braces plays no part.
    void AddByte(std::optional<unsigned> value, std::string_view token, std::size_t line)
    {
        if (!value) {
            Fail(line, "not a number: " + Quoted(token));
            return;
        }
        if (*value > 255) {
            Fail(line, "a value over 255: " + Quoted(token));
            return;
        }
        if (m_bytes.size() % m_size == 0) {
            // Tested before the new glyph is added, so a table of exactly kMaxSourceGlyphs glyphs
            // still passes.
            if (m_glyphLines.size() == kMaxSourceGlyphs) {
                Fail(line, "more than " + std::to_string(kMaxSourceGlyphs) + " glyphs");
                return;
            }
            m_glyphLines.push_back(line);
            m_names.emplace_back();
        }
        m_bytes.push_back(static_cast<std::uint8_t>(*value));
        m_lastByteLine = line;
    }

    // Marks a line that holds something other than table bytes. The comment on such a line names
    // no glyph, as with the remark after a #define or an EQU.
    void MarkCode() { m_lineHasCode = true; }
    void Comment(std::string_view comment)
    {
        // The first comment of a line that yields a name wins; comments that yield none leave the
        // place open for a later one.
        if (!m_lineName)
            m_lineName = GlyphNameOfComment(comment);
    }

    // Settles which glyph the names belong to, now that the line's bytes are known. A line with
    // bytes takes the queued names and then its own; a line with neither bytes nor code queues its
    // name for the next line with bytes. The per-line state is reset at the end, so a missed call
    // would mix two lines.
    void EndLine()
    {
        if (m_bytes.size() > m_lineFirstByte) {
            // Rounds up to the first glyph that starts on this line. With five bytes a glyph, a
            // line beginning at byte 5 gives (5 + 4) / 5 = 1, and one beginning at byte 7 gives 2,
            // since glyph 1 started earlier.
            std::size_t glyph = (m_lineFirstByte + m_size - 1) / m_size;
            const std::size_t firstStarting = glyph;
            // Several queued names go to the glyphs starting on this line in turn; those left over
            // are dropped by the clear below.
            for (Text& name : m_queued) {
                if (glyph >= m_names.size())
                    break;
                m_names[glyph++] = std::move(name);
            }
            // A name queued from a line above takes precedence over the one on the line itself.
            // When no glyph starts here, as on the second RETLW line of a glyph, the comment is
            // ignored.
            if (m_lineName && firstStarting < m_names.size() && !m_names[firstStarting])
                m_names[firstStarting] = std::move(m_lineName);
            m_queued.clear();
        } else if (!m_lineHasCode && m_lineName) {
            m_queued.push_back(std::move(*m_lineName));
        }
        m_lineName.reset();
        m_lineHasCode = false;
        m_lineFirstByte = m_bytes.size();
    }

    // Runs once, after the reader is done, because it moves the names out of m_names. On a problem
    // the result carries no glyphs.
    ReadResult Finish()
    {
        ReadResult result;
        if (!m_problem && m_bytes.empty())
            Fail(0, "no table of glyph bytes found");
        if (!m_problem && m_bytes.size() % m_size != 0)
            Fail(m_lastByteLine, "the last glyph is cut short: " + std::to_string(m_bytes.size() % m_size) + " of its " +
                                     std::to_string(m_size) + " bytes");
        if (m_problem) {
            result.problem = m_problem;
            return result;
        }
        const std::size_t count = m_glyphLines.size();
        result.glyphs.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Brings the glyph's bytes from the source's layout to the table's own; no value comes
            // back when a dot lies outside the cell.
            const std::optional<GlyphBytes> bytes = UnlayBytes(m_bytes.data() + i * m_size, m_order, m_options.invert);
            if (!bytes) {
                result.glyphs.clear();
                result.problem = ReadProblem{m_glyphLines[i], "glyph " + std::to_string(i + 1) +
                                                                  " has a byte with dots outside the " +
                                                                  std::string(ByteOrderName(m_order)) + " cell"};
                return result;
            }
            TableGlyph& glyph = result.glyphs[i];
            glyph.bytes = *bytes;
            // Offsets count in the layout that was read: the third glyph of an eight-byte layout
            // gets 16.
            glyph.offset = static_cast<std::int32_t>(i * m_size);
            // A glyph without a name from a comment is named after its position, counted from
            // firstCharacter. Named glyphs count too: with firstCharacter 32, the third glyph
            // falls back to character 34 whatever the first two are called.
            glyph.name = m_names[i] ? std::move(*m_names[i])
                                    : GlyphNameFor(static_cast<char32_t>(m_options.firstCharacter + i));
        }
        for (std::size_t i = 0; i < count; ++i) {
            // Comments are cut at line ends before they get here, but an escape such as "\x0A" in
            // a name can still decode to a line break.
            if (result.glyphs[i].name.find_first_of("\r\n") != Text::npos) {
                result.glyphs.clear();
                result.problem = ReadProblem{m_glyphLines[i], "a glyph name with a line break in it"};
                return result;
            }
        }
        if (std::optional<ReadProblem> collision = NameCollision(result.glyphs, m_glyphLines)) {
            result.glyphs.clear();
            result.problem = std::move(collision);
        }
        return result;
    }

private:
    // Held by reference, so the options must outlive the Collector.
    const ReadOptions& m_options;
    ByteOrder m_order;
    std::size_t m_size;
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::size_t> m_glyphLines;
    std::vector<std::optional<Text>> m_names;
    // Names from comment-only lines, waiting for the next line that has bytes.
    std::vector<Text> m_queued;
    std::optional<Text> m_lineName;
    bool m_lineHasCode = false;
    // The count of bytes when the current line began; EndLine compares it with the present count
    // to see whether the line added some.
    std::size_t m_lineFirstByte = 0;
    std::size_t m_lastByteLine = 0;
    std::optional<ReadProblem> m_problem;
};

bool IsIdentifierStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// The "." is included so that "1.5" is taken whole and shown whole in the message, not split at
// the point.
bool IsTokenByte(char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '.';
}

// Walks the text once without parsing declarations: whatever stands inside braces is table data,
// and the rest is skipped. Nested braces are allowed but not matched against glyphs, so one pair a
// glyph and a single flat list read alike.
void ReadC(std::string_view s, Collector& c)
{
    std::size_t line = 1;
    // The line of each brace still open, innermost last, so that a missing "}" can be reported
    // where its "{" stands.
    std::vector<std::size_t> openLines;
    bool lineStart = true;
    bool inDirective = false;
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto newLine = [&] {
        c.EndLine();
        ++line;
        lineStart = true;
    };
    while (i < n && !c.Failed()) {
        const char ch = s[i];
        if (ch == '\n' || ch == '\r') {
            // A backslash right before the line end carries the directive on to the next line.
            // That line is marked as code again, because EndLine has just cleared the mark.
            const bool continued = inDirective && i > 0 && s[i - 1] == '\\';
            if (ch == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;
            ++i;
            newLine();
            inDirective = continued;
            if (inDirective)
                c.MarkCode();
            continue;
        }
        if (IsBlank(ch)) {
            ++i;
            continue;
        }
        if (ch == '/' && i + 1 < n && s[i + 1] == '/') {
            const std::size_t end = std::min(s.find_first_of("\r\n", i), n);
            // The comment runs to the line end, which is left for the next round, so that the line
            // is closed in one place.
            c.Comment(s.substr(i + 2, end - i - 2));
            i = end;
            continue;
        }
        if (ch == '/' && i + 1 < n && s[i + 1] == '*') {
            // Kept because line moves on inside the comment, while an unclosed comment is reported
            // where it began.
            const std::size_t startLine = line;
            i += 2;
            std::size_t piece = i;
            bool firstPiece = true;
            bool closed = false;
            while (i < n) {
                if (s[i] == '*' && i + 1 < n && s[i + 1] == '/') {
                    std::string_view text = s.substr(piece, i - piece);
                    if (!firstPiece) {
                        text = Trimmed(text);
                        if (!text.empty() && text[0] == '*')
                            text.remove_prefix(1);
                    }
                    // Each line of a block comment is offered by itself and belongs to its own
                    // source line, so a comment listing several names queues them one after
                    // another.
                    c.Comment(text);
                    i += 2;
                    closed = true;
                    break;
                }
                if (s[i] == '\n' || s[i] == '\r') {
                    std::string_view text = s.substr(piece, i - piece);
                    if (!firstPiece) {
                        text = Trimmed(text);
                        if (!text.empty() && text[0] == '*')
                            text.remove_prefix(1);
                    }
                    c.Comment(text);
                    if (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
                        ++i;
                    ++i;
                    newLine();
                    // The directive goes on after a comment that spans lines, so the new line
                    // counts as code too.
                    if (inDirective)
                        c.MarkCode();
                    piece = i;
                    firstPiece = false;
                    continue;
                }
                ++i;
            }
            if (!closed)
                c.Fail(startLine, "a comment that never ends (\"/*\" without \"*/\")");
            continue;
        }
        // Inside braces a "#" is no directive; it goes on as a token and fails there as not being
        // a number.
        if (ch == '#' && lineStart && openLines.empty())
            inDirective = true;
        lineStart = false;
        if (inDirective) {
            c.MarkCode();
            ++i;
            continue;
        }
        // Outside the table a quoted text is skipped whole, so that a brace or a comment sign in
        // it is not taken for the real thing. Inside the table values have to be numbers.
        if (ch == '"' || ch == '\'') {
            if (!openLines.empty()) {
                c.Fail(line, "not a number: a quoted text");
                return;
            }
            std::size_t end = i + 1;
            // A backslash takes the next byte with it, so an escaped quote doesn't end the text.
            // The step of two can pass the end of the source, hence the test of end >= n first.
            while (end < n && s[end] != ch && s[end] != '\n' && s[end] != '\r')
                end += s[end] == '\\' ? std::size_t{2} : std::size_t{1};
            if (end >= n || s[end] != ch) {
                c.Fail(line, "a quoted text that never ends");
                return;
            }
            c.MarkCode();
            i = end + 1;
            continue;
        }
        if (ch == '{') {
            openLines.push_back(line);
            ++i;
            continue;
        }
        if (ch == '}') {
            if (openLines.empty()) {
                c.Fail(line, "unbalanced braces: a \"}\" without its \"{\"");
                return;
            }
            openLines.pop_back();
            ++i;
            continue;
        }
        if (openLines.empty()) {
            // Braces, commas and semicolons don't mark a line as code, so the comment in "{ //
            // 'A'" can still name the glyph whose bytes start on the next line.
            if (ch != ',' && ch != ';')
                c.MarkCode();
            ++i;
            continue;
        }
        if (ch == ',') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && IsTokenByte(s[end]))
            ++end;
        // A byte that can't be in a token, such as "-" or "(", becomes a token of its own, so the
        // message has something to show.
        if (end == i)
            end = i + 1;
        const std::string_view token = s.substr(i, end - i);
        c.AddByte(DigitValue(ch) <= 9 ? CNumber(token) : std::nullopt, token, line);
        i = end;
    }
    if (c.Failed())
        return;
    // Closes a last line that has no line end; without it the names for that line's glyphs would
    // be lost.
    c.EndLine();
    if (!openLines.empty())
        c.Fail(openLines.back(), "unbalanced braces: a \"{\" without its \"}\"");
}

// The first word of text and what follows it.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text)
{
    text = Trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return {text.substr(0, end), Trimmed(text.substr(end))};
}

bool IsDataWord(std::string_view word, int& bareRadix, int radix)
{
    if (EqualsIgnoringCase(word, "retlw") || EqualsIgnoringCase(word, "dt") || EqualsIgnoringCase(word, "db")) {
        bareRadix = radix;
        return true;
    }
    if (EqualsIgnoringCase(word, ".db") || EqualsIgnoringCase(word, ".byte")) {
        bareRadix = 10;
        return true;
    }
    return false;
}

// Takes one line at a time: splits off the comment, looks for a data word as the first or second
// word, and adds its operands as bytes. Other statements count as code, and of these the radix
// settings alone affect how later lines are read.
void ReadAssembler(std::string_view s, Collector& c)
{
    // Bare digits are hexadecimal until a RADIX or LIST line says otherwise; the setting then
    // holds for the lines below it.
    int radix = 16;
    std::size_t line = 1;
    std::size_t start = 0;
    const std::size_t n = s.size();
    while (start < n && !c.Failed()) {
        std::size_t end = start;
        while (end < n && s[end] != '\n' && s[end] != '\r')
            ++end;
        const std::string_view text = s.substr(start, end - start);
        // CR LF is one line end. At the end of the text start goes past n, which ends the loop.
        start = end < n && s[end] == '\r' && end + 1 < n && s[end + 1] == '\n' ? end + 2 : end + 1;

        // The comment starts at the first ";" outside quotes.
        std::size_t semicolon = 0;
        // Quotes are followed so that the ";" in "retlw ';'" is an operand and not the start of a
        // comment.
        char quote = 0;
        for (; semicolon < text.size(); ++semicolon) {
            const char ch = text[semicolon];
            if (quote) {
                quote = ch == quote ? 0 : quote;
            } else if (ch == '"' || ch == '\'') {
                quote = ch;
            } else if (ch == ';') {
                break;
            }
        }
        const std::string_view code = Trimmed(text.substr(0, semicolon));
        if (semicolon < text.size())
            c.Comment(text.substr(semicolon + 1));
        if (!code.empty()) {
            // The first word may be a label, with or without a colon, so when it is no data word
            // the second is tried.
            auto [first, rest] = FirstWord(code);
            if (!first.empty() && first.back() == ':')
                first.remove_suffix(1);
            int bareRadix = radix;
            std::string_view operands;
            bool data = false;
            if (IsDataWord(first, bareRadix, radix)) {
                operands = rest;
                data = true;
            } else {
                auto [second, after] = FirstWord(rest);
                if (IsDataWord(second, bareRadix, radix)) {
                    operands = after;
                    data = true;
                } else if (EqualsIgnoringCase(first, "radix") || EqualsIgnoringCase(second, "radix")) {
                    const std::string_view value = EqualsIgnoringCase(first, "radix") ? second : FirstWord(after).first;
                    radix = EqualsIgnoringCase(value, "dec") ? 10 : EqualsIgnoringCase(value, "oct") ? 8 : 16;
                } else if (EqualsIgnoringCase(first, "list")) {
                    // LIST takes several settings on one line, so the radix is searched for
                    // anywhere in its operands. OR with 0x20 lowers the letters and leaves "=" as
                    // it is.
                    for (std::string_view key : {"r=dec", "r=hex", "r=oct"}) {
                        const auto found = std::search(rest.begin(), rest.end(), key.begin(), key.end(),
                                                       [](char x, char y) { return (x | 0x20) == y; });
                        if (found != rest.end())
                            radix = key == "r=dec" ? 10 : key == "r=oct" ? 8 : 16;
                    }
                }
            }
            if (data) {
                std::size_t from = 0;
                char q = 0;
                // Runs one step past the last byte, so that the end of the operands closes the
                // last one as a comma would. An empty operand, as after a trailing comma, is
                // therefore an error, shown as "(nothing)".
                for (std::size_t k = 0; k <= operands.size() && !c.Failed(); ++k) {
                    // A comma inside quotes separates nothing, so "','" stays one operand. A
                    // double-quoted string also arrives as one operand, which AssemblerNumber
                    // rejects.
                    if (k < operands.size() && q) {
                        q = operands[k] == q ? 0 : q;
                        continue;
                    }
                    if (k < operands.size() && (operands[k] == '\'' || operands[k] == '"')) {
                        q = operands[k];
                        continue;
                    }
                    if (k == operands.size() || operands[k] == ',') {
                        const std::string_view token = Trimmed(operands.substr(from, k - from));
                        c.AddByte(AssemblerNumber(token, bareRadix), token.empty() ? "(nothing)" : token, line);
                        from = k + 1;
                    }
                }
            } else {
                c.MarkCode();
            }
        }
        if (c.Failed())
            return;
        c.EndLine();
        ++line;
    }
}

// The one code point of a UTF-8 text, when it is exactly one well-formed character of two bytes or more.
std::optional<char32_t> SingleUtf8Character(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.empty() ? 0 : text[0]);
    const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || text.size() != length)
        return std::nullopt;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0u) != 0x80u)
            return std::nullopt;
        code = (code << 6) | (byte & 0x3Fu);
    }
    // Turns away a value that a shorter form could hold, such as E0 80 80, which decodes to 0, and
    // the surrogates, which are no characters by themselves.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return code;
}

}  // namespace

// Tries the forms from the most explicit down: the name word with the name after it, then a single
// character, quoted or bare, as one byte or in UTF-8. Other text gives nothing, so ordinary
// remarks don't name glyphs.
std::optional<Text> GlyphNameOfComment(std::string_view comment)
{
    comment = Trimmed(comment);
    if (comment.substr(0, kNameCommentWord.size()) == kNameCommentWord) {
        std::string_view rest = comment.substr(kNameCommentWord.size());
        // The code listing's header ends with the glyph's offset.
        const std::size_t offset = rest.rfind(listing_text::kHeaderOffset);
        if (offset != std::string_view::npos) {
            std::string_view number = rest.substr(offset + listing_text::kHeaderOffset.size());
            if (!number.empty() && number[0] == '-')
                number.remove_prefix(1);
            if (!number.empty() && std::all_of(number.begin(), number.end(), [](char d) { return d >= '0' && d <= '9'; }))
                rest = rest.substr(0, offset);
        }
        if (rest.empty())
            return std::nullopt;
        std::optional<Text> name = NameOfComment(rest);
        // Text that doesn't decode as an escaped name is taken as it stands.
        return name ? name : Text(rest);
    }
    // At least three bytes are needed, so a lone quote mark is left to be the glyph itself, and
    // "'''" gives a quote mark too.
    if (comment.size() >= 3 && (comment.front() == '\'' || comment.front() == '"') && comment.back() == comment.front())
        comment = comment.substr(1, comment.size() - 2);
    // A single byte is taken as Windows-1250; characters written in UTF-8 with more bytes are
    // tried next.
    if (comment.size() == 1)
        return GlyphNameFor(Cp1250Character(static_cast<unsigned char>(comment[0])));
    if (const std::optional<char32_t> character = SingleUtf8Character(comment))
        return GlyphNameFor(*character);
    return std::nullopt;
}

std::optional<ReadProblem> BinaryByteProblem(std::string_view source)
{
    // Built at compile time: the control bytes below 0x20 except tab, line feed, vertical tab,
    // form feed and carriage return, and 0x7F. Bytes from 0x80 pass, since names may hold them.
    static constexpr auto kBinary = [] {
        std::array<bool, 256> binary{};
        for (int byte = 0; byte < 0x20; ++byte)
            binary[static_cast<std::size_t>(byte)] = byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r';
        binary[0x7F] = true;
        return binary;
    }();
    // The cast matters where char is signed: a byte from 0x80 would otherwise be a negative index.
    const auto found = std::find_if(source.begin(), source.end(),
                                    [](char c) { return kBinary[static_cast<unsigned char>(c)]; });
    if (found == source.end())
        return std::nullopt;
    // Only then are the lines counted, up to it.
    std::size_t line = 1;
    for (auto it = source.begin(); it != found; ++it) {
        // CR LF counts once, at its LF; a CR alone counts by itself, as in the readers.
        if (*it == '\n' || (*it == '\r' && (it + 1 == source.end() || it[1] != '\n')))
            ++line;
    }
    return ReadProblem{line, "binary bytes, not a text: byte " + std::to_string(static_cast<unsigned char>(*found))};
}

std::optional<ReadProblem> NameCollision(const std::vector<TableGlyph>& glyphs, const std::vector<std::size_t>& lines)
{
    NameSet seen(glyphs.size());
    std::vector<std::size_t> hashes(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        hashes[i] = NameSet::Hash(glyphs[i].name);
    // The slot needed 16 names later is asked for now, so that it can be in the cache when its
    // turn comes; the test keeps the index inside hashes.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i + NameSet::kPrefetchDistance < glyphs.size())
            seen.Prefetch(hashes[i + NameSet::kPrefetchDistance]);
        if (!seen.Insert(glyphs[i].name, hashes[i]))
            return ReadProblem{i < lines.size() ? lines[i] : 0,
                               "two glyphs have the name " + Quoted(glyphs[i].name)};
    }
    return std::nullopt;
}

ReadResult ReadTableSource(std::string_view source, SourceSyntax syntax, const ReadOptions& options,
                           ByteOrder defaultOrder)
{
    ReadResult result;
    // The size is tested before the text is scanned, so an oversized source costs no reading.
    if (source.size() > kMaxSourceSize) {
        result.problem = ReadProblem{0, "the source is larger than " + std::to_string(kMaxSourceSize / 1024 / 1024) + " MiB"};
        return result;
    }
    if ((result.problem = BinaryByteProblem(source)))
        return result;
    // An order given in the options overrides the dialect's own, and with it the number of bytes a
    // glyph.
    Collector collector(options, options.order.value_or(defaultOrder));
    if (syntax == SourceSyntax::C)
        ReadC(source, collector);
    else
        ReadAssembler(source, collector);
    // The readers return nothing themselves; a failure met on the way comes out here.
    return collector.Finish();
}

}  // namespace pemra
