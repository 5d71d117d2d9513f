#include "textconfig/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/file.h"
#include "textconfig/encoding.h"

namespace textconfig {

LineReader::~LineReader() { Close(); }

bool LineReader::Open(const Source& source) {
  Close();
  from_memory_ = !source.is_file();
  memory_ = source.data();
  memory_left_ = from_memory_ ? source.size() : 0;
  fd_ = platform::kNoFile;
  if (!from_memory_) (void)platform::OpenAnyForReading(source.file_name(), fd_);
  at_end_ = false;
  line_open_ = false;
  continued_ = false;
  eof_byte_ = false;
  taken_ = 0;
  newlines_ = 0;
  line_number_ = 0;
  pos_ = len_ = 0;
  read_error_ = false;
  if (!from_memory_ && fd_ == platform::kNoFile) return false;
  // A file whose first read fails, a directory for one, cannot be read at
  // all; reading now saves asking what kind of entry the name is.
  Refill();
  if (read_error_) {
    Close();
    return false;
  }
  // The mark that some editors put first is no part of the first line: it
  // would hide the first key. Its bytes still count as taken.
  pos_ = MarkSizeOf(EncodingOf(buffer_, len_));
  return true;
}

void LineReader::Close() {
  from_memory_ = false;
  memory_ = nullptr;
  memory_left_ = 0;
  if (fd_ != platform::kNoFile) {
    // Nothing was written, so a failing close loses nothing.
    (void)platform::Close(fd_);
    fd_ = platform::kNoFile;
  }
}

std::ptrdiff_t LineReader::ReadChunk() {
  if (!from_memory_) {
    std::size_t got = 0;
    if (!platform::ReadFully(fd_, buffer_, sizeof buffer_, got).ok()) return -1;
    return static_cast<std::ptrdiff_t>(got);
  }
  const std::size_t n = std::min(memory_left_, sizeof buffer_);
  if (n > 0) std::memcpy(buffer_, memory_, n);
  memory_ += n;
  memory_left_ -= n;
  return static_cast<std::ptrdiff_t>(n);
}

bool LineReader::Refill() {
  if (at_end_ || (!from_memory_ && fd_ == platform::kNoFile)) return false;
  // A read error ends the file here, as it ends any text stream.
  auto got = ReadChunk();
  if (got <= 0) {
    at_end_ = true;
    read_error_ = got < 0;
    return false;
  }
  pos_ = 0;
  len_ = static_cast<std::size_t>(got);
  taken_ += len_;
  next_cr_ = next_eof_byte_ = next_zero_ = next_slash_ = kUnknown;
  UpdateRare();
  UpdateNext(next_slash_, '/');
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

void LineReader::UpdateNext(std::size_t& next, int byte) {
  if (next != kUnknown && next >= pos_) return;
  const void* found = std::memchr(buffer_ + pos_, byte, len_ - pos_);
  next = found != nullptr
             ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - buffer_)
             : len_;
}

void LineReader::UpdateSlash() { UpdateNext(next_slash_, '/'); }

void LineReader::UpdateRare() {
  UpdateNext(next_cr_, '\r');
  UpdateNext(next_eof_byte_, kEndOfFileByte);
  UpdateNext(next_zero_, 0);
  next_rare_ = std::min(next_cr_, std::min(next_eof_byte_, next_zero_));
}

char* LineReader::ReadLineInPieces(char (&line)[kLineBufferSize]) {
  std::size_t n = 0;
  std::size_t text_length = SIZE_MAX;  // up to the first zero byte
  std::size_t slash = SIZE_MAX;        // where the first '/' stands
  while (n < kLineBufferSize - 1) {
    // Copy the bytes before the next line feed, carriage return or 0x1A at
    // once, as fgets does: the merge reads the whole file once per key. Where
    // the rarer bytes stand is known from one search of each kind per buffer.
    if (pos_ < len_) {
      UpdateRare();
      UpdateNext(next_slash_, '/');
      const unsigned char* from = buffer_ + pos_;
      std::size_t room = kLineBufferSize - 1 - n;
      std::size_t take = len_ - pos_ < room ? len_ - pos_ : room;
      std::size_t stop = std::min({take, next_cr_ - pos_, next_eof_byte_ - pos_});
      const void* line_feed = std::memchr(from, '\n', stop);
      std::size_t i =
          line_feed != nullptr
              ? static_cast<std::size_t>(static_cast<const unsigned char*>(line_feed) - from)
              : stop;
      if (text_length == SIZE_MAX && next_zero_ - pos_ < i) text_length = n + (next_zero_ - pos_);
      if (slash == SIZE_MAX && next_slash_ - pos_ < i) slash = n + (next_slash_ - pos_);
      std::memcpy(line + n, from, i);
      n += i;
      pos_ += i;
      if (i == take) {
        if (n == kLineBufferSize - 1) break;
        continue;
      }
      if (buffer_[pos_] == '\n') {
        ++pos_;
        line[n++] = '\n';
        break;
      }
    }
    int c = Get();
    if (c < 0) break;
    if (c == 0 && text_length == SIZE_MAX) text_length = n;
    if (c == '/' && slash == SIZE_MAX) slash = n;
    line[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return nullptr;
  line[n] = '\0';
  // A continuation of an over-long line begins in the same physical line.
  line_number_ = newlines_ + 1;
  continued_ = line_open_;
  line_open_ = line[n - 1] != '\n';
  if (!line_open_) ++newlines_;
  if (text_length == SIZE_MAX) text_length = n;
  if (text_length > 0 && (line[text_length - 1] == '\n' || line[text_length - 1] == '\r')) {
    line[--text_length] = '\0';
  }
  length_ = text_length;
  slash_offset_ = std::min(slash, text_length);
  return line;
}

}  // namespace textconfig
