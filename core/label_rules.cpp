#include "label_rules.h"

#include <algorithm>
#include <array>

namespace pemra {

namespace {

bool IsAsciiLetterOrDigit(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

// gpasm ends a line at LF only; a CR is a blank to it.
bool IsLineBreak(unsigned char byte)
{
    return byte == '\n';
}

bool IsBlank(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\r';
}

// What gpasm makes of the rest of the line from the first byte that ends the label.
LabelEffect EffectFrom(std::string_view name, std::size_t first)
{
    // A line break also splits the code listing's comment, and what follows it is no instruction.
    if (std::any_of(name.begin(), name.end(), [](char c) { return IsLineBreak(static_cast<unsigned char>(c)); }))
        return LabelEffect::WillNotAssemble;
    const auto end = static_cast<unsigned char>(name[first]);
    // The rest of the line becomes a comment.
    if (end == ';')
        return LabelEffect::AssemblesWrongly;
    if (IsBlank(end) || end == ':') {
        // The label ends there; nothing else on the line but the comment bothers gpasm.
        std::size_t next = first + 1;
        while (next < name.size() && IsBlank(static_cast<unsigned char>(name[next])))
            ++next;
        if (next == name.size() || name[next] == ';')
            return LabelEffect::AssemblesWrongly;
    }
    return LabelEffect::WillNotAssemble;
}

void Note(std::vector<unsigned char>& list, unsigned char byte, std::size_t& listed, bool& more)
{
    if (std::find(list.begin(), list.end(), byte) != list.end())
        return;
    if (listed == LabelCheck::kMaxListedBytes) {
        more = true;
        return;
    }
    list.push_back(byte);
    ++listed;
}

}  // namespace

ByteClass ClassifyLabelByte(unsigned char byte)
{
    if (IsAsciiLetterOrDigit(byte) || byte == '_' || byte == '?')
        return ByteClass::Portable;
    if (byte == '.' || byte == '#' || byte == '@')
        return ByteClass::GpasmOnly;
    if (byte >= 0x80)
        return ByteClass::GpasmOnly;
    return ByteClass::Breaking;
}

LabelCheck CheckLabel(std::string_view name)
{
    LabelCheck check;
    std::array<bool, 256> seen{};
    std::size_t listed = 0;
    std::size_t firstBreaking = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const ByteClass kind = ClassifyLabelByte(byte);
        if (kind == ByteClass::Portable || seen[byte]) {
            if (kind == ByteClass::Breaking && firstBreaking == name.size())
                firstBreaking = i;
            continue;
        }
        seen[byte] = true;
        if (kind == ByteClass::Breaking) {
            if (firstBreaking == name.size())
                firstBreaking = i;
            Note(check.breakingBytes, byte, listed, check.moreBytes);
        } else {
            Note(check.gpasmOnlyBytes, byte, listed, check.moreBytes);
        }
    }
    check.tooLong = name.size() > kLongestSafeName;
    check.longerThanPortable = kOffsetSymbolPrefix.size() + name.size() > kPortableLabelLength;

    if (firstBreaking < name.size()) {
        check.verdict = LabelVerdict::Broken;
        check.effect = EffectFrom(name, firstBreaking);
    } else if (check.tooLong) {
        check.verdict = LabelVerdict::Broken;
        check.effect = LabelEffect::RisksCrash;
    } else if (!check.gpasmOnlyBytes.empty() || check.longerThanPortable) {
        check.verdict = LabelVerdict::GpasmOnly;
    }
    return check;
}

}  // namespace pemra
