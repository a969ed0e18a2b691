// Properties of the recovery file's reader on any bytes: it never fails; a file that reads whole
// is whole when cut at each of its batch ends and, cut anywhere else after its first batch,
// reads as cut with the work of the batches before the cut; a changed commit is seen; and its state written as one whole copy reads back as the
// same state. Everything happens in memory: nothing is left on disk.
#include "checksum.h"
#include "recovery_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

using pemra::RecoveryFileStatus;

std::uint32_t Sum(std::string_view bytes)
{
    return Crc32(bytes);
}

pemra::ParsedRecoveryFile Parse(std::string_view file)
{
    return pemra::ParseRecoveryFile(file, Sum);
}

// Cut points to try: all of them in a small file, a spread of them (each batch end with its
// neighbours) in a large one, so that a run stays fast.
void CheckCuts(std::string_view file, const pemra::ParsedRecoveryFile& whole)
{
    const std::string header = pemra::RecoveryHeader();
    const auto check = [&](std::size_t size) {
        const pemra::ParsedRecoveryFile cut = Parse(file.substr(0, size));
        const bool atEnd = std::binary_search(whole.batchEnds.begin(), whole.batchEnds.end(), size);
        const bool inFirstBatch = whole.batchEnds.size() < 2 || size < whole.batchEnds[1];
        if (size < header.size() || (inFirstBatch && !atEnd))
            Check(cut.status == RecoveryFileStatus::Damaged, "a file cut in its header or first batch is not damaged");
        else if (atEnd)
            Check(cut.status == RecoveryFileStatus::Whole, "a file cut at a batch end is not whole");
        else
            Check(cut.status == RecoveryFileStatus::Cut && !cut.batchEnds.empty() && cut.batchEnds.back() < size &&
                      cut.state == Parse(file.substr(0, cut.batchEnds.back())).state,
                  "a file cut inside a batch does not read as its whole batches");
    };
    if (file.size() <= 512) {
        for (std::size_t size = 0; size < file.size(); ++size)
            check(size);
        return;
    }
    for (std::size_t step = file.size() / 97 + 1, size = 0; size < file.size(); size += step)
        check(size);
    for (const std::size_t end : whole.batchEnds)
        for (const std::size_t size : {end - 1, end, end + 1})
            if (size < file.size())
                check(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const pemra::ParsedRecoveryFile parsed = Parse(file);
    if (parsed.status != RecoveryFileStatus::Whole) {
        Check(parsed.status == RecoveryFileStatus::Cut ? parsed.batchEnds.size() >= 2 && parsed.batchEnds.back() < size
                                                       : parsed.batchEnds.empty(),
              "batch ends of a file that is not whole");
        return 0;
    }
    Check(!parsed.batchEnds.empty() && parsed.batchEnds.back() == file.size(), "the batches do not reach the end");
    Check(std::is_sorted(parsed.batchEnds.begin(), parsed.batchEnds.end()), "batch ends out of order");
    Check(pemra::IsUtf8(parsed.state.nameFieldUtf8) && parsed.state.nameFieldUtf8.rfind("\xEF\xBB\xBF", 0) != 0,
          "a name field that the window would not keep byte for byte");
    CheckCuts(file, parsed);

    // A changed checksum in the last commit is seen.
    if (parsed.batchEnds.size() > 1) {
        std::string changed(file);
        const std::size_t digit = changed.size() - 2;  // the commit's last hex digit, before its "\n"
        changed[digit] = changed[digit] == '0' ? '1' : '0';
        Check(Parse(changed).status != RecoveryFileStatus::Whole, "a changed commit goes unseen");
    }

    // The state, written as one whole copy, reads back as itself, after the header and after
    // what the file held.
    const std::string copy = pemra::WholeRecoveryBatch(parsed.state, Sum);
    const pemra::ParsedRecoveryFile again = Parse(pemra::RecoveryHeader() + copy);
    Check(again.status == RecoveryFileStatus::Whole, "a whole copy does not read whole");
    Check(again.state == parsed.state, "a whole copy reads back as other work");
    const pemra::ParsedRecoveryFile appended = Parse(std::string(file) + copy);
    Check(appended.status == RecoveryFileStatus::Whole && appended.state == parsed.state,
          "a whole copy after the file's batches reads back as other work");
    return 0;
}
