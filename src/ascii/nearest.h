// The name that someone most likely meant by one that matches nothing: a
// configuration key, a command, an option.
#ifndef PERGOLT_ASCII_NEAREST_H_
#define PERGOLT_ASCII_NEAREST_H_

#include <cstddef>

namespace ascii {

// Shown the names one by one, keeps the nearest to `typed` in edits (one
// character put in, left out or changed; letter case does not count). A name
// counts only within two edits, or a quarter of its length for long names,
// so that a word that resembles nothing gets no suggestion. Of equally near
// names the first shown wins.
class NearestName {
 public:
  NearestName(const char* typed, std::size_t size) : typed_(typed), size_(size) {}

  void Consider(const char* name);

  // The nearest name, or null when none was near enough.
  const char* best() const { return best_; }

 private:
  const char* typed_;
  std::size_t size_;
  const char* best_ = nullptr;
  std::size_t best_distance_ = 0;
};

}  // namespace ascii

#endif  // PERGOLT_ASCII_NEAREST_H_
