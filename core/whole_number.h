#pragma once

#include "text.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace pemra {

// A text that is not a whole number. what() is the message for the error box, in the same
// bytes as the text it names.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
    const Text& ConvertedText() const { return m_text; }

private:
    Text m_text;
};

// "'%s' is not a valid integer value" with the text in place of %s.
Text NotAnIntegerMessage(std::string_view text);

// Leading spaces, one optional sign, then decimal digits or hexadecimal digits after "$", "x",
// "X", "0x" or "0X", and nothing after them. Decimal must fit a signed 32-bit value; hexadecimal
// may use all 32 bits and gives that bit pattern ("$FFFFFFFF" is -1); a "-" negates either.
std::optional<std::int32_t> TryParseWholeNumber(std::string_view text);

// As TryParseWholeNumber, but a text that does not convert throws ConversionError.
std::int32_t ParseWholeNumber(std::string_view text);

}  // namespace pemra
