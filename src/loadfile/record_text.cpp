/*
 * Walks a text line by line, turns hex digits into bytes and back, and checks the finished list of
 * records. RecordReader::Next takes a line from NextLine, starts a Record with RecordOn and hands
 * both to the format's decoder. The place in the text and the line number live in the reader, so
 * records come in text order. Finish runs after the last of them, since overlaps and the commonest
 * record length can only be judged over all records.
 */
#include "loadfile/record_text.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace loadfile::internal {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The unsigned copy keeps bytes from 0x80 up from turning negative. A space falls below the
// printable range tested here and shows as "byte 0x20".
std::string ShowCharacter(char c) {
  auto u = static_cast<unsigned char>(c);
  char shown[16];
  if (u >= 0x21 && u < 0x7F) {
    std::snprintf(shown, sizeof shown, "'%c'", c);
  } else {
    std::snprintf(shown, sizeof shown, "byte 0x%02X", u);
  }
  return shown;
}

}  // namespace

bool NextLine(std::string_view text, std::size_t at, std::uint32_t number, Line& line) {
  if (at >= text.size()) return false;
  line.number = number;
  line.begin = at;
  std::size_t newline = text.find('\n', at);
  if (newline == std::string_view::npos) {
    line.end = line.next = text.size();
    return true;
  }
  line.next = newline + 1;
  // A "\r" belongs to the line end only right before "\n" and within this line, so a line of just
  // "\r\n" comes out empty.
  line.end = newline > at && text[newline - 1] == '\r' ? newline - 1 : newline;
  return true;
}

Record RecordOn(std::string_view text, const Line& line, bool& line_end_seen, LoadFile& file) {
  if (!line_end_seen && line.next > line.end) {
    file.line_end = std::string(text.substr(line.end, line.next - line.end));
    line_end_seen = true;
  }
  Record record;
  record.line = line.number;
  record.begin = line.begin;
  record.end = line.end;
  return record;
}

bool RecordReader::Next(LoadFile& file, Record& record, std::vector<std::uint8_t>& bytes,
                        ParseError& error) {
  for (; NextLine(text_, at_, line_.number + 1, line_); at_ = line_.next) {
    // Blank lines still raise the line number, so errors count them too.
    if (line_.begin == line_.end) continue;
    // Returning from the body skips the loop's own step; without this the next call would read the
    // same line again.
    at_ = line_.next;
    if (ended_) {
      failed_ = true;
      return Fail(error, line_.number, "a record after the end record");
    }
    record = RecordOn(text_, line_, line_end_seen_, file);
    failed_ = !decode_(text_, line_, record, bytes, error);
    return !failed_;
  }
  return false;
}

bool IsRecord(std::string_view characters, RecordReader::Decode decode) {
  Line line;
  line.number = 1;
  line.end = line.next = characters.size();
  Record record;
  std::vector<std::uint8_t> bytes;
  ParseError error;
  // A decoder may look at the first character without a size check, so empty input is turned away
  // before the call.
  return !characters.empty() && decode(characters, line, record, bytes, error);
}

bool DecodeHex(std::string_view digits, std::vector<std::uint8_t>& bytes, bool& lower,
               std::string& message) {
  bytes.clear();
  lower = false;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (HexValue(digits[i]) < 0) {
      message = ShowCharacter(digits[i]) + " where a hex digit belongs";
      return false;
    }
    // Only hex digits get this far, and of those just a to f lie at or above 'a'.
    if (digits[i] >= 'a') lower = true;
  }
  if (digits.size() % 2 != 0) {
    message = "an odd number of hex digits: a byte is cut short";
    return false;
  }
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(HexValue(digits[i]) * 16 + HexValue(digits[i + 1])));
  }
  return true;
}

void AppendHex(std::string& out, std::uint8_t byte, bool lower) {
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

std::string HexByte(std::uint8_t byte) {
  std::string text;
  AppendHex(text, byte, false);
  return text;
}

std::string WrongChecksum(std::uint8_t found, std::uint8_t expected) {
  return "wrong checksum " + HexByte(found) + ": the record's bytes give " + HexByte(expected);
}

void AppendHexValue(std::string& out, std::uint32_t value, unsigned bytes, bool lower) {
  for (unsigned i = bytes; i-- > 0;)
    AppendHex(out, static_cast<std::uint8_t>(value >> (8 * i)), lower);
}

std::string ShowAddress(Address address) {
  char shown[24];
  std::snprintf(shown, sizeof shown, "0x%llX", static_cast<unsigned long long>(address));
  return shown;
}

bool Finish(LoadFile& file, ParseError& error) {
  std::map<std::size_t, std::size_t> lengths;  // how many records of each length
  for (std::size_t i = 0; i < file.records.size(); ++i) {
    const Record& r = file.records[i];
    // A data record of no bytes covers no address, so it takes no part in overlaps, bounds or the
    // length count.
    if (!r.data || r.length == 0) continue;
    ++lengths[r.length];
    file.by_address.push_back(i);
  }
  if (file.by_address.empty()) return Fail(error, 0, "no data records");
  // Records need not come in address order; only overlaps are refused,
  // since either record's bytes could be meant.
  auto& records = file.records;
  std::stable_sort(
      file.by_address.begin(), file.by_address.end(),
      [&](std::size_t a, std::size_t b) { return records[a].address < records[b].address; });
  Address end = 0;
  const Record* reaching = nullptr;  // the record that reaches furthest so far
  for (std::size_t i : file.by_address) {
    const Record& r = records[i];
    if (reaching != nullptr && r.address < end) {
      const Record& later = r.line > reaching->line ? r : *reaching;
      const Record& earlier = r.line > reaching->line ? *reaching : r;
      return Fail(error, later.line,
                  "data at " + ShowAddress(std::max(r.address, earlier.address)) +
                      " overlaps the data of line " + std::to_string(earlier.line));
    }
    end = r.address + r.length;
    reaching = &r;
  }
  file.lowest = records[file.by_address.front()].address;
  file.end = end;
  std::size_t most = 0;
  for (const auto& [length, count] : lengths) {
    // The map runs from short to long, so >= lets the longer length win a tie: three records of 16
    // and three of 32 give 32.
    if (count >= most) {
      most = count;
      file.record_length = length;
    }
  }
  return true;
}

}  // namespace loadfile::internal
