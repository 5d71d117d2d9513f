// Carries a text configuration file into the parameter block, key by key in
// the order of the field table, and warns when callsign and alias agree.
#ifndef PERGOLT_MERGE_MERGE_H_
#define PERGOLT_MERGE_MERGE_H_

#include <cstdint>

#include "image/config_block.h"
#include "image/fields.h"
#include "messages/message_style.h"
#include "textconfig/source.h"

namespace merge {

// What the merge did with one key, as it happened.
struct KeyReport {
  const image::Field* field;
  int lookup_result;          // the reader's: kValueCopied, kNoValue or kEmptyValue
  std::uint32_t line_number;  // of the line that decided; 0 when none did
  // The value as the reader gave it, before any conversion: the text a
  // number was converted from, a path value before it was split. Empty for
  // kNoValue.
  const char* value;
  const std::uint8_t* before;  // the field's `width` bytes before the key
  const std::uint8_t* after;   // and after it
  bool stops_merge;            // a path value without any entry
  // A text key that got no value: its field keeps its text, and pergolt
  // says "Use default".
  bool kept_default;
};

// Told of every key the merge handles, in the merge's own order, after the
// key's message; the path key that stops the merge is the last.
class MergeObserver {
 public:
  virtual ~MergeObserver() = default;
  virtual void OnKey(const KeyReport& report) = 0;
};

inline constexpr int kMerged = 0;
inline constexpr int kStoppedAtPath = 1;
inline constexpr int kSourceNotRead = 2;

// kMerged when all 51 keys were read (text keys that kept their default
// included); kStoppedAtPath when a path value without any entry stopped the
// merge; kSourceNotRead, with the block unchanged and nothing said, when a
// read error cut the source short. The source is read once for all keys.
// Messages go out in `style`, or nowhere when it is null.
int MergeConfiguration(const textconfig::Source& source, image::ConfigBlock& block,
                       const messages::MessageStyle* style, MergeObserver* observer = nullptr);

// 1, after the warning, when the callsign's six characters equal the alias's
// without regard to ASCII case; 0 otherwise.
int WarnCallEqualsAlias(const image::ConfigBlock& block, const messages::MessageStyle* style);

}  // namespace merge

#endif  // PERGOLT_MERGE_MERGE_H_
