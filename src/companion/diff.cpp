/*
 * Previews a merge by running it on a copy. RunDiff loads the image's block as before, merges the
 * configuration into after, and lists each field whose bytes differ, as text or as JSON. The merge
 * also fills outcome, which names the fields that kept their text and, after a stop, the key and
 * value at fault.
 */
#include <cstdio>
#include <cstring>

#include "companion/commands.h"
#include "companion/render.h"
#include "merge/merge.h"

namespace companion {
namespace {

// The values are already masked and, for JSON, quoted, so they are printed as they stand.
struct Change {
  const Field* field;
  std::string old_value, new_value;
};

// A masked value is a fixed eight asterisks, which hides its length too. In JSON, numbers stay
// bare and other values become quoted strings.
std::string ShownChange(const Field& f, const ConfigBlock& block, bool masked, bool json) {
  if (masked) return json ? JsonString("********") : "********";
  if (!json) return Shown(f, block, false);
  return IsNumber(f) ? std::to_string(NumberValue(f, block)) : JsonString(FieldValue(f, block));
}

}  // namespace

int RunDiff(const Args& args) {
  const std::string& image = args.files[0];
  const std::string& config = args.files[1];
  ConfigBlock before;
  if (!ReadImage(image, before) || !ConfigExists(config)) return 2;
  ConfigBlock after = before;
  MergeOutcome outcome;
  bool stopped = MergeConfiguration(config.c_str(), after, nullptr, &outcome) != 0;
  bool warns = !stopped && WarnCallEqualsAlias(after, nullptr) == 1;

  std::vector<Change> changes;
  if (!stopped) {
    for (const Field* f : FieldsInBlockOrder()) {
      // Compares bytes, not texts, so a change that looks the same in print still counts.
      if (std::memcmp(before.bytes + f->offset, after.bytes + f->offset, f->width) == 0) continue;
      bool masked = IsSecret(*f) && !args.reveal_secrets;
      std::string old_value = ShownChange(*f, before, masked, args.json);
      std::string new_value = ShownChange(*f, after, masked, args.json);
      // Only the first differing byte is named, as in " (byte 2: 0x6E -> 0x0E)". Masked fields are
      // left out, since the detail would give away bytes of the secret.
      if (!args.json && old_value == new_value && !masked) {
        // Same text form, other bytes: say which.
        for (std::size_t i = 0; i < f->width; ++i) {
          unsigned a = before.bytes[f->offset + i], b = after.bytes[f->offset + i];
          if (a == b) continue;
          char detail[80];
          std::snprintf(detail, sizeof detail, " (byte %zu: 0x%02X -> 0x%02X)", i, a, b);
          new_value += detail;
          break;
        }
      }
      changes.push_back({f, old_value, new_value});
    }
  }

  if (args.json) {
    std::printf("{\"image\": %s, \"config\": %s, \"changes\": [", JsonString(image).c_str(),
                JsonString(config).c_str());
    // Becomes ",\n" after the first entry, so commas stand only between entries.
    const char* separator = "\n";
    for (const auto& c : changes) {
      std::printf("%s  {\"key\": \"%s\", \"kind\": \"%s\", \"old\": %s, \"new\": %s}", separator,
                  c.field->key, FieldKindName(c.field->kind), c.old_value.c_str(),
                  c.new_value.c_str());
      separator = ",\n";
    }
    std::printf("\n], \"kept_default\": [");
    const char* comma = "";
    // kept_default runs parallel to kFields, so one index serves both.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (!outcome.kept_default[i]) continue;
      std::printf("%s\"%s\"", comma, kFields[i].key);
      comma = ", ";
    }
    std::printf("], \"stopped_at\": ");
    if (stopped) {
      std::printf("{\"key\": \"%s\", \"value\": %s}", outcome.stopped_at->key,
                  JsonString(outcome.stopped_value).c_str());
    } else {
      std::printf("null");
    }
    std::printf(", \"warns_call_equals_alias\": %s}\n", warns ? "true" : "false");
  } else {
    for (const auto& c : changes) {
      std::printf("%s: %s -> %s\n", c.field->key, c.old_value.c_str(), c.new_value.c_str());
    }
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (!outcome.kept_default[i]) continue;
      std::printf(
          "note: %s is not set or too long; pergolt prints \"Error: Reading %s. Use "
          "default.\" and keeps the text\n",
          kFields[i].key, kFields[i].key);
    }
    if (warns) std::printf("note: callsign and alias will be equal; pergolt warns about it\n");
  }
  // Comes after the listing, so the JSON document is complete even then. changes is empty after a
  // stop, and without this return the status would be 0.
  if (stopped) {
    Error(std::string(outcome.stopped_at->key) + " = '" + Escaped(outcome.stopped_value) +
          "' holds no callsign: pergolt stops there and writes nothing");
    return 2;
  }
  return changes.empty() ? 0 : 1;
}

}  // namespace companion
