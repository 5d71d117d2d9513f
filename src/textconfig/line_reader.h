// Reads a configuration file line by line with the same text mode on every
// platform: CR LF reads as LF, a lone CR is an ordinary character, and a byte
// 0x1A ends the file. Works through a fixed buffer of its own so that the
// many lookups of one run neither allocate nor pay for a locked stream.
#ifndef PERGOLT_TEXTCONFIG_LINE_READER_H_
#define PERGOLT_TEXTCONFIG_LINE_READER_H_

#include <cstddef>
#include <cstdint>

namespace textconfig {

inline constexpr std::size_t kLineBufferSize = 256;

class LineReader {
 public:
  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // False when the file cannot be opened for reading (a directory included).
  bool Open(const char* file_name);
  void Close();

  // Reads the next line as fgets would into a buffer of `kLineBufferSize`
  // bytes: up to and including the next line feed, at most 255 characters, so
  // that the rest of a longer line comes as a line of its own. Then removes
  // one trailing line feed or carriage return. A zero byte ends the text.
  // Returns false at the end of the file, when nothing was read.
  bool ReadLine(char (&line)[kLineBufferSize]);

  // Number of the physical line that the last ReadLine began in, from 1.
  std::uint32_t line_number() const { return line_number_; }
  // Whether the last ReadLine continued a physical line over 255 characters.
  bool continued() const { return continued_; }
  // The physical line that the next read would begin in.
  std::uint32_t next_line_number() const { return newlines_ + 1; }
  // Whether a byte 0x1A ended the file, and how many bytes were taken
  // before it.
  bool ended_by_eof_byte() const { return eof_byte_; }
  std::uint64_t bytes_taken() const { return taken_ - (len_ - pos_); }

 private:
  // Next byte after text-mode translation, or -1 at the end of the file.
  int Get();
  bool Refill();

  int fd_ = -1;
  bool at_end_ = false;
  bool line_open_ = false;  // the previous read stopped inside a line
  bool continued_ = false;
  bool eof_byte_ = false;
  std::uint64_t taken_ = 0;  // bytes read from the file so far
  std::uint32_t newlines_ = 0;
  std::uint32_t line_number_ = 0;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  unsigned char buffer_[4096];
};

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_LINE_READER_H_
