// What pergolt would change in an image with a configuration, shown before
// anything is written: by diff, and by the page's preview.
#include <cstdint>
#include <cstdio>

#include "merge/merge.h"
#include "toolcore/changes.h"
#include "toolcore/config_warnings.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/operations.h"
#include "toolcore/render.h"
#include "toolcore/say.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

// What the merge reports of each key: which text keys kept their text, and
// the path value that stopped it.
struct Report : merge::MergeObserver {
  void OnKey(const merge::KeyReport& r) override {
    std::size_t i = image::IndexOf(*r.field);
    kept_default[i] = r.kept_default;
    kept_line[i] = r.line_number;
    if (r.stops_merge) {
      stopped_at = r.field;
      stopped_value = r.value;
    }
  }
  bool kept_default[image::kFieldCount] = {};
  std::uint32_t kept_line[image::kFieldCount] = {};  // the text too long; 0: none sets it
  const image::Field* stopped_at = nullptr;
  std::string stopped_value;
};

// What pergolt would do to the image with the configuration.
struct Preview {
  std::int64_t length = 0;
  std::int64_t new_length = 0;
  Report report;
  bool warns = false;  // that callsign and alias are equal
  std::vector<Change> changes;
};

void PrintJson(const Preview& p, const std::string& image, const std::string& config) {
  std::printf(
      "{\"image\": %s, \"config\": %s, \"length\": %lld, \"new_length\": %lld, "
      "\"changes\": [",
      JsonString(image).c_str(), JsonString(config).c_str(), static_cast<long long>(p.length),
      static_cast<long long>(p.new_length));
  std::printf("%s", ChangesJson(p.changes, "  ").c_str());
  std::printf("\n], \"kept_default\": [");
  const char* comma = "";
  for (std::size_t i = 0; i < image::kFieldCount; ++i) {
    if (!p.report.kept_default[i]) continue;
    std::printf("%s\"%s\"", comma, image::kFields[i].key);
    comma = ", ";
  }
  std::printf("], \"stopped_at\": ");
  if (p.report.stopped_at != nullptr) {
    std::printf("{\"key\": \"%s\", \"value\": %s}", p.report.stopped_at->key,
                JsonString(p.report.stopped_value).c_str());
  } else {
    std::printf("null");
  }
  std::printf(", \"warns_call_equals_alias\": %s}\n", p.warns ? "true" : "false");
}

void PrintText(const Preview& p) {
  PrintChanges(p.changes);
  // In check's words: a new user reads pergolt's own "Error: Reading" for
  // these as an error, though nothing is wrong with the image.
  for (std::size_t i = 0; i < image::kFieldCount; ++i) {
    if (!p.report.kept_default[i]) continue;
    const image::Field& f = image::kFields[i];
    if (p.report.kept_line[i] == 0) {
      std::printf("note: %s is not set: the image keeps its %s\n", f.key, f.words.label);
    } else {
      std::printf(
          "note: line %u: the text is longer than the %u bytes %s takes: the image "
          "keeps its %s\n",
          static_cast<unsigned>(p.report.kept_line[i]), static_cast<unsigned>(f.lookup_size), f.key,
          f.words.label);
    }
  }
  if (p.warns) std::printf("note: callsign and alias will be equal; pergolt warns about it\n");
  if (p.new_length != p.length) {
    std::printf("image length: %lld -> %lld bytes\n", static_cast<long long>(p.length),
                static_cast<long long>(p.new_length));
  }
}

}  // namespace

int PreviewConfiguration(const std::string& image, const std::string& config,
                         const std::string& base, bool json, bool reveal_secrets,
                         bool config_warnings) {
  image::ConfigBlock before;
  Preview preview;
  Configuration snapshot;
  if (!ReadImage(image, before, &preview.length, base)) return kFailed;
  if (!ReadConfiguration(config, snapshot) || RefuseUtf16(snapshot)) return kFailed;
  // What pergolt passes over without a word, which no change shows.
  if (config_warnings) TellConfigurationWarnings(snapshot, reveal_secrets, false);
  image::ConfigBlock after = before;
  auto source = textconfig::Source::Memory(snapshot.bytes.data(), snapshot.bytes.size());
  bool stopped = merge::MergeConfiguration(source, after, nullptr, &preview.report) != 0;
  preview.warns = !stopped && merge::WarnCallEqualsAlias(after, nullptr) == 1;

  // The store writes the whole block, so a short image grows to its end.
  auto end = static_cast<std::int64_t>(image::kBlockEnd);
  preview.new_length = stopped || preview.length >= end ? preview.length : end;
  if (preview.new_length != preview.length) WarnIfShort(image, preview.length);
  if (!stopped) preview.changes = FieldChanges(before, after, json, reveal_secrets);

  if (json) {
    PrintJson(preview, image, config);
  } else {
    PrintText(preview);
  }
  if (stopped) {
    Error(std::string(preview.report.stopped_at->key) + " = " +
          Quoted(preview.report.stopped_value) + texts::kHoldsNoCallsign +
          ": pergolt stops there and writes nothing");
    return kFailed;
  }
  return preview.changes.empty() && preview.new_length == preview.length ? kClean : kReported;
}

}  // namespace pergolt_tool
