// The readers and writers held against srec_cat, which has no code in
// common with them: files it makes in many shapes read as it reads them,
// and what ours write and rewrite reads back with it as intended.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "loadfile/load_file.h"
#include "testsupport/srec_cat.h"
#include "testsupport/temp_dir.h"

namespace loadfile {
namespace {

using testsupport::ReadFile;
using testsupport::RunSrecCat;
using testsupport::SrecCatBinary;
using testsupport::WriteFile;

// One way to lay out a file; `base` is the address of its first data byte.
struct Shape {
  Format format;
  unsigned address_bytes;
  std::size_t record_length;
  Address base;
};

std::string Describe(const Shape& s) {
  return std::string(FormatName(s.format)) + " address bytes " + std::to_string(s.address_bytes) +
         " records of " + std::to_string(s.record_length) + " base " + std::to_string(s.base);
}

// Only the two text formats appear in Shapes, so what is not HEX is S-record.
const char* SrecCatFormat(Format format) {
  return format == Format::kIntelHex ? "-intel" : "-motorola";
}

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  for (Format format : {Format::kIntelHex, Format::kSRecord}) {
    // 255 is more than an S-record can hold; the limit below cuts it to 252, 251 or 250 by address
    // width, while HEX keeps it.
    for (std::size_t length : {16, 32, 255}) {
      for (unsigned width : {2u, 3u, 4u}) {
        std::vector<Address> bases = {0x0, 0x8000};
        // 0x12340 does not fit in 16 bits, and data from 0xFFF9 crosses the 64 KiB boundary after
        // seven bytes.
        if (width >= 3) bases = {0x12340, 0xFFF9};
        if (width == 4) bases.push_back(0xFFFF0000);
        // An S-record's count byte also counts its address and checksum.
        std::size_t longest = std::min(length, MaxRecordLength(format, width));
        for (Address base : bases) shapes.push_back({format, width, longest, base});
      }
    }
  }
  return shapes;
}

// Runs of random bytes from `base`: the first reaches past the block's
// end, the others lie behind gaps.
std::vector<Segment> RandomSegments(std::mt19937& random, Address base) {
  std::vector<Segment> segments;
  Address at = base;
  // Sizes of 1400 to 1699, 1 to 40 and 100 to 699 bytes. The braces evaluate their parts from left
  // to right, so the seed fixes which size gets which number.
  for (std::size_t size : {1400u + random() % 300, 1 + random() % 40, 100 + random() % 600}) {
    Segment s{at, std::string(size, '\0')};
    for (char& c : s.bytes) c = static_cast<char>(random());
    segments.push_back(s);
    // A hole of 1 to 100 bytes, never none, so the segments stay apart when they are read back.
    at += size + 1 + random() % 100;
  }
  return segments;
}

// The bytes as srec_cat's binary shows them: from the lowest address,
// holes zero.
std::string Flat(const std::vector<Segment>& segments) {
  std::string flat;
  Address base = segments.front().address;
  for (const Segment& s : segments) {
    // Grows the string with zeros up to the segment. The segments must be in address order, or
    // this would cut off bytes already there.
    flat.resize(s.address - base, '\0');
    flat += s.bytes;
  }
  return flat;
}

std::string OurBinary(const LoadFile& file) {
  // From the lowest address to the highest with zeros in the holes, the same layout as Flat, so
  // the strings can be compared directly.
  std::string out(file.end - file.lowest, '\0');
  ReadBytes(file, file.lowest, out.size(), 0, reinterpret_cast<std::uint8_t*>(out.data()));
  return out;
}

class OracleTest : public ::testing::Test {
 protected:
  // srec_cat's file of the segments in the shape.
  std::string Made(const Shape& shape, const std::vector<Segment>& segments) {
    // Each segment becomes a binary file of its own, moved to its address by the offset that
    // follows its name.
    std::vector<std::string> args;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      std::string name = "part" + std::to_string(i) + ".bin";
      WriteFile(dir_.File(name), segments[i].bytes);
      args.insert(args.end(), {name, "-binary", "-offset", std::to_string(segments[i].address)});
    }
    args.insert(args.end(), {"-o", "made", SrecCatFormat(shape.format), "-address-length",
                             std::to_string(shape.address_bytes), "-output-block-size",
                             std::to_string(shape.record_length)});
    RunSrecCat(args, dir_.path());
    return ReadFile(dir_.File("made"));
  }

  // The tests write the same few names for every shape, so a file holds only the latest shape's
  // data and must be read before the next call of Made.
  testsupport::TempDir dir_;
};

TEST_F(OracleTest, ReadsWhatSrecCatWritesAsSrecCatReadsIt) {
  std::mt19937 random(7);
  int files = 0;
  for (const Shape& shape : Shapes()) {
    std::vector<Segment> segments = RandomSegments(random, shape.base);
    std::string text = Made(shape, segments);
    LoadFile file;
    // Goes through Detect and not a parser, so the format must also be recognised from the
    // content.
    Detection detection = Detect(text, file);
    ASSERT_EQ(detection.format, shape.format)
        << Describe(shape) << ": line " << detection.error.line << ": " << detection.error.message;
    EXPECT_EQ(file.lowest, shape.base) << Describe(shape);
    std::string theirs =
        SrecCatBinary("made", SrecCatFormat(shape.format), shape.base, dir_.path());
    EXPECT_EQ(OurBinary(file), theirs) << Describe(shape);
    // Compares srec_cat with the segments themselves; without this, a mistake in the arguments of
    // Made could pass as agreement between the two readers.
    EXPECT_EQ(theirs, Flat(segments)) << Describe(shape);
    EXPECT_EQ(SegmentsOf(file).size(), segments.size()) << Describe(shape);
    ++files;
  }
  // Two formats, three lengths, and 2 + 2 + 3 bases for the three widths: 2 * 3 * 7 = 42. The
  // count guards against a loop that tests nothing.
  EXPECT_EQ(files, 42);
}

TEST_F(OracleTest, WhatWeWriteAndRewriteSrecCatReadsAsMeant) {
  std::mt19937 random(11);
  for (const Shape& shape : Shapes()) {
    std::vector<Segment> segments = RandomSegments(random, shape.base);
    WriteOptions options;
    options.address_bytes = shape.address_bytes;
    options.record_length = shape.record_length;
    // Both line ends get their turn, as srec_cat must read either.
    options.line_end = random() % 2 ? "\r\n" : "\n";
    std::string text = shape.format == Format::kIntelHex ? WriteIntelHex(segments, options)
                                                         : WriteSRecord(segments, options);
    WriteFile(dir_.File("ours"), text);
    const char* format = SrecCatFormat(shape.format);
    EXPECT_EQ(SrecCatBinary("ours", format, shape.base, dir_.path()), Flat(segments))
        << Describe(shape);

    // The block's bytes set anew in the file that srec_cat made.
    std::string made = Made(shape, segments);
    LoadFile file;
    ASSERT_EQ(Detect(made, file).format, shape.format) << Describe(shape);
    // Set from offset 59, the block ends at 1221, inside the first segment, which has at least
    // 1400 bytes. It must not reach a hole: Rewrite would leave that empty, while the replace
    // below would fill it.
    std::string block(1162, '\0');
    for (char& c : block) c = static_cast<char>(random());
    // 59 is no multiple of 16 or 32, so where records of those lengths run from the base, the
    // first one touched keeps its leading bytes.
    std::string rewritten =
        Rewrite(made, file, shape.base + 59, reinterpret_cast<const std::uint8_t*>(block.data()),
                block.size());
    WriteFile(dir_.File("rewritten"), rewritten);
    std::string expected = Flat(segments);
    // Offset 59 fits here too, because Flat begins at the first segment's address, which is
    // `shape.base`.
    expected.replace(59, block.size(), block);
    EXPECT_EQ(SrecCatBinary("rewritten", format, shape.base, dir_.path()), expected)
        << Describe(shape);
  }
}

// Records other than data whose address field is not zero. srec_cat
// refuses address and start records with one, and so do we on the same
// line; an end record's field is a start address in a file of 16-bit
// addresses only, and a fault that srec_cat warns of after an address or
// start record, which we refuse.
TEST_F(OracleTest, AddressFieldsOfOtherRecordsAsSrecCatReadsThem) {
  const std::string data = ":0A0008005152535455565758595A97";
  static const struct {
    std::string text;
    std::uint32_t refused_line;  // 0: read
    const char* srec_cat_says;
  } cases[] = {
      {":020001021000EB\n" + data + "\n:00000001FF\n", 1, "hex: 1: address field must be zero"},
      {data + "\n:0400100300100020B9\n:00000001FF\n", 2, "hex: 2: address field must be zero"},
      {":02FFFF040001FB\n" + data + "\n:00000001FF\n", 1, "hex: 1: address field must be zero"},
      {data + "\n:0400010500000020D6\n:00000001FF\n", 2, "hex: 2: address field must be zero"},
      {":020000040000FA\n" + data + "\n:00001001EF\n", 3,
       "hex: 3: warning: end-of-file record's address field should"},
      {data + "\n:0400000300100020C9\n:00001001EF\n", 3,
       "hex: 3: warning: end-of-file record's address field should"},
      {data + "\n:00001001EF\n", 0, ""},
      {data + "\r\n:00FFFF0101\r\n", 0, ""},
      {":020000040000FA\n" + data + "\n:0400000500000020D7\n:00000001FF\n", 0, ""},
  };
  for (const auto& c : cases) {
    testsupport::WriteFile(dir_.File("hex"), c.text);
    testsupport::RunResult theirs =
        testsupport::TrySrecCat({"hex", "-intel", "-o", "-", "-intel"}, dir_.path());
    EXPECT_NE(theirs.err.find(c.srec_cat_says), std::string::npos) << c.text << theirs.err;
    LoadFile file;
    ParseError error;
    bool read = ParseIntelHex(c.text, file, error);
    if (c.refused_line != 0) {
      EXPECT_FALSE(read) << c.text;
      EXPECT_EQ(error.line, c.refused_line) << c.text << error.message;
      continue;
    }
    EXPECT_EQ(theirs.exit_status, 0) << c.text << theirs.err;
    EXPECT_EQ(theirs.err, "") << c.text;
    ASSERT_TRUE(read) << c.text << error.message;
    // srec_cat writes the start address it read as a record of its own.
    LoadFile written;
    ASSERT_TRUE(ParseIntelHex(theirs.out, written, error)) << theirs.out << error.message;
    EXPECT_TRUE(file.has_start) << c.text;
    EXPECT_EQ(file.has_start, written.has_start) << c.text;
    EXPECT_EQ(file.start, written.start) << c.text;
    EXPECT_EQ(OurBinary(file), OurBinary(written)) << c.text;
  }
}

}  // namespace
}  // namespace loadfile
