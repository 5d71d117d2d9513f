// What the two formats share: lines, pairs of hex digits, and the checks
// that need every record read first.
#ifndef PERGOLT_LOADFILE_RECORD_TEXT_H_
#define PERGOLT_LOADFILE_RECORD_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "loadfile/load_file.h"

namespace loadfile::internal {

// One line of the text: its characters from `begin` to `end`, its line end
// ("\n" or "\r\n", none at the end of the text) up to `next`.
struct Line {
  std::uint32_t number = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The line that starts at `at`; false at the end of the text.
bool NextLine(std::string_view text, std::size_t at, std::uint32_t number, Line& line);

// The record that `line` holds, its place in the text set. The file's line
// end is the first that a record line has: until `line_end_seen`, this
// line's, if it has one.
Record RecordOn(std::string_view text, const Line& line, bool& line_end_seen, LoadFile& file);

// The record lines of a text one at a time, each decoded by the format's
// `decode`: blank lines are skipped, and a record after the end record is
// refused.
class RecordReader {
 public:
  using Decode = bool (*)(std::string_view text, const Line& line, Record& record,
                          std::vector<std::uint8_t>& bytes, ParseError& error);

  RecordReader(std::string_view text, Decode decode) : text_(text), decode_(decode) {}

  // The next record and its bytes. False at the end of the text and on a
  // record that cannot be read, with `error` set; failed() tells which.
  bool Next(LoadFile& file, Record& record, std::vector<std::uint8_t>& bytes, ParseError& error);
  bool failed() const { return failed_; }
  // The line of the record that Next() gave.
  const Line& line() const { return line_; }
  // The record that Next() gave ends the file.
  void End() { ended_ = true; }
  bool ended() const { return ended_; }

 private:
  std::string_view text_;
  Decode decode_;
  Line line_;
  std::size_t at_ = 0;
  bool line_end_seen_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

// Whether one line's characters are a correct record of the format that
// `decode` reads: its frame, hex digits and checksum, whatever its type.
bool IsRecord(std::string_view characters, RecordReader::Decode decode);
bool IsIntelHexRecord(std::string_view characters);
bool IsSRecord(std::string_view characters);

// The bytes that the hex digits spell, two digits a byte. False, with the
// reason in `message`, for any other character or an odd number of digits.
// `lower` is set when any digit is a lower-case letter.
bool DecodeHex(std::string_view digits, std::vector<std::uint8_t>& bytes, bool& lower,
               std::string& message);

void AppendHex(std::string& out, std::uint8_t byte, bool lower);
// A byte as two upper-case hex digits, as the records write it.
std::string HexByte(std::uint8_t byte);
// What a record's checksum byte says against what its bytes give.
std::string WrongChecksum(std::uint8_t found, std::uint8_t expected);
// The low `bytes` bytes of `value`, most significant first.
void AppendHexValue(std::string& out, std::uint32_t value, unsigned bytes, bool lower);

// "0x1F00", for messages.
std::string ShowAddress(Address address);

// Orders the data records by address and refuses overlapping ones and a
// file without data; sets lowest, end and record_length.
bool Finish(LoadFile& file, ParseError& error);

inline bool Fail(ParseError& error, std::uint32_t line, std::string message) {
  error.line = line;
  error.message = std::move(message);
  return false;
}

}  // namespace loadfile::internal

#endif  // PERGOLT_LOADFILE_RECORD_TEXT_H_
