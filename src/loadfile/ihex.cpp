// Intel HEX: ":LLAAAATT<data>CC", LL data bytes at the 16-bit address AAAA
// of record type TT, CC making the sum of all bytes zero. Address records
// (02 segment, 04 linear) set what AAAA counts from.
#include <algorithm>

#include "loadfile/load_file.h"
#include "loadfile/record_text.h"

namespace loadfile {
namespace {

using internal::Fail;

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnd = 0x01;
constexpr std::uint8_t kSegmentAddress = 0x02;
constexpr std::uint8_t kSegmentStart = 0x03;
constexpr std::uint8_t kLinearAddress = 0x04;
constexpr std::uint8_t kLinearStart = 0x05;
// Counted in decoded bytes, without the colon. It is also the size of the smallest record, one
// with no data.
constexpr std::size_t kFrame = 5;  // length, address (2), type, checksum

// Gives the two's complement of the sum's low byte. For 00 00 00 01 the sum is 1 and the result
// FF; when the low byte is 0, 0x100 is cut down to 0 by the cast.
std::uint8_t Checksum(const std::uint8_t* bytes, std::size_t size) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

// The record's bytes once decoded, each checked against its frame.
bool DecodeRecord(std::string_view text, const internal::Line& line, Record& record,
                  std::vector<std::uint8_t>& bytes, ParseError& error) {
  // The first character is read without a length test, so the line must not be empty.
  std::string_view characters = text.substr(line.begin, line.end - line.begin);
  if (characters[0] != ':') return Fail(error, line.number, "a HEX record begins with ':'");
  std::string message;
  if (!internal::DecodeHex(characters.substr(1), bytes, record.lower_case, message)) {
    return Fail(error, line.number, message);
  }
  // Has to come before the length byte is looked at, since bytes may be empty here; it also keeps
  // the subtraction in the next message from wrapping.
  if (bytes.size() < kFrame) {
    return Fail(
        error, line.number,
        "a record of " + std::to_string(bytes.size()) + " bytes is too short: it takes at least 5");
  }
  // The length byte counts data alone: a value of 16 asks for 21 bytes in all.
  if (bytes.size() != kFrame + bytes[0]) {
    return Fail(error, line.number,
                "the length byte says " + std::to_string(bytes[0]) +
                    " data bytes, the record holds " + std::to_string(bytes.size() - kFrame));
  }
  // The last byte is the checksum itself and is left out of the sum.
  std::uint8_t expected = Checksum(bytes.data(), bytes.size() - 1);
  if (bytes.back() != expected) {
    return Fail(error, line.number, internal::WrongChecksum(bytes.back(), expected));
  }
  // The type is passed on unjudged; ParseIntelHex refuses unknown ones. The address is still the
  // bare 16-bit field, to which the parser adds its base.
  record.type = bytes[3];
  record.field_address = static_cast<std::uint32_t>(bytes[1] << 8 | bytes[2]);
  return true;
}

// Takes at most four bytes, as more would push the first ones out of the value. The bytes 12 34
// give 0x1234.
std::uint32_t BigEndian(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
  return value;
}

// The default stands for the linear start record, so the type must already be known to be valid
// and not data.
const char* RecordName(std::uint8_t type) {
  switch (type) {
    case kEnd:
      return "an end record";
    case kSegmentAddress:
      return "an extended segment address record";
    case kSegmentStart:
      return "a start segment address record";
    case kLinearAddress:
      return "an extended linear address record";
    default:
      return "a start linear address record";
  }
}

// Only data records have an address of their own.
std::string NonZeroAddressField(const Record& record) {
  std::string field;
  internal::AppendHexValue(field, record.field_address, 2, false);
  std::string why = record.type == kEnd ? " after an address or start record" : "";
  return std::string(RecordName(record.type)) + why + " has 0000 in its address field, not " +
         field;
}

}  // namespace

bool internal::IsIntelHexRecord(std::string_view characters) {
  return internal::IsRecord(characters, DecodeRecord);
}

bool ParseIntelHex(std::string_view text, LoadFile& file, ParseError& error) {
  file = LoadFile();
  file.format = Format::kIntelHex;
  Address base = 0;  // what the address records set
  bool segmented = false;
  bool wide = false;  // an address or start record came
  internal::RecordReader reader(text, DecodeRecord);
  Record record;
  std::vector<std::uint8_t> bytes;
  while (reader.Next(file, record, bytes, error)) {
    const internal::Line& line = reader.line();
    const std::uint8_t* data = bytes.data() + 4;
    std::size_t length = bytes[0];
    switch (record.type) {
      case kData:
        // A segment's offsets wrap at 64 KiB, which would split the
        // record in two; linear addresses just go on.
        if (segmented && record.field_address + length > 0x10000) {
          return Fail(error, line.number, "the record runs past the end of its 64 KiB segment");
        }
        if (base + record.field_address + length > kAddressSpace) {
          return Fail(error, line.number, "the record runs past the highest 32-bit address");
        }
        record.data = true;
        record.address = base + record.field_address;
        record.length = length;
        record.offset = file.bytes.size();
        file.bytes.append(reinterpret_cast<const char*>(data), length);
        break;
      case kEnd:
        if (length != 0) {
          return Fail(error, line.number,
                      "an end record holds no data, this one " + std::to_string(length) + " bytes");
        }
        // Old 16-bit files put the start address in the end record; after
        // an address or start record the field can only be a fault.
        if (record.field_address != 0) {
          if (wide) return Fail(error, line.number, NonZeroAddressField(record));
          file.start = record.field_address;
          file.has_start = true;
        }
        reader.End();
        break;
      case kSegmentAddress:
      case kLinearAddress:
      case kSegmentStart:
      case kLinearStart: {
        if (record.field_address != 0) return Fail(error, line.number, NonZeroAddressField(record));
        wide = true;
        std::size_t wanted =
            record.type == kSegmentAddress || record.type == kLinearAddress ? 2 : 4;
        if (length != wanted) {
          return Fail(error, line.number,
                      std::string(RecordName(record.type)) + " holds " + std::to_string(wanted) +
                          " bytes, not " + std::to_string(length));
        }
        std::uint32_t value = BigEndian(data, length);
        if (record.type == kSegmentAddress || record.type == kLinearAddress) {
          segmented = record.type == kSegmentAddress;
          base = Address{value} << (segmented ? 4 : 16);
        }
        if (record.type == kSegmentStart) {
          file.start = (value >> 16) * 16 + (value & 0xFFFF);
          file.has_start = true;
        }
        if (record.type == kLinearStart) {
          file.start = value;
          file.has_start = true;
        }
        break;
      }
      default:
        return Fail(error, line.number,
                    "no HEX record has the type " + internal::HexByte(record.type));
    }
    file.records.push_back(record);
  }
  if (reader.failed()) return false;
  if (!reader.ended()) return Fail(error, 0, "no end record: the file may have been cut short");
  return internal::Finish(file, error);
}

// Writes the 16-bit field address, not the full one, so the caller must see to the address record
// before it. The length has to fit in one byte, and data must hold that many bytes. No line end is
// added.
std::string IntelHexDataRecord(const Record& record, const std::uint8_t* data) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(record.length),
                                     static_cast<std::uint8_t>(record.field_address >> 8),
                                     static_cast<std::uint8_t>(record.field_address), kData};
  bytes.insert(bytes.end(), data, data + record.length);
  bytes.push_back(Checksum(bytes.data(), bytes.size()));
  std::string line = ":";
  for (std::uint8_t b : bytes) internal::AppendHex(line, b, record.lower_case);
  return line;
}

namespace {

// A record of any type but data, its value in `size` bytes.
std::string ValueRecord(std::uint8_t type, std::uint32_t value, std::size_t size) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(size), 0, 0, type};
  // Counts down to put the high byte first: two bytes shift by 8, then by 0. With size 0 nothing
  // is added, as the end record needs.
  for (std::size_t i = size; i-- > 0;) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  bytes.push_back(Checksum(bytes.data(), bytes.size()));
  std::string line = ":";
  for (std::uint8_t b : bytes) internal::AppendHex(line, b, false);
  return line;
}

}  // namespace

std::string WriteIntelHex(const std::vector<Segment>& segments, const WriteOptions& options) {
  std::string out;
  bool linear = options.address_bytes > 2;
  // Forces an address record before the first data even when its upper half is 0, which equals the
  // starting value of upper and would otherwise go unannounced.
  bool first = true;
  Address upper = 0;
  for (const Segment& segment : segments) {
    for (std::size_t done = 0; done < segment.bytes.size();) {
      Address address = segment.address + done;
      // Up to the record length, never across a 64 KiB boundary.
      std::size_t length = std::min(options.record_length, segment.bytes.size() - done);
      // At address 0x1FFF8 this leaves 0x10000 - 0xFFF8 = 8 bytes; the rest goes into a new
      // record, after an address record for the new upper half if linear.
      length = std::min<std::size_t>(length, 0x10000 - (address & 0xFFFF));
      if (linear && (first || address >> 16 != upper)) {
        upper = address >> 16;
        out += ValueRecord(kLinearAddress, static_cast<std::uint32_t>(upper), 2) + options.line_end;
      }
      first = false;
      Record record;
      record.field_address = static_cast<std::uint32_t>(address & 0xFFFF);
      record.length = length;
      out += IntelHexDataRecord(
                 record, reinterpret_cast<const std::uint8_t*>(segment.bytes.data()) + done) +
             options.line_end;
      // The loop moves on by this length alone, so options.record_length must be above 0.
      done += length;
    }
  }
  // A start is written in the linear form whatever address_bytes says.
  if (options.has_start) out += ValueRecord(kLinearStart, options.start, 4) + options.line_end;
  // Comes last, after the start record, and reads ":00000001FF". It is written even when there are
  // no segments.
  out += ValueRecord(kEnd, 0, 0) + options.line_end;
  return out;
}

}  // namespace loadfile
