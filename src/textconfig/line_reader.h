// Reads a configuration file line by line with the same text mode on every
// platform: CR LF reads as LF, a lone CR is an ordinary character, and a byte
// 0x1A ends the file. Works through a fixed buffer of its own so that the
// many lookups of one run neither allocate nor pay for a locked stream.
// Bytes in memory pass through the same buffer, a chunk at a time as a read
// would bring them, so that one code path holds every rule for both. A UTF-8
// byte-order mark at the very start is passed over.
#ifndef PERGOLT_TEXTCONFIG_LINE_READER_H_
#define PERGOLT_TEXTCONFIG_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textconfig/source.h"

namespace textconfig {

inline constexpr std::size_t kLineBufferSize = 256;
// What one read takes from a file, and one step takes from memory.
inline constexpr std::size_t kChunkSize = 65536;
// Ends the file where it stands, as the text mode of old systems did.
inline constexpr char kEndOfFileByte = 0x1A;

class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // A memory source always opens; a file source unless it cannot be opened
  // for reading (a directory included).
  bool Open(const Source& source);
  void Close();

  // Reads the next line as fgets would into a buffer of `kLineBufferSize`
  // bytes: up to and including the next line feed, at most 255 characters, so
  // that the rest of a longer line comes as a line of its own. Then removes
  // one trailing line feed or carriage return. A zero byte ends the text.
  // Returns the line's text, or null at the end of the file, when nothing was
  // read. A line that lies whole in the reader's own buffer is not copied:
  // the text is then there, valid until the next read; else it is in `spare`.
  char* ReadLine(char (&spare)[kLineBufferSize]) {
    // Most lines lie wholly in the buffer and hold no carriage return, 0x1A
    // or zero byte: one memchr takes them, as fgets would, and they are not
    // even copied. Where the rarer bytes and the next '/' stand is searched
    // for once per buffer, not per line. Inline, as the lookups' inner loop.
    const std::size_t pos = pos_;
    if (pos < len_) {
      if (next_rare_ < pos) UpdateRare();
      if (next_slash_ < pos) UpdateSlash();
      const std::size_t take = len_ - pos < kLineBufferSize - 1 ? len_ - pos : kLineBufferSize - 1;
      const void* line_feed = std::memchr(buffer_ + pos, '\n', take);
      if (line_feed != nullptr) {
        const auto length =
            static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - buffer_) - pos;
        if (pos + length < next_rare_) {
          // The line feed is consumed: its place ends the text.
          char* text = reinterpret_cast<char*>(buffer_ + pos);
          text[length] = '\0';
          slash_offset_ = next_slash_ - pos < length ? next_slash_ - pos : length;
          pos_ = pos + length + 1;
          continued_ = line_open_;
          line_open_ = false;
          line_number_ = ++newlines_;
          length_ = length;
          return text;
        }
      }
    }
    return ReadLineInPieces(spare);
  }

  // Length of the last line's text, up to its first zero byte.
  std::size_t length() const { return length_; }
  // Where the last line's first '/' stands, or its length when it has none:
  // no comment can start before it.
  std::size_t slash_offset() const { return slash_offset_; }
  // Number of the physical line that the last ReadLine began in, from 1.
  std::uint32_t line_number() const { return line_number_; }
  // Whether the last ReadLine continued a physical line over 255 characters.
  bool continued() const { return continued_; }
  // The physical line that the next read would begin in.
  std::uint32_t next_line_number() const { return newlines_ + 1; }
  // Whether a byte 0x1A ended the file, and how many bytes were taken
  // before it.
  bool ended_by_eof_byte() const { return eof_byte_; }
  // Whether a read error, rather than the file's end, ended the lines.
  bool read_failed() const { return read_error_; }
  std::uint64_t bytes_taken() const { return taken_ - (len_ - pos_); }

 private:
  // Next byte after text-mode translation, or -1 at the end of the file.
  int Get();
  bool Refill();
  // Fills the buffer from the source: the bytes taken, 0 at its end, or -1
  // on a read error.
  std::ptrdiff_t ReadChunk();
  // ReadLine for a line that spans a refill or holds a rarer byte: copies
  // it into `line` run by run, between the rarer bytes and across refills.
  char* ReadLineInPieces(char (&line)[kLineBufferSize]);
  // Makes `next` the offset of the next `byte` in the buffer from pos_ on,
  // or len_, searching only when the one known is behind pos_.
  void UpdateNext(std::size_t& next, int byte);
  void UpdateRare();
  void UpdateSlash();

  static constexpr std::size_t kUnknown = SIZE_MAX;

  int fd_ = -1;
  // The bytes of a memory source that no refill has taken yet.
  const unsigned char* memory_ = nullptr;
  std::size_t memory_left_ = 0;
  bool from_memory_ = false;
  bool at_end_ = false;
  bool read_error_ = false;
  bool line_open_ = false;  // the previous read stopped inside a line
  bool continued_ = false;
  bool eof_byte_ = false;
  std::uint64_t taken_ = 0;  // bytes read from the file so far
  std::uint32_t newlines_ = 0;
  std::uint32_t line_number_ = 0;
  std::size_t length_ = 0;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::size_t next_cr_ = kUnknown;
  std::size_t next_eof_byte_ = kUnknown;
  std::size_t next_zero_ = kUnknown;
  std::size_t next_slash_ = 0;
  std::size_t next_rare_ = 0;  // the nearest of the three above
  std::size_t slash_offset_ = 0;
  unsigned char buffer_[kChunkSize];
};

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_LINE_READER_H_
