// Arbitrary texts through both load-file readers. Whatever one accepts must
// write back to the same bytes: rewritten with its own data it is the same
// text; rewritten with other data it reads back as that data, with every
// record that did not change left as it was; and its segments written anew
// read back as the same segments.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "loadfile/load_file.h"

namespace {

using loadfile::Address;
using loadfile::Format;
using loadfile::LoadFile;

bool Parse(Format format, std::string_view text, LoadFile& file) {
  loadfile::ParseError error;
  bool ok = format == Format::kIntelHex ? loadfile::ParseIntelHex(text, file, error)
                                        : loadfile::ParseSRecord(text, file, error);
  if (!ok) REQUIRE(!error.message.empty());
  return ok;
}

std::string BytesOf(const LoadFile& file, Address address, std::size_t size) {
  std::string out(size, '\0');
  loadfile::ReadBytes(file, address, size, 0, reinterpret_cast<std::uint8_t*>(out.data()));
  return out;
}

std::string_view RecordText(std::string_view text, const loadfile::Record& r) {
  return text.substr(r.begin, r.end - r.begin);
}

// Other bytes over a window of the data; `key` picks the window and the
// change, so that some records change and others do not.
void CheckRewrite(Format format, std::string_view text, const LoadFile& file, std::uint8_t key) {
  Address span = file.end - file.lowest;
  if (span > (1u << 16)) return;  // sparse files: the window would be mostly holes
  REQUIRE(loadfile::Rewrite(
              text, file, file.lowest,
              reinterpret_cast<const std::uint8_t*>(BytesOf(file, file.lowest, span).data()),
              span) == text);
  Address from = file.lowest + key % span;
  std::size_t size = 1 + (key * 37u) % (file.end - from);
  std::string changed = BytesOf(file, from, size);
  for (std::size_t i = 0; i < changed.size(); i += 1 + key % 3)
    changed[i] ^= static_cast<char>(key | 1);
  std::string rewritten = loadfile::Rewrite(
      text, file, from, reinterpret_cast<const std::uint8_t*>(changed.data()), size);
  LoadFile again;
  REQUIRE(Parse(format, rewritten, again));
  REQUIRE(again.records.size() == file.records.size());
  REQUIRE(again.lowest == file.lowest && again.end == file.end);
  std::string expected = BytesOf(file, file.lowest, span);
  for (std::size_t i = 0; i < size; ++i) {
    Address a = from + i;
    if (loadfile::Covers(file, a, 1, nullptr)) expected[a - file.lowest] = changed[i];
  }
  REQUIRE(BytesOf(again, file.lowest, span) == expected);
  for (std::size_t i = 0; i < file.records.size(); ++i) {
    const loadfile::Record& r = file.records[i];
    const loadfile::Record& s = again.records[i];
    REQUIRE(r.type == s.type && r.address == s.address && r.length == s.length);
    bool touched = r.data && r.length > 0 && r.address < from + size && r.address + r.length > from;
    if (!touched) REQUIRE(RecordText(text, r) == RecordText(rewritten, s));
  }
}

void CheckWriteBack(Format format, const LoadFile& file) {
  std::vector<loadfile::Segment> segments = loadfile::SegmentsOf(file);
  loadfile::WriteOptions options;
  options.address_bytes = file.end <= 0x10000 ? 2 : file.end <= 0x1000000 ? 3 : 4;
  options.record_length =
      std::min(file.record_length, loadfile::MaxRecordLength(format, options.address_bytes));
  options.line_end = file.line_end;
  options.has_start = file.has_start;
  options.start = file.start;
  options.header = file.header;
  std::string text = format == Format::kIntelHex ? loadfile::WriteIntelHex(segments, options)
                                                 : loadfile::WriteSRecord(segments, options);
  LoadFile again;
  REQUIRE(Parse(format, text, again));
  std::vector<loadfile::Segment> back = loadfile::SegmentsOf(again);
  REQUIRE(back.size() == segments.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    REQUIRE(back[i].address == segments[i].address && back[i].bytes == segments[i].bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte steers the checks; the rest is the text.
  std::uint8_t key = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  LoadFile detected;
  loadfile::Detection detection = loadfile::Detect(text, detected);
  for (Format format : {Format::kIntelHex, Format::kSRecord}) {
    LoadFile file;
    bool ok = Parse(format, text, file);
    if (detection.looked_like == format) REQUIRE(ok == (detection.format == format));
    if (!ok) continue;
    REQUIRE(file.lowest < file.end && file.end <= loadfile::kAddressSpace);
    REQUIRE(loadfile::Covers(file, file.lowest, file.end - file.lowest, nullptr) ==
            (loadfile::SegmentsOf(file).size() == 1));
    CheckRewrite(format, text, file, key);
    CheckWriteBack(format, file);
  }
  return 0;
}
