// EPROM load files: the text forms in which programmers and their software
// keep a chip's bytes, as records that each carry an address and a run of
// bytes. A file is read strictly and whole, every record kept with its place
// in the text, so that a rewrite changes only the records whose bytes
// change and leaves every other character of the file as it was.
#ifndef PERGOLT_LOADFILE_LOAD_FILE_H_
#define PERGOLT_LOADFILE_LOAD_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace loadfile {

enum class Format { kBinary, kIntelHex, kSRecord };

// "bin", "ihex" or "srec", as the command line and JSON name them.
const char* FormatName(Format format);
// The inverse of FormatName; false for any other name.
bool FormatFromName(std::string_view name, Format& format);

// A load file's addresses have at most 32 bits; an address one past the
// last byte may be 2^32.
using Address = std::uint64_t;
inline constexpr Address kAddressSpace = Address{1} << 32;

// One record: a line of the file, without its line end.
struct Record {
  std::uint32_t line = 0;   // from 1
  std::size_t begin = 0;    // where the record's characters begin in the text
  std::size_t end = 0;      // and where its line end (or the text) begins
  std::uint8_t type = 0;    // the HEX record type, or the digit after 'S'
  bool data = false;        // a record that carries image bytes
  bool lower_case = false;  // its hex digits were written in lower case
  // What the record's own address field holds, and for data records where
  // its first byte lies once the address records are applied.
  std::uint32_t field_address = 0;
  Address address = 0;
  std::size_t length = 0;  // data bytes
  std::size_t offset = 0;  // where they are in LoadFile::bytes
};

struct LoadFile {
  Format format = Format::kBinary;
  std::vector<Record> records;  // in file order; blank lines hold none
  std::string bytes;            // the data records' bytes, in file order
  // Indices of the data records that hold bytes, by address.
  std::vector<std::size_t> by_address;
  Address lowest = 0;  // the lowest address that holds data
  Address end = 0;     // one past the highest
  // Where a start record or an end record with an address says execution
  // begins; a segmented HEX start address is CS * 16 + IP.
  bool has_start = false;
  std::uint32_t start = 0;
  // The most common length of a data record, what a writer of the same
  // records takes.
  std::size_t record_length = 0;
  std::string line_end = "\n";  // the first record line's
  std::string header;           // an S-record file's S0 text
};

// Why a text is no load file: the line (0 for the file as a whole) and what
// is wrong there.
struct ParseError {
  std::uint32_t line = 0;
  std::string message;
};

// Reads the whole text as one format; false with the first fault found.
bool ParseIntelHex(std::string_view text, LoadFile& file, ParseError& error);
bool ParseSRecord(std::string_view text, LoadFile& file, ParseError& error);

// What the content says a file is: a HEX or S-record file only when all of
// it parses as one, binary otherwise. When the file's first line is a
// correct record, `looked_like` names its format and `error` why the file
// is none.
struct Detection {
  Format format = Format::kBinary;
  Format looked_like = Format::kBinary;
  ParseError error;
};
Detection Detect(std::string_view text, LoadFile& file);

// True when every address from `address` for `size` bytes holds data; else
// `first_absent` receives the first that holds none.
bool Covers(const LoadFile& file, Address address, std::size_t size, Address* first_absent);

// The bytes from `address`, `fill` where the file holds none.
void ReadBytes(const LoadFile& file, Address address, std::size_t size, std::uint8_t fill,
               std::uint8_t* out);

// The text with the bytes from `address` set to `bytes`: each data record
// whose bytes change is written anew in its own format, type, address field,
// length and letter case; every other character stays. Addresses that hold
// no data take nothing.
std::string Rewrite(std::string_view text, const LoadFile& file, Address address,
                    const std::uint8_t* bytes, std::size_t size);

// A run of bytes at consecutive addresses, for the writers.
struct Segment {
  Address address = 0;
  std::string bytes;
};

// The file's data as the fewest segments, by address.
std::vector<Segment> SegmentsOf(const LoadFile& file);

struct WriteOptions {
  std::size_t record_length = 16;  // data bytes a record, 1 to 255 (less for long addresses)
  unsigned address_bytes = 2;      // 2, 3 or 4: the address records or S-record type
  std::string line_end = "\n";
  bool has_start = false;
  std::uint32_t start = 0;
  std::string header;  // an S-record file's S0 text
};

// The longest record a format takes with that address width.
std::size_t MaxRecordLength(Format format, unsigned address_bytes);

// A whole file of the segments, which must lie below 2^(8 * address_bytes).
std::string WriteIntelHex(const std::vector<Segment>& segments, const WriteOptions& options);
std::string WriteSRecord(const std::vector<Segment>& segments, const WriteOptions& options);

// The data record that `record` is, with `data` (its length) as its bytes.
std::string IntelHexDataRecord(const Record& record, const std::uint8_t* data);
std::string SRecordDataRecord(const Record& record, const std::uint8_t* data);

}  // namespace loadfile

#endif  // PERGOLT_LOADFILE_LOAD_FILE_H_
