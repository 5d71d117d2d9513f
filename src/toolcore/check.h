// Explains a configuration file before it reaches an image: what pergolt
// will take from each line, and where that is not what the file seems to say.
// What pergolt stores is never predicted here: the real merge runs and is
// watched key by key.
#ifndef PERGOLT_TOOLCORE_CHECK_H_
#define PERGOLT_TOOLCORE_CHECK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textconfig/reader.h"
#include "textconfig/walk.h"

namespace image {
struct Field;
}

namespace pergolt_tool {

enum class Severity { kNote, kWarning, kError };

// "note", "warning" or "error", as every rendering names it.
const char* SeverityName(Severity s);

// A field's bytes as pergolt leaves them, where the configuration decides
// them: each bit set in `image_bits` is the image's own and stays as the
// image holds it; `bytes` has it 0.
struct StoredBytes {
  std::string bytes;
  std::string image_bits;
};

// One finding. The console line, the JSON object and the page are each a
// rendering of these records; none of them is read back.
struct Diagnostic {
  std::uint32_t line;  // 0: the file as a whole
  Severity severity;
  std::string message;
  const image::Field* field = nullptr;  // the key it is about, or none
  // What pergolt stores in that field; none when the run writes nothing or
  // the value is a secret that is not revealed.
  std::optional<StoredBytes> stored;
};

class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void Report(const Diagnostic& d) = 0;
};

// Reports the diagnostics of the configuration `bytes` in file order, those
// of the whole file last, as they are found: nothing is kept per line.
// `also`, when given, is shown every line that the reader's walk meets,
// even of a file that check refuses, so that a caller who looks at each
// line too makes no pass of its own.
void CheckConfiguration(const std::string& bytes, bool reveal_secrets, DiagnosticSink& sink,
                        textconfig::LineVisitor* also = nullptr);

// The line of `bytes` that decides each key, in the order of the field
// table, as pergolt's reader finds it; 0 where no line sets the key.
std::vector<std::uint32_t> DecidingLines(const std::string& bytes);

// What the real merge did with one key, run twice: into a block of zero
// bytes (a text's behind its terminator 0xFF) and into its complement. A
// bit that both runs store is the configuration's doing; one that differs
// is whatever the image held.
struct Observed {
  bool seen = false;                  // false: the merge stopped before this key
  int result = textconfig::kNoValue;  // the lookup's
  std::uint32_t line = 0;
  std::string value;          // as the reader gave it
  std::string zeros, ones;    // the field's bytes after the key, in each run
  bool stops = false;         // a path value without any entry
  bool kept_default = false;  // a text key without a value, as the merge says
};

// Whether pergolt stores the number `value`, as the reader gave it, as it
// is written: `stored` is what it stores, in decimal.
bool NumberStoredAsWritten(const std::string& value, const std::string& stored);

// The diagnostics of one key's deciding line, from what the merge did with
// it; a secret value shows as asterisks unless revealed.
std::vector<Diagnostic> CheckValue(const image::Field& f, const Observed& o, bool reveal_secrets);

// Whether a finding is the note that a text key which the file does not set
// keeps the image's text: the one that -q leaves out, and the one that a
// network's other file may answer.
bool IsUnsetTextNote(Severity severity, std::uint32_t line, const image::Field* field);

// " (did you mean 'Key'?)" for the key nearest to a name that is none, or
// empty when no key is near.
std::string NearestKeyHint(const std::string& name);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHECK_H_
