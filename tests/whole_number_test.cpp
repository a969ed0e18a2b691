/*
 * Checks the conversion of text to a 32-bit signed number through both of its forms, the one that
 * returns an optional and the one that throws. Each accepted text must give the same value in
 * both, each refused text must fail in both, and the exception must carry the text unchanged.
 */
#include "whole_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace pemra {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct Accepted {
    std::string text;
    std::int32_t value;
};

TEST(ParseWholeNumberTest, AcceptsDecimalAndEveryHexadecimalForm)
{
    // Decimal numbers stop at the limits of the type, but hexadecimal ones are taken as 32-bit
    // patterns: $FFFFFFFF is -1, and a minus negates that to 1. -0x80000000 stays kMin, as its
    // negation does not fit. Leading zeros do not count towards the length.
    const Accepted cases[] = {
        {"0", 0},
        {"12", 12},
        {"007", 7},
        {" 12", 12},
        {"    12", 12},
        {"+12", 12},
        {"-12", -12},
        {"-0", 0},
        {"  -5", -5},
        {"$1F", 31},
        {"$1f", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"+$10", 16},
        {"-$10", -16},
        {"-0x1", -1},
        {"0x00000000FF", 255},
        {"2147483647", kMax},
        {"+2147483647", kMax},
        {"-2147483648", kMin},
        {"0x7FFFFFFF", kMax},
        {"0x80000000", kMin},
        {"$FFFFFFFF", -1},
        {"$fffffffb", -5},
        {"-$FFFFFFFF", 1},
        {"-0x80000000", kMin},
        {"-0x7FFFFFFF", -kMax},
        {"00000000000000000000000012", 12},
    };
    for (const Accepted& c : cases) {
        const auto value = TryParseWholeNumber(c.text);
        // This must stop the test, since the value is read from the optional next.
        ASSERT_TRUE(value.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(ParseWholeNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ParseWholeNumberTest, RefusesEverythingElse)
{
    // Spaces may stand only in front, and a sign only before the prefix. 2147483648 is refused
    // although 0x80000000 is accepted, and $100000000 needs a 33rd bit. The last text is built
    // with its length so that the zero byte belongs to it.
    const std::string cases[] = {
        "",
        " ",
        "12 ",
        "1e2",
        "1 2",
        "12a",
        "\t12",
        "$",
        "x",
        "0x",
        "0X",
        "-",
        "+",
        "-$",
        "--1",
        "+-1",
        "- 1",
        "$-1",
        "0x 1",
        "0b101",
        "$G",
        "2147483648",
        "-2147483649",
        "99999999999999999999",
        "$100000000",
        "0x1FFFFFFFF",
        "-$100000000",
        std::string("1\0", 2),
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(TryParseWholeNumber(text).has_value()) << '"' << text << '"';
        EXPECT_THROW(ParseWholeNumber(text), ConversionError) << '"' << text << '"';
    }
}

TEST(ParseWholeNumberTest, TheErrorNamesTheTextItCouldNotConvert)
{
    const std::string cases[] = {"", "1e2", "12 ", "zme\xF2"};
    for (const std::string& text : cases) {
        try {
            ParseWholeNumber(text);
            // Reached only when nothing was thrown; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
            EXPECT_EQ(error.ConvertedText(), text);
        }
    }
}

}  // namespace
}  // namespace pemra
