/*
 * Compares two blocks field by field and turns each differing field into a record of its old and
 * new value. The json flag given to FieldChanges settles the values' form: ChangesJson pastes them
 * in as they are and needs the JSON form, while PrintChanges is for the text form.
 */
#include "toolcore/changes.h"

#include <cstdio>
#include <cstring>

#include "toolcore/render.h"

namespace pergolt_tool {

std::vector<Change> FieldChanges(const image::ConfigBlock& before, const image::ConfigBlock& after,
                                 bool json, bool reveal_secrets) {
  std::vector<Change> changes;
  for (const image::Field* f : image::kBlockOrder) {
    std::size_t i = FirstDifference(*f, before, after);
    // An index equal to the width means that no byte of the field differs.
    if (i == f->width) continue;
    bool masked = f->secret && !reveal_secrets;
    auto value = [&](const image::ConfigBlock& block) {
      return json ? JsonValue(*f, block, masked) : Shown(*f, block, masked);
    };
    Change change{f, value(before), value(after)};
    // A masked secret is left out because the suffix would print one of its bytes, and a JSON
    // value because text behind it would break the syntax.
    if (!json && change.old_value == change.new_value && !masked) {
      // Same text form, other bytes: say which.
      change.new_value += " (byte " + std::to_string(i) + ": ";
      change.new_value += Hex(before.bytes[f->offset + i]);
      change.new_value += " -> ";
      change.new_value += Hex(after.bytes[f->offset + i]);
      change.new_value += ')';
    }
    changes.push_back(change);
  }
  return changes;
}

void PrintChanges(const std::vector<Change>& changes) {
  for (const auto& c : changes) {
    std::printf("%s: %s -> %s\n", c.field->key, c.old_value.c_str(), c.new_value.c_str());
  }
}

std::string ChangesJson(const std::vector<Change>& changes, const char* indent) {
  std::string out;
  // The comma goes before every element but the first, so none trails and an empty list yields an
  // empty string.
  const char* separator = "\n";
  for (const auto& c : changes) {
    out += separator;
    out += indent;
    out += "{\"key\": \"";
    out += c.field->key;
    out += "\", \"kind\": \"";
    out += image::FieldKindName(c.field->kind);
    out += "\", \"old\": " + c.old_value + ", \"new\": " + c.new_value + "}";
    separator = ",\n";
  }
  return out;
}

}  // namespace pergolt_tool
