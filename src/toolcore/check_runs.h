// The real merge, run twice over a configuration and watched key by key:
// what check says pergolt stores is read from these runs, never predicted.
#ifndef PERGOLT_TOOLCORE_CHECK_RUNS_H_
#define PERGOLT_TOOLCORE_CHECK_RUNS_H_

#include <optional>

#include "image/fields.h"
#include "textconfig/source.h"
#include "toolcore/check.h"

namespace pergolt_tool {

// The merge into a block of zero bytes (a text's behind its terminator
// 0xFF) and into its complement, which differ in every bit.
struct Runs {
  Observed keys[image::kFieldCount];
  const image::Field* stopped_at = nullptr;
  bool alias_warning = false;  // in both runs: the configuration's doing

  explicit Runs(const textconfig::Source& source);

  // What both runs left in the field: a bit they agree on is the
  // configuration's, one they differ in the image's. None when pergolt
  // writes nothing, or for a secret that is not revealed.
  std::optional<StoredBytes> StoredIn(const image::Field& f, bool reveal_secrets) const;
};

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHECK_RUNS_H_
