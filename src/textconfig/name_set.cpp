#include "textconfig/name_set.h"

#include <bit>
#include <cstring>

#include "ascii/ascii.h"

namespace textconfig {
namespace {

unsigned char FirstOf(char c) { return static_cast<unsigned char>(ascii::ToUpper(c)); }

}  // namespace

std::uint64_t NameSet::Matching(const char* text, const char* end) const {
  // An empty name belongs to every line, as MatchName has it.
  std::uint64_t candidates = by_first_[0];
  if (text != end) candidates |= by_first_[FirstOf(*text)];
  if (candidates == 0) return 0;
  // The name stops at an "=", blanks before it trimmed; a line without one
  // belongs to every name that its text begins with.
  const auto* equals = static_cast<const char*>(std::memchr(text, '=', end - text));
  const char* name_end = equals != nullptr ? equals : end;
  if (equals != nullptr) {
    while (name_end > text && ascii::IsBlank(name_end[-1])) --name_end;
  }
  const auto length = static_cast<std::size_t>(name_end - text);
  std::uint64_t matching = 0;
  for (; candidates != 0; candidates &= candidates - 1) {
    const int i = std::countr_zero(candidates);
    const std::size_t n = lengths_[i];
    bool fits = equals != nullptr ? n == length : n <= length;
    if (fits && ascii::EqualIgnoringCase(text, names_[i], n)) matching |= std::uint64_t{1} << i;
  }
  return matching;
}

}  // namespace textconfig
