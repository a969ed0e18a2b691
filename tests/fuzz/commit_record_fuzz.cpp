// Properties of the commit record's text: any text either is no record or gives one whose own
// text reads back as the same record; and a record made of the input's bytes reads back whole.
#include "commit_record.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Eight bytes of the input as a number, zeros past its end.
std::uint64_t Take(const std::uint8_t*& data, std::size_t& size)
{
    std::uint64_t value = 0;
    const std::size_t taken = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, taken);
    data += taken;
    size -= taken;
    return value;
}

pemra::PlannedFile TakePlanned(const std::uint8_t*& data, std::size_t& size)
{
    pemra::PlannedFile planned;
    planned.content.size = Take(data, size);
    planned.content.crc = static_cast<std::uint32_t>(Take(data, size));
    planned.old.present = (Take(data, size) & 1u) != 0;
    planned.old.device = Take(data, size);
    planned.old.inode = Take(data, size);
    planned.old.size = Take(data, size);
    planned.old.seconds = static_cast<std::int64_t>(Take(data, size));
    planned.old.nanoseconds = static_cast<std::int64_t>(Take(data, size));
    return planned;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<pemra::CommitRecord> record = pemra::ParseCommitRecord(text)) {
        Check(!record->codeName.empty() && record->codeName.find('/') == std::string::npos, "a name no file has");
        Check(pemra::ParseCommitRecord(pemra::CommitRecordText(*record)) == record, "a parsed record does not read back");
    }
    (void)pemra::EarlierCommitRecordName(text);

    pemra::CommitRecord made;
    made.code = TakePlanned(data, size);
    made.offsets = TakePlanned(data, size);
    made.codeName.assign(reinterpret_cast<const char*>(data), size < 255 ? size : 255);
    const std::string madeText = pemra::CommitRecordText(made);
    const bool valid = !made.codeName.empty() && made.codeName.find('/') == std::string::npos;
    Check(pemra::ParseCommitRecord(madeText).has_value() == valid, "a record's text is not read as one");
    if (valid)
        Check(pemra::ParseCommitRecord(madeText) == made, "a record does not read back whole");
    return 0;
}
