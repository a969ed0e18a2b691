/*
 * Converts text between Windows-1250 and Unicode. Decoding looks each byte up in a table of 256
 * characters that is built through iconv on first use; encoding passes ASCII straight through and
 * gives other text to one iconv converter kept between calls. That converter carries state, so
 * encoding belongs to one thread at a time.
 */
#include "cp1250.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace pemra {

namespace {

constexpr const char* kCodePage = "WINDOWS-1250";

class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        // iconv_open reports failure as -1, not as null. Throwing here means the destructor does
        // not run on that value.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(m_cd); }
    // Two copies would close the same descriptor twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of the input, or returns false at the first character that does not convert.
    bool Convert(std::string_view in, std::string& out)
    {
        // Puts the converter back in its starting state, since an earlier call may have stopped in
        // the middle of its input.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[256];
        for (;;) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_cd, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result != static_cast<std::size_t>(-1)) {
                if (inLeft == 0 && inPtr != nullptr) {
                    inPtr = nullptr;  // one more call flushes any shift state
                    continue;
                }
                return true;
            }
            // E2BIG means that the buffer is full: its content is already in out, and the next
            // round goes on from inPtr. Any other error ends the conversion, with out holding the
            // part done so far.
            if (errno != E2BIG)
                return false;
        }
    }

private:
    iconv_t m_cd;
};

using DecodeTable = std::array<char16_t, 256>;

// Built once from glibc's own Windows-1250 converter.
const DecodeTable& Cp1250Table()
{
    static const DecodeTable table = [] {
        DecodeTable t{};
        Iconv toUtf16("UTF-16LE", kCodePage);
        std::string out;
        for (int byte = 0; byte < 256; ++byte) {
            const char in = static_cast<char>(byte);
            // Byte 0x8A gives the two bytes 60 01, put together as 0x0160. Naming the byte order
            // in "UTF-16LE" keeps a byte order mark out of the result. An undefined byte such as
            // 0x81 takes the other branch and becomes U+0081.
            if (toUtf16.Convert(std::string_view(&in, 1), out) && out.size() == 2) {
                t[static_cast<std::size_t>(byte)] = static_cast<char16_t>(
                    static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
            } else {
                t[static_cast<std::size_t>(byte)] = static_cast<char16_t>(byte);
            }
        }
        return t;
    }();
    return table;
}

template <typename Map>
QString Decode(std::string_view bytes, Map map)
{
    if (bytes.empty())
        return {};
    const DecodeTable& table = Cp1250Table();
    // One byte makes one QChar, so the loop fills the whole uninitialised string.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(map(byte, table[byte]));
    }
    return text;
}

}  // namespace

QString DecodeCp1250(std::string_view bytes)
{
    return Decode(bytes, [](unsigned char, char16_t ch) { return ch; });
}

QString DecodeCp1250ForDisplay(std::string_view bytes)
{
    return Decode(bytes, [](unsigned char byte, char16_t ch) -> char16_t {
        // A line feed, 0x0A, is shown as U+240A. 0x7F needs its own case, as its picture does not
        // lie at 0x2400 plus its number.
        if (byte < 0x20 && byte != '\t')
            return static_cast<char16_t>(0x2400 + byte);
        if (byte == 0x7F)
            return u'\u2421';
        return ch;
    });
}

std::optional<Text> EncodeCp1250(const QString& text)
{
    // The code page holds ASCII as it is; glibc's converter is opened only for other text.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; }))
        return text.toStdString();
    static Iconv fromUtf8(kCodePage, "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    Text bytes;
    if (!fromUtf8.Convert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), bytes))
        return std::nullopt;
    return bytes;
}

}  // namespace pemra
