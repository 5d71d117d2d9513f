#include "textconfig/line_reader.h"

#include <cstring>

#include "platform/file.h"

namespace textconfig {
namespace {
constexpr int kEndOfFileByte = 0x1A;
}

LineReader::~LineReader() { Close(); }

bool LineReader::Open(const char* file_name) {
  Close();
  fd_ = platform::OpenForReading(file_name);
  at_end_ = false;
  line_open_ = false;
  continued_ = false;
  eof_byte_ = false;
  taken_ = 0;
  newlines_ = 0;
  line_number_ = 0;
  pos_ = len_ = 0;
  return fd_ != platform::kNoFile;
}

void LineReader::Close() {
  if (fd_ != platform::kNoFile) {
    // Nothing was written, so a failing close loses nothing.
    platform::Close(fd_);
    fd_ = platform::kNoFile;
  }
}

bool LineReader::Refill() {
  if (at_end_ || fd_ == platform::kNoFile) return false;
  // A read error ends the file here, as it ends any text stream.
  auto got = platform::ReadFully(fd_, buffer_, sizeof buffer_);
  if (got <= 0) {
    at_end_ = true;
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(got);
  taken_ += len_;
  return true;
}

int LineReader::Get() {
  if (pos_ == len_ && !Refill()) return -1;
  int c = buffer_[pos_];
  if (c == kEndOfFileByte) {
    at_end_ = true;
    eof_byte_ = true;
    taken_ -= len_ - pos_;
    pos_ = len_ = 0;
    return -1;
  }
  ++pos_;
  if (c == '\r') {
    if (pos_ == len_ && !Refill()) return c;
    if (buffer_[pos_] == '\n') {
      ++pos_;
      return '\n';
    }
  }
  return c;
}

bool LineReader::ReadLine(char (&line)[kLineBufferSize]) {
  std::size_t n = 0;
  int c = 0;
  while (n < kLineBufferSize - 1) {
    // Fast path: copy plain bytes straight from the buffer.
    if (pos_ < len_) {
      const unsigned char* from = buffer_ + pos_;
      std::size_t room = kLineBufferSize - 1 - n;
      std::size_t avail = len_ - pos_;
      std::size_t take = avail < room ? avail : room;
      std::size_t i = 0;
      while (i < take && from[i] != '\n' && from[i] != '\r' && from[i] != kEndOfFileByte) ++i;
      std::memcpy(line + n, from, i);
      n += i;
      pos_ += i;
      if (i == take && n == kLineBufferSize - 1) break;
      if (i == take) continue;
    }
    c = Get();
    if (c < 0) break;
    line[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return false;
  line[n] = '\0';
  // A continuation of an over-long line begins in the same physical line.
  line_number_ = newlines_ + 1;
  continued_ = line_open_;
  line_open_ = line[n - 1] != '\n';
  if (!line_open_) ++newlines_;
  std::size_t text_len = std::strlen(line);
  if (text_len > 0 && (line[text_len - 1] == '\n' || line[text_len - 1] == '\r')) {
    line[text_len - 1] = '\0';
  }
  return true;
}

}  // namespace textconfig
