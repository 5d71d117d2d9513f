// Motorola S-records: "S" and a type digit, a count of the bytes that
// follow, an address of 2, 3 or 4 bytes as the type says, the data, and a
// checksum that is the complement of the low byte of the sum of the count,
// address and data bytes.
#include <algorithm>

#include "loadfile/load_file.h"
#include "loadfile/record_text.h"

namespace loadfile {
namespace {

using internal::Fail;

// Address bytes of each type; 0 for S4, which no file uses.
constexpr unsigned kAddressBytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};

bool IsData(std::uint8_t type) { return type >= 1 && type <= 3; }
bool IsCount(std::uint8_t type) { return type == 5 || type == 6; }
bool IsEnd(std::uint8_t type) { return type >= 7; }

// For the bytes 03 00 00 the sum is 3 and its complement FC, as in the record S9030000FC. Callers
// leave the checksum byte itself out of `size`.
std::uint8_t Checksum(const std::uint8_t* bytes, std::size_t size) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(~sum & 0xFF);
}

// Checks run from the frame inward, each relying on the one before: type, hex digits, shortest
// size, count, checksum. The line must not be empty, since its first character is read at once. On
// success `bytes` holds the count, address, data and checksum, which ParseSRecord then takes
// apart.
bool DecodeRecord(std::string_view text, const internal::Line& line, Record& record,
                  std::vector<std::uint8_t>& bytes, ParseError& error) {
  std::string_view characters = text.substr(line.begin, line.end - line.begin);
  if (characters[0] != 'S') return Fail(error, line.number, "an S-record begins with 'S'");
  if (characters.size() < 2 || characters[1] < '0' || characters[1] > '9' || characters[1] == '4') {
    std::string type(characters.substr(0, 2));
    return Fail(error, line.number, "no S-record has the type '" + type + "'");
  }
  record.type = static_cast<std::uint8_t>(characters[1] - '0');
  std::string message;
  if (!internal::DecodeHex(characters.substr(2), bytes, record.lower_case, message)) {
    return Fail(error, line.number, message);
  }
  unsigned address_bytes = kAddressBytes[record.type];
  // The 2 are the count and checksum bytes. Passing this makes bytes[0] readable and keeps
  // ParseSRecord's data length from going below zero.
  if (bytes.size() < address_bytes + 2) {
    return Fail(error, line.number, "the record is too short for its count, address and checksum");
  }
  // The count leaves itself out. S1051000ABCD72 spells six bytes and its count byte says 5.
  if (bytes.size() != std::size_t{bytes[0]} + 1) {
    return Fail(error, line.number,
                "the count byte says " + std::to_string(bytes[0]) +
                    " bytes follow, the record holds " + std::to_string(bytes.size() - 1));
  }
  std::uint8_t expected = Checksum(bytes.data(), bytes.size() - 1);
  if (bytes.back() != expected) {
    return Fail(error, line.number, internal::WrongChecksum(bytes.back(), expected));
  }
  // Most significant byte first: 10 00 shifts in as 0x1000.
  for (unsigned i = 0; i < address_bytes; ++i) {
    record.field_address = record.field_address << 8 | bytes[1 + i];
  }
  return true;
}

}  // namespace

bool internal::IsSRecord(std::string_view characters) {
  return internal::IsRecord(characters, DecodeRecord);
}

// `file` is reset first and filled as records arrive, so after a failure it holds what was read
// before the fault. A record is stored only once its type's checks have passed.
bool ParseSRecord(std::string_view text, LoadFile& file, ParseError& error) {
  file = LoadFile();
  file.format = Format::kSRecord;
  std::size_t data_records = 0;
  internal::RecordReader reader(text, DecodeRecord);
  Record record;
  std::vector<std::uint8_t> bytes;
  while (reader.Next(file, record, bytes, error)) {
    const internal::Line& line = reader.line();
    unsigned address_bytes = kAddressBytes[record.type];
    const char* data = reinterpret_cast<const char*>(bytes.data()) + 1 + address_bytes;
    std::size_t length = bytes.size() - 2 - address_bytes;
    if (record.type == 0) {
      // A later S0 record replaces the header of an earlier one.
      file.header.assign(data, length);
    } else if (IsData(record.type)) {
      // The end may equal the limit but not pass it: an S1 record at 0xFFFE may hold 2 bytes,
      // ending at 0x10000, but not 3. The sum is made in Address because a 4-byte limit, 1 << 32,
      // does not fit in 32 bits.
      if (record.field_address + Address{length} > Address{1} << (8 * address_bytes)) {
        return Fail(error, line.number,
                    "the record runs past the highest address an S" + std::to_string(record.type) +
                        " record can give");
      }
      record.data = true;
      record.address = record.field_address;
      record.length = length;
      // Taken before the append, so it points at this record's first byte. The bytes lie in text
      // order, not address order.
      record.offset = file.bytes.size();
      file.bytes.append(data, length);
      ++data_records;
    } else if (length != 0) {
      return Fail(
          error, line.number,
          "a count or end record holds no data, this one " + std::to_string(length) + " bytes");
    } else if (IsCount(record.type) && record.field_address != data_records) {
      // Only data records above the count record are compared, empty ones included. A count that
      // matches falls through and is stored like the others.
      return Fail(error, line.number,
                  "the count record says " + std::to_string(record.field_address) +
                      " data records, the file holds " + std::to_string(data_records) +
                      " before it");
    } else if (IsEnd(record.type)) {
      // An end record gives a start address even when its field is zero. After End() the reader
      // refuses a further record.
      file.has_start = true;
      file.start = record.field_address;
      reader.End();
    }
    file.records.push_back(record);
  }
  if (reader.failed()) return false;
  return internal::Finish(file, error);
}

// Builds a record of whatever type `record` names, without a line end; WriteSRecord uses it for
// header, count and end records too. Address, data and checksum together must fit the count byte,
// so an S1 record holds at most 252 data bytes. `data` may be null when the length is 0.
std::string SRecordDataRecord(const Record& record, const std::uint8_t* data) {
  unsigned address_bytes = kAddressBytes[record.type];
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(address_bytes + record.length + 1)};
  for (unsigned i = address_bytes; i-- > 0;) {
    bytes.push_back(static_cast<std::uint8_t>(record.field_address >> (8 * i)));
  }
  bytes.insert(bytes.end(), data, data + record.length);
  bytes.push_back(Checksum(bytes.data(), bytes.size()));
  std::string line = "S";
  line += static_cast<char>('0' + record.type);
  for (std::uint8_t b : bytes) internal::AppendHex(line, b, record.lower_case);
  return line;
}

std::string WriteSRecord(const std::vector<Segment>& segments, const WriteOptions& options) {
  std::string out;
  auto emit = [&](std::uint8_t type, std::uint32_t address, const std::uint8_t* data,
                  std::size_t length) {
    Record record;
    record.type = type;
    record.field_address = address;
    record.length = length;
    out += SRecordDataRecord(record, data) + options.line_end;
  };
  // Types by address width: data S1/S2/S3, end S9/S8/S7.
  auto data_type = static_cast<std::uint8_t>(options.address_bytes - 1);
  auto end_type = static_cast<std::uint8_t>(11 - options.address_bytes);
  // The S0 record is written even for an empty header, and a longer one is cut to what fits beside
  // a 2-byte address.
  emit(0, 0, reinterpret_cast<const std::uint8_t*>(options.header.data()),
       std::min(options.header.size(), MaxRecordLength(Format::kSRecord, 2)));
  std::size_t count = 0;
  for (const Segment& segment : segments) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(segment.bytes.data());
    // `count` runs on across segments, as the count record needs the total. `record_length` must
    // be at least 1 for the loop to advance; with 16, a segment of 40 bytes gives records of 16,
    // 16 and 8, and an empty segment gives none.
    for (std::size_t done = 0; done < segment.bytes.size(); ++count) {
      std::size_t length = std::min(options.record_length, segment.bytes.size() - done);
      emit(data_type, static_cast<std::uint32_t>(segment.address + done), bytes + done, length);
      done += length;
    }
  }
  // S5 has room for a 16-bit count and S6 for a 24-bit one; beyond that no count record is
  // written.
  if (count <= 0xFFFF) {
    emit(5, static_cast<std::uint32_t>(count), nullptr, 0);
  } else if (count <= 0xFFFFFF) {
    emit(6, static_cast<std::uint32_t>(count), nullptr, 0);
  }
  // With no start address the end record carries 0, which ParseSRecord reads back as a start
  // address of 0.
  emit(end_type, options.has_start ? options.start : 0, nullptr, 0);
  return out;
}

}  // namespace loadfile
