#include "ascii/nearest.h"

#include <algorithm>
#include <cstring>

#include "ascii/ascii.h"

namespace ascii {
namespace {

// Names offered are keys, commands and options, far shorter than this.
constexpr std::size_t kLongestName = 255;

std::size_t Distance(const char* a, std::size_t a_size, const char* b, std::size_t b_size) {
  std::size_t row[kLongestName + 1];
  for (std::size_t j = 0; j <= b_size; ++j) row[j] = j;
  for (std::size_t i = 1; i <= a_size; ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b_size; ++j) {
      std::size_t above = row[j];
      bool same = EqualIgnoringCase(a[i - 1], b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b_size];
}

}  // namespace

void NearestName::Consider(const char* name) {
  std::size_t size = std::strlen(name);
  std::size_t limit = std::max<std::size_t>(2, size / 4);
  // The distance is at least the difference in length: most names need no
  // count at all, which keeps a file full of unknown keys quick.
  std::size_t apart = size_ > size ? size_ - size : size - size_;
  if (apart > limit || size > kLongestName) return;
  std::size_t d = Distance(typed_, size_, name, size);
  if (d <= limit && (best_ == nullptr || d < best_distance_)) {
    best_ = name;
    best_distance_ = d;
  }
}

}  // namespace ascii
