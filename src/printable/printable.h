// Bytes shown so that a person sees every one of them: printable ASCII as it
// is, a backslash doubled, every other byte as \xNN. Messages of pergolt-tool
// and the tests' comparisons show bytes this one way.
#ifndef PERGOLT_PRINTABLE_PRINTABLE_H_
#define PERGOLT_PRINTABLE_PRINTABLE_H_

#include <string>

namespace printable {

std::string Escaped(const std::string& bytes);

}  // namespace printable

#endif  // PERGOLT_PRINTABLE_PRINTABLE_H_
