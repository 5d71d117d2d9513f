// Bytes shown so that a person sees every one of them: printable ASCII as it
// is, a backslash doubled, every other byte as \xNN. Messages of pergolt-tool
// and the tests' comparisons show bytes this one way.
#ifndef PERGOLT_PRINTABLE_PRINTABLE_H_
#define PERGOLT_PRINTABLE_PRINTABLE_H_

#include <string>
#include <string_view>

namespace printable {

std::string Escaped(const std::string& bytes);

// Bytes as pairs of lower-case hex digits, for a digest or the raw bytes of
// a field in JSON.
std::string Hex(std::string_view bytes);

}  // namespace printable

#endif  // PERGOLT_PRINTABLE_PRINTABLE_H_
