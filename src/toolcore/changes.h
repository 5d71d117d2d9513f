// The fields in which two blocks differ, as diff, set and the image
// comparison show them: "Key: old -> new", or JSON.
#ifndef PERGOLT_TOOLCORE_CHANGES_H_
#define PERGOLT_TOOLCORE_CHANGES_H_

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"

namespace pergolt_tool {

struct Change {
  const image::Field* field;
  std::string old_value, new_value;  // as people read them, or as JSON values
};

// The fields whose bytes differ, in block order. Where the text forms agree
// but the bytes do not, the people's form names the first byte that differs.
std::vector<Change> FieldChanges(const image::ConfigBlock& before, const image::ConfigBlock& after,
                                 bool json, bool reveal_secrets);

// One "Key: old -> new" line a change.
void PrintChanges(const std::vector<Change>& changes);

// The changes as the elements of a JSON array, one a line after `indent`,
// each {"key", "kind", "old", "new"}.
std::string ChangesJson(const std::vector<Change>& changes, const char* indent);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHANGES_H_
