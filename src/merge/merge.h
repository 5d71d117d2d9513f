// Carries a text configuration file into the parameter block, key by key in
// the order of the field table, and warns when callsign and alias agree.
#ifndef PERGOLT_MERGE_MERGE_H_
#define PERGOLT_MERGE_MERGE_H_

#include <cstdio>

#include "image/config_block.h"
#include "image/fields.h"

// Where a run's messages go and how they begin. pergolt prints them all on
// standard output, starting with a BEL; the companion program on its error
// stream, in the form of its other errors.
struct MessageStyle {
  std::FILE* out;
  const char* error;          // put before each error's text
  const char* warning;        // put before the warning's text
  const char* after_driver;   // ends the driver's own messages
  const char* after_warning;  // follows the warning's line
};

// pergolt's own: standard output, BEL, and the driver's messages without a
// line end.
MessageStyle ConsoleStyle();

// What a merge met, for callers that report it in their own way.
struct MergeOutcome {
  const Field* stopped_at = nullptr;  // the path key whose value held no entry
  char stopped_value[257] = "";
  bool kept_default[kFieldCount] = {};  // text keys that got no value
};

// 0 when all 51 keys were read (text keys that kept their default included);
// 1 when a path value without any entry stopped the merge. Messages go out in
// `style`, or nowhere when it is null.
int MergeConfiguration(const char* file_name, ConfigBlock& block, const MessageStyle* style,
                       MergeOutcome* outcome = nullptr);
// The run's own block, in pergolt's style.
int MergeConfiguration(const char* file_name);

// 1, after the warning, when the callsign's six characters equal the alias's
// without regard to ASCII case; 0 otherwise.
int WarnCallEqualsAlias(const ConfigBlock& block, const MessageStyle* style);
int WarnCallEqualsAlias();

#endif  // PERGOLT_MERGE_MERGE_H_
