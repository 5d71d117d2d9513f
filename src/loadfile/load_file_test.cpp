#include "loadfile/load_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testsupport/text.h"

namespace loadfile {
namespace {

using testsupport::Lines;

// The bytes a file holds from `address`, 0xEE where it holds none.
std::string BytesAt(const LoadFile& file, Address address, std::size_t size) {
  // ReadBytes overwrites all of these zeros, so a zero in the result is a byte of the file and not
  // a hole.
  std::string out(size, '\0');
  ReadBytes(file, address, size, 0xEE, reinterpret_cast<std::uint8_t*>(out.data()));
  return out;
}

LoadFile Parsed(Format format, const std::string& text) {
  LoadFile file;
  ParseError error;
  bool ok = format == Format::kIntelHex ? ParseIntelHex(text, file, error)
                                        : ParseSRecord(text, file, error);
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value; after a
  // refusal the caller goes on with whatever the parser left.
  EXPECT_TRUE(ok) << "line " << error.line << ": " << error.message << "\n" << text;
  return file;
}

TEST(IntelHexTest, LinearAddressesGoOnAcrossA64KiBBoundary) {
  // A record that runs from 0x1FFF8 into the next 64 KiB, as writers put
  // it down when they only start a new address record after it.
  const std::string text =
      ":020000040001F9\n"
      ":10FFF8004142434445464748494A4B4C4D4E4F5071\n"
      ":020000040002F8\n"
      ":0A0008005152535455565758595A97\n"
      ":00000001FF\n";
  // The type 04 record gives the upper half 0x0001, so 0xFFF8 becomes 0x1FFF8 and the 16 bytes end
  // at 0x20007. The next upper half, 0x0002, puts the second record at 0x20008, right behind it.
  LoadFile file = Parsed(Format::kIntelHex, text);
  EXPECT_EQ(file.lowest, 0x1FFF8u);
  EXPECT_EQ(file.end, 0x1FFF8u + 26);
  EXPECT_EQ(BytesAt(file, 0x1FFF8, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // One record holds 16 bytes and one holds 10, so the two lengths tie and 16 is expected to win.
  EXPECT_EQ(file.record_length, 16u);
  EXPECT_FALSE(file.has_start);
}

TEST(IntelHexTest, SegmentAddressesStartRecordsAndLowerCase) {
  const std::string text =
      ":020000021000EC\r\n"
      ":1000100000112233445566778899aabbccddeeffe8\r\n"
      ":0400000300100020C9\r\n"
      ":00000001FF\r\n";
  LoadFile file = Parsed(Format::kIntelHex, text);
  // The type 02 record's 0x1000 counts in units of 16 bytes: 0x1000 * 16 + 0x0010 = 0x10010.
  EXPECT_EQ(file.lowest, 0x10010u);
  // The length is given because the first byte is zero, which would end a plain literal at once.
  EXPECT_EQ(BytesAt(file, 0x10010, 3), std::string("\x00\x11\x22", 3));
  EXPECT_TRUE(file.has_start);
  // The type 03 record holds CS 0x0010 and IP 0x0020, which makes 0x120.
  EXPECT_EQ(file.start, 0x0010u * 16 + 0x0020u);
  EXPECT_EQ(file.line_end, "\r\n");
  EXPECT_TRUE(file.records[1].lower_case);
  // The digits of this record include capital letters, so the case is kept for each record and not
  // for the file.
  EXPECT_FALSE(file.records[0].lower_case);
}

TEST(SRecordTest, EveryAddressWidthHeaderCountAndStart) {
  static const struct {
    const char* text;
    Address address;
  } cases[] = {
      {"S0050000686929\n"
       "S11300004142434445464748494A4B4C4D4E4F5064\n"
       "S10D00105152535455565758595A8B\n"
       "S5030002FA\n",
       0x0},
      {"S0050000686929\n"
       "S21401FFF84142434445464748494A4B4C4D4E4F506B\n"
       "S20E0200085152535455565758595A90\n"
       "S5030002FA\n"
       "S804001234B5\n",
       0x1FFF8},
      {"S0050000686929\n"
       "S3150001FFF84142434445464748494A4B4C4D4E4F506A\n"
       "S30F000200085152535455565758595A8F\n"
       "S5030002FA\n",
       0x1FFF8},
  };
  // The same 26 bytes come as S1, S2 and S3 records. The count byte grows with the address: 16
  // data bytes and a checksum give 0x13 with two address bytes, 0x14 with three and 0x15 with
  // four.
  for (const auto& c : cases) {
    LoadFile file = Parsed(Format::kSRecord, c.text);
    EXPECT_EQ(file.lowest, c.address) << c.text;
    EXPECT_EQ(BytesAt(file, c.address, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ") << c.text;
    // The S0 record's 0x68 and 0x69 are the text; its address and checksum are no part of it.
    EXPECT_EQ(file.header, "hi") << c.text;
  }
  // Only this case closes with an end record, an S8 whose address field is the start.
  LoadFile with_start = Parsed(Format::kSRecord, cases[1].text);
  EXPECT_TRUE(with_start.has_start);
  EXPECT_EQ(with_start.start, 0x1234u);
}

TEST(IntelHexTest, StrictAboutEveryFault) {
  const std::string data = ":0A0008005152535455565758595A97\n";
  const std::string end = ":00000001FF\n";
  static const struct {
    std::string text;
    std::uint32_t line;
    const char* message;
  } cases[] = {
      {data + ":0A0008005152535455565758595A98\n" + end, 2,
       "wrong checksum 98: the record's bytes give 97"},
      {":0A00080051525354555657585G5A97\n" + end, 1, "'G' where a hex digit belongs"},
      {":0A0008005152535455565758595A9\n" + end, 1, "an odd number of hex digits"},
      {":0B0008005152535455565758595A96\n" + end, 1,
       "the length byte says 11 data bytes, the record holds 10"},
      {data + ":000000\n" + end, 2, "a record of 3 bytes is too short"},
      {data + "0A0008005152535455565758595A97\n" + end, 2, "a HEX record begins with ':'"},
      {data + " " + data + end, 2, "a HEX record begins with ':'"},
      {data + ":00000006FA\n" + end, 2, "no HEX record has the type 06"},
      {data + ":0100000155A9\n", 2, "an end record holds no data, this one 1 bytes"},
      {data + end + data, 3, "a record after the end record"},
      {data, 0, "no end record"},
      {":03000004000100F8\n" + data + end, 1,
       "an extended linear address record holds 2 bytes, not 3"},
      {data + ":1000100000112233445566778899AABBCCDDEEFFE8\n" + end, 2,
       "data at 0x10 overlaps the data of line 1"},
      {":1000100000112233445566778899AABBCCDDEEFFE8\n" + data + end, 2,
       "data at 0x10 overlaps the data of line 1"},
      {":020000021000EC\n:10FFF80000112233445566778899AABBCCDDEEFF01\n" + end, 2,
       "the record runs past the end of its 64 KiB segment"},
      {":02000004FFFFFC\n:10FFF80000112233445566778899AABBCCDDEEFF01\n" + end, 2,
       "the record runs past the highest 32-bit address"},
      {end, 0, "no data records"},
      {":020001021000EB\n" + data + end, 1,
       "an extended segment address record has 0000 in its address field, not 0001"},
      {data + ":0400100300100020B9\n" + end, 2,
       "a start segment address record has 0000 in its address field, not 0010"},
      {":02FFFF040001FB\n" + data + end, 1,
       "an extended linear address record has 0000 in its address field, not FFFF"},
      {data + ":0400010500000020D6\n" + end, 2,
       "a start linear address record has 0000 in its address field, not 0001"},
      {":020000040000FA\n" + data + ":00001001EF\n", 3,
       "an end record after an address or start record has 0000 in its address field, not 0010"},
      {data + "\r" + end, 2, "a HEX record begins with ':'"},
  };
  for (const auto& c : cases) {
    LoadFile file;
    ParseError error;
    EXPECT_FALSE(ParseIntelHex(c.text, file, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << error.message;
  }
}

TEST(SRecordTest, StrictAboutEveryFault) {
  // Four bytes at address 0; the count 07 is two address bytes, four data bytes and the checksum.
  const std::string data = "S107000001020304EE\n";
  // None of these rows expects a missing end record to be a fault, unlike the HEX table: S-records
  // may simply stop. In the S1 range row five bytes from 0xFFFC would need 0x10000, which a
  // two-byte address cannot give; the S3 row does the same at 2^32.
  static const struct {
    std::string text;
    std::uint32_t line;
    const char* message;
  } cases[] = {
      {data + "S107000001020304EF\n", 2, "wrong checksum EF: the record's bytes give EE"},
      {"S107000001020X04EE\n", 1, "'X' where a hex digit belongs"},
      {"S10700000102030EE\n", 1, "an odd number of hex digits"},
      {"S108000001020304EE\n", 1, "the count byte says 8 bytes follow, the record holds 7"},
      {"S1020000\n", 1, "too short for its count, address and checksum"},
      {data + "S4030000FC\n", 2, "no S-record has the type 'S4'"},
      {data + "SA030000FC\n", 2, "no S-record has the type 'SA'"},
      {data + "S\n", 2, "no S-record has the type 'S'"},
      {data + "107000001020304EE\n", 2, "an S-record begins with 'S'"},
      {data + "S5030002FA\n", 2, "the count record says 2 data records, the file holds 1"},
      {data + "S904000001FA\n", 2, "a count or end record holds no data, this one 1 bytes"},
      {data + "S9030000FC\n" + data, 3, "a record after the end record"},
      {data + data, 2, "data at 0x0 overlaps the data of line 1"},
      {"S108FFFC0102030405ED\n", 1, "runs past the highest address an S1 record can give"},
      {"S309FFFFFFFE01020304F1\n", 1, "runs past the highest address an S3 record can give"},
      {"S0030000FC\nS9030000FC\n", 0, "no data records"},
  };
  for (const auto& c : cases) {
    LoadFile file;
    ParseError error;
    EXPECT_FALSE(ParseSRecord(c.text, file, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.text << error.message;
  }
  // The count counts only the data records before it.
  Parsed(Format::kSRecord, data + "S5030001FB\n" + data.substr(0, 4) + "1000" + "01020304DE\n");
}

TEST(DetectTest, ByContentAlone) {
  const std::string hex_data = ":0A0008005152535455565758595A97\n";
  const std::string srec_data = "S107000001020304EE\n";
  static const struct {
    std::string text;
    Format format;
    Format looked_like;
    std::uint32_t error_line;  // of a file that looked like a load file
  } cases[] = {
      {hex_data + ":00000001FF\n", Format::kIntelHex, Format::kIntelHex, 0},
      {"\r\n" + hex_data + ":00000001FF", Format::kIntelHex, Format::kIntelHex, 0},
      {srec_data, Format::kSRecord, Format::kSRecord, 0},
      // Binary images may begin with either character; a first line that is
      // a correct record makes a faulty load file, and so do lines that are
      // records all but one.
      {hex_data + "\x01\x02\x03", Format::kBinary, Format::kIntelHex, 2},
      {srec_data + "S1\n", Format::kBinary, Format::kSRecord, 2},
      {":0A0008005152535455565758595A98\n:00000001FF\n", Format::kBinary, Format::kIntelHex, 1},
      {"S1070000010203X4EE\n" + srec_data.substr(0, 4) + "1000" + "01020304DE\nS5030002FA\n",
       Format::kBinary, Format::kSRecord, 1},
      {"\nfirmware v2\n" + hex_data + ":00000001FF\n", Format::kBinary, Format::kIntelHex, 2},
      {hex_data + "S107000001020304EE\n:00000001FF\n", Format::kBinary, Format::kIntelHex, 2},
      {"one\ntwo\n" + hex_data + ":00000001FF\n", Format::kBinary, Format::kBinary, 0},
      {hex_data + srec_data + srec_data, Format::kBinary, Format::kIntelHex, 2},
      {srec_data + hex_data + hex_data, Format::kBinary, Format::kSRecord, 2},
      {std::string("S1\0\0\xFF", 5), Format::kBinary, Format::kBinary, 0},
      {"SysopPassword = secret\n", Format::kBinary, Format::kBinary, 0},
      {"SysopPassword = secret\nTxDelay = 30\n", Format::kBinary, Format::kBinary, 0},
      {std::string(2000, '\0'), Format::kBinary, Format::kBinary, 0},
      {"", Format::kBinary, Format::kBinary, 0},
  };
  for (const auto& c : cases) {
    LoadFile file;
    Detection d = Detect(c.text, file);
    EXPECT_EQ(d.format, c.format) << c.text;
    EXPECT_EQ(d.looked_like, c.looked_like) << c.text;
    bool faulty = c.format == Format::kBinary && c.looked_like != Format::kBinary;
    EXPECT_EQ(d.error.message.empty(), !faulty) << c.text;
    if (faulty) {
      EXPECT_EQ(d.error.line, c.error_line) << c.text << d.error.message;
    }
  }
}

TEST(LoadFileTest, CoversAndReadsAcrossGaps) {
  // 0x10..0x19 and 0x20..0x23, out of order in the file.
  LoadFile file = Parsed(Format::kSRecord, "S107002001020304CE\nS10D00105152535455565758595A8B\n");
  Address absent = 0;
  EXPECT_TRUE(Covers(file, 0x10, 10, &absent));
  EXPECT_TRUE(Covers(file, 0x20, 4, &absent));
  // The eleventh byte would be 0x1A, the first address behind the record.
  EXPECT_FALSE(Covers(file, 0x10, 11, &absent));
  EXPECT_EQ(absent, 0x1Au);
  // The last of these 17 addresses, 0x10, holds data, but the first absent one is the very first
  // asked for.
  EXPECT_FALSE(Covers(file, 0x0, 0x11, &absent));
  EXPECT_EQ(absent, 0x0u);
  // Two bytes from the end of one record, six holes at 0x1A..0x1F, then the first two bytes of the
  // other.
  EXPECT_EQ(BytesAt(file, 0x18, 10), std::string("YZ\xEE\xEE\xEE\xEE\xEE\xEE\x01\x02"));
  // The segments come by address although the record at 0x20 stands first in the file.
  std::vector<Segment> segments = SegmentsOf(file);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].address, 0x10u);
  EXPECT_EQ(segments[1].bytes, "\x01\x02\x03\x04");
}

TEST(RewriteTest, OnlyTheRecordsWhoseBytesChange) {
  const std::string text =
      ":020000040001F9\r\n"
      ":10FFF8004142434445464748494a4b4c4d4e4f5071\r\n"
      ":020000040002F8\r\n"
      ":0A0008005152535455565758595A97\r\n"
      ":00000001FF";
  LoadFile file = Parsed(Format::kIntelHex, text);
  // Four bytes from 0x1FFFE, inside the first record; two more beyond the
  // data, where nothing may appear.
  const std::uint8_t bytes[] = {'G', 'x', 'y', 'J'};
  std::string rewritten = Rewrite(text, file, 0x1FFFE, bytes, sizeof bytes);
  std::vector<std::string> before = Lines(text), after = Lines(rewritten);
  // ASSERT, because the loop indexes both lists with the same `i`.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i == 1) continue;
    EXPECT_EQ(before[i], after[i]) << i;
  }
  // Lower case stays, the checksum follows the bytes.
  EXPECT_EQ(after[1], ":10fff8004142434445464778794a4b4c4d4e4f5011\r\n");
  // Parsed again because Rewrite compares with the bytes in the LoadFile; `file` still holds the
  // old ones.
  LoadFile again = Parsed(Format::kIntelHex, rewritten);
  EXPECT_EQ(BytesAt(again, 0x1FFF8, 26), "ABCDEFGxyJKLMNOPQRSTUVWXYZ");

  // The same bytes again change nothing; bytes where the file has no data
  // are not added.
  EXPECT_EQ(Rewrite(rewritten, again, 0x1FFFE, bytes, sizeof bytes), rewritten);
  const std::uint8_t outside[] = {1, 2, 3};
  // The data ends at 0x20011, so no record overlaps and the whole text is copied through.
  EXPECT_EQ(Rewrite(text, file, 0x30000, outside, sizeof outside), text);
}

TEST(RewriteTest, SRecordsKeepTypeAndAddressField) {
  const std::string text =
      "S0050000686929\n"
      "S21401FFF84142434445464748494A4B4C4D4E4F506B\n"
      "S20E0200085152535455565758595A90\n"
      "S5030002FA\n"
      "S804001234B5\n";
  LoadFile file = Parsed(Format::kSRecord, text);
  std::string all(26, '\0');
  // Small letters for capitals: every data byte changes, so both data records must be written
  // anew.
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>('a' + i);
  std::string rewritten =
      Rewrite(text, file, 0x1FFF8, reinterpret_cast<const std::uint8_t*>(all.data()), all.size());
  std::vector<std::string> after = Lines(rewritten);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0], "S0050000686929\n");
  // Type, count byte and address field stay as they were. The checksum is left to the last check,
  // where the parser would refuse a wrong one.
  EXPECT_EQ(after[1].substr(0, 10), "S21401FFF8");
  EXPECT_EQ(after[2].substr(0, 10), "S20E020008");
  EXPECT_EQ(after[3], "S5030002FA\n");
  EXPECT_EQ(after[4], "S804001234B5\n");
  EXPECT_EQ(BytesAt(Parsed(Format::kSRecord, rewritten), 0x1FFF8, 26), all);
}

// Random segments written in either format, with every address width and
// record lengths up to the longest, come back as they were.
TEST(WriteTest, WhatIsWrittenReadsBack) {
  // A fixed seed gives the same rounds on every run, so a failure can be repeated.
  std::mt19937 random(24);
  for (int round = 0; round < 200; ++round) {
    Format format = round % 2 == 0 ? Format::kIntelHex : Format::kSRecord;
    unsigned address_bytes = 2 + random() % 3;
    Address space = Address{1} << (8 * address_bytes);
    std::vector<Segment> segments;
    // Starts lie below 128 KiB, or below the end of a 16-bit space, so with wider addresses some
    // segments cross a 64 KiB boundary.
    Address at = random() % 0x20000 % space;
    for (int n = 1 + random() % 4; n > 0; --n) {
      std::size_t size = 1 + random() % 700;
      // A segment that would pass the end of the address space ends the list; when it is the
      // first, the round is skipped below.
      if (at + size > space) break;
      Segment s{at, std::string(size, '\0')};
      for (char& c : s.bytes) c = static_cast<char>(random());
      // The added 1 keeps a hole of at least one byte; without it SegmentsOf could join two
      // segments and the counts would differ.
      at += size + 1 + random() % 300000 % (space / 4);
      segments.push_back(s);
    }
    if (segments.empty()) continue;
    WriteOptions options;
    options.address_bytes = address_bytes;
    options.record_length = 1 + random() % MaxRecordLength(format, address_bytes);
    options.has_start = random() % 2 == 0;
    // Kept inside the address space, since an S-record's end record has an address field only that
    // wide.
    options.start = static_cast<std::uint32_t>(random() % space);
    options.line_end = random() % 2 == 0 ? "\n" : "\r\n";
    options.header = "fw";
    std::string text = format == Format::kIntelHex ? WriteIntelHex(segments, options)
                                                   : WriteSRecord(segments, options);
    LoadFile file = Parsed(format, text);
    std::vector<Segment> back = SegmentsOf(file);
    ASSERT_EQ(back.size(), segments.size()) << text;
    for (std::size_t i = 0; i < back.size(); ++i) {
      EXPECT_EQ(back[i].address, segments[i].address);
      EXPECT_EQ(back[i].bytes, segments[i].bytes);
    }
    // An S-record file is expected to have a start even when none was asked for, because its end
    // record carries an address in any case.
    EXPECT_EQ(file.has_start, options.has_start || format == Format::kSRecord);
    if (options.has_start) {
      EXPECT_EQ(file.start, options.start);
    }
    EXPECT_EQ(file.line_end, options.line_end);
    for (const Record& r : file.records) {
      // This takes in the records that carry no image bytes; `length` counts data bytes only, so
      // they pass even when the longest record is 1.
      EXPECT_LE(r.length, options.record_length);
      if (format == Format::kSRecord && r.data) {
        // S1 has two address bytes, S2 three and S3 four.
        EXPECT_EQ(r.type, address_bytes - 1);
      }
      // With 16-bit addresses the record's own field is enough, so neither kind of address record
      // may appear.
      if (format == Format::kIntelHex && address_bytes == 2) {
        EXPECT_TRUE(r.type != 2 && r.type != 4) << "an address record in a 16-bit file";
      }
    }
  }
}

}  // namespace
}  // namespace loadfile
