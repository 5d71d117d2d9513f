// Where the reader takes a configuration's bytes from: a file that every
// lookup opens anew by its name, or bytes that the caller holds in memory,
// so that a caller who has read a configuration once (from a pipe, say)
// can look up every key in that one snapshot.
#ifndef PERGOLT_TEXTCONFIG_SOURCE_H_
#define PERGOLT_TEXTCONFIG_SOURCE_H_

#include <cstddef>

namespace textconfig {

class Source {
 public:
  // The name is not copied: it must outlive the source.
  static constexpr Source File(const char* file_name) {
    return Source(true, file_name, nullptr, 0);
  }
  // The bytes are not copied: they must outlive every lookup over them. The
  // text mode's rules apply to them as to a file's bytes.
  static constexpr Source Memory(const void* data, std::size_t size) {
    return Source(false, nullptr, static_cast<const unsigned char*>(data), size);
  }

  constexpr bool is_file() const { return is_file_; }
  constexpr const char* file_name() const { return file_name_; }
  constexpr const unsigned char* data() const { return data_; }
  constexpr std::size_t size() const { return size_; }

 private:
  constexpr Source(bool is_file, const char* file_name, const unsigned char* data, std::size_t size)
      : is_file_(is_file), file_name_(file_name), data_(data), size_(size) {}

  bool is_file_;
  const char* file_name_;
  const unsigned char* data_;
  std::size_t size_;
};

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_SOURCE_H_
