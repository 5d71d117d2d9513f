#include "loadfile/load_file.h"

#include <algorithm>
#include <cstring>

#include "loadfile/record_text.h"

namespace loadfile {
namespace {

constexpr struct {
  Format format;
  const char* name;
} kFormatNames[] = {
    {Format::kBinary, "bin"},
    {Format::kIntelHex, "ihex"},
    {Format::kSRecord, "srec"},
};

// The data records that hold bytes in [address, address + size), by address.
template <typename Visit>
void ForEachOverlapping(const LoadFile& file, Address address, std::size_t size, Visit visit) {
  // The sum has 64 bits, so a range that ends at 2^32 does not wrap to 0.
  const Address end = address + size;
  // The records do not overlap, so their ends rise with their addresses.
  auto first =
      std::partition_point(file.by_address.begin(), file.by_address.end(), [&](std::size_t i) {
        // Skips the records that end at or before `address`; the first one left may begin before
        // it and reach in.
        const Record& r = file.records[i];
        return r.address + r.length <= address;
      });
  for (auto it = first; it != file.by_address.end(); ++it) {
    const Record& r = file.records[*it];
    if (r.address >= end) break;
    visit(r);
  }
}

bool Parse(Format format, std::string_view text, LoadFile& file, ParseError& error) {
  return format == Format::kIntelHex ? ParseIntelHex(text, file, error)
                                     : ParseSRecord(text, file, error);
}

std::uint32_t LineOf(std::string_view text, std::size_t at) {
  return static_cast<std::uint32_t>(
      1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// The format of which every line but at most one is a correct record, as
// in a load file that someone edited or that lost a line: binary when
// none is, and as soon as a second line is no record.
Format MostlyRecords(std::string_view text) {
  std::size_t hex = 0;
  std::size_t srec = 0;
  std::size_t others = 0;
  internal::Line line;
  for (std::uint32_t number = 1; internal::NextLine(text, line.next, number, line); ++number) {
    std::string_view characters = text.substr(line.begin, line.end - line.begin);
    if (characters.empty()) continue;
    if (internal::IsIntelHexRecord(characters)) {
      ++hex;
    } else if (internal::IsSRecord(characters)) {
      ++srec;
    } else if (++others > 1) {
      return Format::kBinary;
    }
  }
  if (hex > 0 && srec + others <= 1) return Format::kIntelHex;
  if (srec > 0 && hex + others <= 1) return Format::kSRecord;
  return Format::kBinary;
}

}  // namespace

const char* FormatName(Format format) {
  for (const auto& entry : kFormatNames) {
    if (entry.format == format) return entry.name;
  }
  return "bin";
}

bool FormatFromName(std::string_view name, Format& format) {
  for (const auto& entry : kFormatNames) {
    if (name == entry.name) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

Detection Detect(std::string_view text, LoadFile& file) {
  Detection detection;
  std::size_t first = text.find_first_not_of("\r\n");
  char opening = first == std::string_view::npos ? '\0' : text[first];
  Format first_format = opening == ':'   ? Format::kIntelHex
                        : opening == 'S' ? Format::kSRecord
                                         : Format::kBinary;
  if (first_format != Format::kBinary && Parse(first_format, text, file, detection.error)) {
    detection.format = detection.looked_like = first_format;
    return detection;
  }
  file = LoadFile();
  // A first character proves little (a configuration may begin with "S");
  // a first line that is a whole, correct record does, and so do lines
  // that are records all but one.
  detection.looked_like = first_format;
  if (first_format == Format::kBinary || detection.error.line == LineOf(text, first)) {
    detection.looked_like = MostlyRecords(text);
  }
  if (detection.looked_like == first_format) return detection;
  detection.error = ParseError();
  if (detection.looked_like != Format::kBinary) {
    // The one line amiss is the first: this cannot parse.
    (void)Parse(detection.looked_like, text, file, detection.error);
    file = LoadFile();
  }
  return detection;
}

bool Covers(const LoadFile& file, Address address, std::size_t size, Address* first_absent) {
  Address next = address;  // the first address not yet seen to hold data
  ForEachOverlapping(file, address, size, [&](const Record& r) {
    // A gap: `next` stays, and the later records, which lie higher still, do not move it either.
    if (r.address > next) return;
    next = std::max(next, r.address + r.length);
  });
  if (next >= address + size) return true;
  if (first_absent != nullptr) *first_absent = next;
  return false;
}

void ReadBytes(const LoadFile& file, Address address, std::size_t size, std::uint8_t fill,
               std::uint8_t* out) {
  std::memset(out, fill, size);
  ForEachOverlapping(file, address, size, [&](const Record& r) {
    // Clips the record to the range: ten bytes from 0x18 take only 0x18 and 0x19 of a record at
    // 0x10..0x19.
    Address from = std::max(address, r.address);
    Address to = std::min(address + size, r.address + r.length);
    std::memcpy(out + (from - address), file.bytes.data() + r.offset + (from - r.address),
                to - from);
  });
}

// `text` must be the one that `file` was parsed from, as `begin` and `end` are positions in it.
std::string Rewrite(std::string_view text, const LoadFile& file, Address address,
                    const std::uint8_t* bytes, std::size_t size) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text up to here is in `out`
  std::vector<std::uint8_t> data;
  for (const Record& r : file.records) {
    if (!r.data || r.length == 0 || r.address + r.length <= address ||
        r.address >= address + size) {
      continue;
    }
    const auto* old = reinterpret_cast<const std::uint8_t*>(file.bytes.data()) + r.offset;
    data.assign(old, old + r.length);
    Address from = std::max(address, r.address);
    Address to = std::min(address + size, r.address + r.length);
    std::memcpy(data.data() + (from - r.address), bytes + (from - address), to - from);
    // An unchanged record is not written anew; it goes out later with the text around it.
    if (std::memcmp(data.data(), old, r.length) == 0) continue;
    out.append(text.substr(copied, r.begin - copied));
    out += file.format == Format::kIntelHex ? IntelHexDataRecord(r, data.data())
                                            : SRecordDataRecord(r, data.data());
    copied = r.end;
  }
  out.append(text.substr(copied));
  return out;
}

std::vector<Segment> SegmentsOf(const LoadFile& file) {
  std::vector<Segment> segments;
  for (std::size_t i : file.by_address) {
    const Record& r = file.records[i];
    // In address order and without overlaps, a different address can only mean a gap.
    if (segments.empty() || segments.back().address + segments.back().bytes.size() != r.address) {
      segments.push_back({r.address, {}});
    }
    segments.back().bytes.append(file.bytes, r.offset, r.length);
  }
  return segments;
}

// Two address bytes leave 252 for an S-record, three 251, four 250.
std::size_t MaxRecordLength(Format format, unsigned address_bytes) {
  // An S-record's count byte counts its address and checksum too.
  return format == Format::kSRecord ? 255 - address_bytes - 1 : 255;
}

}  // namespace loadfile
