// Properties of the line list: splitting, joining and splitting again gives the same lines, and
// the text form keeps or adds exactly the final break the rules say.
#include "line_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<pemra::Text> lines = pemra::SplitLines(text);
    Check(pemra::CountLines(text) == lines.size(), "the count differs from the split");

    std::string joined;
    for (const pemra::Text& line : lines) {
        Check(line.find_first_of("\r\n") == std::string::npos, "a line holds a break");
        joined += line + "\r\n";
    }
    Check(pemra::SplitLines(joined) == lines, "split, join and split differ");

    pemra::LineList list;
    list.SetText(text);
    Check(list.Count() == lines.size(), "the list has another number of lines");
    const bool endsInBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    std::string expected = joined;
    if (!text.empty() && !endsInBreak)
        expected.resize(expected.size() - 2);
    Check(list.GetText() == expected, "text form has the wrong final break");

    // Appending joins with CR LF and keeps the last line's ending as it was.
    list.Append("appended");
    const std::string afterAppend = list.GetText();
    if (text.empty() || endsInBreak)
        Check(afterAppend == joined + "appended\r\n", "append after a broken last line");
    else
        Check(afterAppend == joined + "appended", "append after an unbroken last line");

    if (size > 0) {
        const std::size_t index = data[0] % (list.Count() + 1);
        const std::size_t before = list.Count();
        list.RemoveAt(index);
        Check(list.Count() == (index < before ? before - 1 : before), "remove took the wrong number of lines");
    }
    return 0;
}
