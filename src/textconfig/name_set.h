// Many names tried on each key line at once, each as MatchName would try it:
// the line's name is found once and only names that begin as it does are
// compared, so that a walk asking of every line which keys it sets stays
// one quick pass however many keys there are.
#ifndef PERGOLT_TEXTCONFIG_NAME_SET_H_
#define PERGOLT_TEXTCONFIG_NAME_SET_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "ascii/ascii.h"

namespace textconfig {

class NameSet {
 public:
  static constexpr std::size_t kMaxNames = 64;

  // `names` (at most kMaxNames; the rest are left out) must outlive the set.
  // Made while compiling where the names are known then, so that a program
  // holds the set as data and builds nothing at its start.
  constexpr NameSet(const char* const* names, std::size_t count) {
    if (count > kMaxNames) count = kMaxNames;
    for (std::size_t i = 0; i < count; ++i) {
      names_[i] = names[i];
      lengths_[i] = std::char_traits<char>::length(names[i]);
      by_first_[static_cast<unsigned char>(ascii::ToUpper(names[i][0]))] |= std::uint64_t{1} << i;
    }
  }

  // Bit i set: MatchName(text, names[i], end) holds.
  std::uint64_t Matching(const char* text, const char* end) const;

 private:
  const char* names_[kMaxNames] = {};
  std::size_t lengths_[kMaxNames] = {};
  std::uint64_t by_first_[256] = {};  // by the upper-cased first character; [0]: empty names
};

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_NAME_SET_H_
