// The commit record as text and back, and the commit's use of it.
#include "checksum.h"
#include "commit_record.h"

#include <gtest/gtest.h>

#include <string>

namespace pemra {
namespace {

// Gives a record whose two halves differ in every stamp field, the second with its flag off and a
// time of -1, so a reader that swaps halves or drops a sign fails the comparison.
CommitRecord ARecord()
{
    CommitRecord record;
    // The length 12 is given by hand and must follow any change of the name. The line feed inside
    // it would split the name line if the name were written raw.
    record.codeName = std::string("font \xE8 \n.kod", 12);
    record.code = {{27000000, 0xCBF43926u}, {true, 2049, 123456789, 26000000, 1766660000, 999999999}};
    record.offsets = {{3, 0}, {false, 0, 0, 0, -1, 0}};
    return record;
}

TEST(CommitRecordTest, ARecordReadsBackAsWritten)
{
    const CommitRecord record = ARecord();
    const std::string text = CommitRecordText(record);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind("pemra pair commit 2\nname ", 0), 0u) << text;
    EXPECT_LE(text.size(), kMaxCommitRecordSize);
    EXPECT_EQ(ParseCommitRecord(text), record);
    // The check line is the CRC-32 of the lines above it.
    const std::size_t check = text.rfind("check ");
    EXPECT_EQ(text.substr(check), "check " + std::to_string(Crc32(std::string_view(text).substr(0, check))) + "\n");
}

TEST(CommitRecordTest, ACutChangedOrForeignTextIsNoRecord)
{
    const std::string text = CommitRecordText(ARecord());
    // The cuts run from the empty text to the text without its final line feed, and the whole text
    // is left out.
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(ParseCommitRecord(text.substr(0, cut))) << cut;
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string changed = text;
        // Flipping the lowest bit always gives a different byte, such as "2" turned to "3", and
        // the check line is changed too.
        changed[at] ^= 0x01;
        EXPECT_FALSE(ParseCommitRecord(changed)) << at;
    }
    // A record of another name: no "/" and not empty, whatever the check says.
    for (const char* name : {"", "a/b"}) {
        CommitRecord record = ARecord();
        record.codeName = name;
        EXPECT_FALSE(ParseCommitRecord(CommitRecordText(record))) << name;
    }
    EXPECT_FALSE(ParseCommitRecord(std::string(kMaxCommitRecordSize + 1, '\n')));
}

TEST(CommitRecordTest, AnEarlierVersionsRecordGivesItsNameOnly)
{
    // The name is in hex, two digits a byte: 66 6f 6e 74 is "font".
    const std::string earlier = "pemra pair commit 1\nname 666f6e742e6b6f64\ncode 1 2 1 3 4 5 6 7\n"
                                "offsets 1 2 1 3 4 5 6 7\ncheck 12345\n";
    EXPECT_EQ(EarlierCommitRecordName(earlier), "font.kod");
    EXPECT_FALSE(ParseCommitRecord(earlier));
    EXPECT_FALSE(EarlierCommitRecordName(CommitRecordText(ARecord())));
    EXPECT_FALSE(EarlierCommitRecordName("pemra pair commit 1\nname 2f\n"));  // "/"
}

}  // namespace
}  // namespace pemra
