// Explains a configuration file before it reaches an image: what pergolt
// will take from each line, and where that is not what the file seems to say.
#ifndef PERGOLT_COMPANION_CHECK_H_
#define PERGOLT_COMPANION_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

struct Field;

namespace companion {

enum class Severity { kNote, kWarning, kError };

struct Diagnostic {
  std::uint32_t line;  // 0: the file as a whole
  Severity severity;
  std::string message;
};

// The diagnostics in file order; those of the whole file last.
std::vector<Diagnostic> CheckConfiguration(const std::string& file_name);

// What pergolt makes of one key's value, as the lookup gave it (`result` 1
// or -1), found on `line`.
std::vector<Diagnostic> CheckValue(const Field& f, const std::string& value, int result,
                                   std::uint32_t line);

}  // namespace companion

#endif  // PERGOLT_COMPANION_CHECK_H_
