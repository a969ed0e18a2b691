// Properties of the listing journal: whatever edits of a line list it records, taking them back
// gives the text before byte for byte, and making them again the text after.
#include "listing_journal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Reads the input as a small program of edits: one byte picks the edit, the next bytes give
// its position and text.
class Program {
public:
    Program(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Done() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string Text()
    {
        std::string text;
        for (std::size_t length = Byte() % 24; length > 0 && !Done(); --length)
            text += static_cast<char>(Byte());
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Program program(data, size);
    pemra::LineList list;
    list.SetText(program.Text());
    const std::string before = list.GetText();
    const bool brokenBefore = list.LastLineBroken();

    pemra::ListingJournal journal(list);
    for (int edits = 0; !program.Done() && edits < 64; ++edits) {
        const std::uint8_t kind = program.Byte();
        const std::size_t at = list.Empty() ? 0 : program.Byte() % (list.Count() + 1);
        switch (kind % 7) {
        case 0: list.Append(program.Text()); break;
        case 1: list.AppendAll(std::vector<pemra::Text>{program.Text(), program.Text()}); break;
        case 2: list.RemoveAt(at); break;
        case 3: list.Insert(at, program.Text()); break;
        case 4: list.SetText(program.Text()); break;
        case 5: list.Assign({program.Text()}, (kind & 0x80) != 0); break;
        default: list.Clear(); break;
        }
    }
    journal.Stop();
    Check(journal.Complete(), "an edit was not recorded");
    const std::string after = list.GetText();
    const std::size_t afterCount = list.Count();

    for (int pass = 0; pass < 2; ++pass) {
        journal.Undo();
        Check(list.GetText() == before, "taking back did not give the text before");
        Check(list.LastLineBroken() == brokenBefore, "taking back changed the last line's ending");
        journal.Redo();
        Check(list.GetText() == after, "making again did not give the text after");
        Check(list.Count() == afterCount, "making again gave another number of lines");
    }
    return 0;
}
