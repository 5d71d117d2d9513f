// set: pergolt's steps run on the image, as apply does, with a
// configuration made of the values given, one key at a time.
#include <cstdio>
#include <cstring>

#include "ascii/ascii.h"
#include "image/image_file.h"
#include "pergolt/driver.h"
#include "pergolt_tool/commands.h"
#include "toolcore/changes.h"
#include "toolcore/check.h"
#include "toolcore/check_runs.h"
#include "toolcore/inputs.h"
#include "toolcore/load_image.h"
#include "toolcore/render.h"
#include "toolcore/site_table.h"
#include "toolcore/write_run.h"

namespace pergolt_tool {
namespace {

// A secret key whose name a word begins with and runs on past, as in
// "SysopPassword s3cret" or "SysopPassword:s3cret": the rest is its value,
// typed without the "=", and stays out of the message.
const image::Field* SecretRunOn(const std::string& word) {
  for (const image::Field& f : image::kFields) {
    std::size_t length = std::strlen(f.key);
    if (f.secret && word.size() > length && ascii::EqualIgnoringCase(word.c_str(), f.key, length)) {
      return &f;
    }
  }
  return nullptr;
}

// The values of the command line, each as pergolt will take it; false
// after an error message.
bool ReadAssignments(const std::vector<std::string>& words, bool reveal_secrets,
                     std::vector<Assignment>& assignments) {
  for (const std::string& word : words) {
    std::size_t equals = word.find('=');
    std::string name = word.substr(0, equals);
    const image::Field* secret = reveal_secrets ? nullptr : SecretRunOn(name);
    if (equals == std::string::npos) {
      Error((secret != nullptr ? std::string(secret->key) + ": the argument " + kMasked
                               : Quoted(word)) +
            " is no KEY=VALUE");
      return false;
    }
    if (secret != nullptr && KeyNamed(name) == nullptr) {
      Error(std::string(secret->key) + ": the argument " + kMasked + " names no key");
      return false;
    }
    const image::Field* f = FieldOrError(name);
    if (f == nullptr) return false;
    for (const Assignment& a : assignments) {
      if (a.field == f) {
        Error(std::string(f->key) + " is given twice");
        return false;
      }
    }
    std::string value = word.substr(equals + 1);
    if (std::string why = WhyNotOnOneLine(value); !why.empty()) {
      Error(std::string(f->key) + ": the value " + why);
      return false;
    }
    assignments.push_back({f, value});
  }
  std::string text = AssignmentText(assignments);
  for (const auto& [i, why] : NotTakenAsWritten(text, assignments)) {
    const Assignment& a = assignments[i];
    bool masked = a.field->secret;
    Error(std::string(a.field->key) + ": the value " + (masked ? kMasked : Quoted(a.value)) + " " +
          why + "; nothing written");
    return false;
  }
  return true;
}

// check's word on each value, before anything is written: a value that
// pergolt stores as something else than written is refused, or with
// --as-stored stored so and told as a warning. A value that stops the
// merge is left to the run, which ends as pergolt ends.
bool StoredAsWritten(const std::vector<Assignment>& assignments, const std::string& config,
                     const Args& args) {
  auto source = textconfig::Source::Memory(config.data(), config.size());
  Runs runs(source);
  bool refused = false;
  for (const Assignment& a : assignments) {
    const Observed& o = runs.keys[image::IndexOf(*a.field)];
    if (!o.seen) continue;
    for (const Diagnostic& d : CheckValue(*a.field, o, args.reveal_secrets)) {
      if (d.severity != Severity::kWarning) continue;
      std::string said = std::string(a.field->key) + ": " + d.message;
      if (args.as_stored) {
        Warning(said);
      } else {
        Error(said + "; nothing written (--as-stored stores it so)");
        refused = true;
      }
    }
  }
  return !refused;
}

}  // namespace

int RunSet(const Args& args) {
  std::vector<std::string> words(args.files.begin() + 1, args.files.end());
  std::vector<Assignment> assignments;
  if (!ReadAssignments(words, args.reveal_secrets, assignments)) return kUsageError;
  std::string config = AssignmentText(assignments);
  if (!StoredAsWritten(assignments, config, args)) return kUsageError;
  const std::string& image = args.files[0];
  if (!FindImage(image)) return pergolt::kUsageOrMissingFile;
  auto source = textconfig::Source::Memory(config.data(), config.size());
  // The values are lines of no file: no line to name, and the text keys
  // not given are the image's, as asked.
  image::ConfigBlock before;
  int result = RunWrite({image, args.base, args.backup, source, "", false}, &before);
  bool written = result == pergolt::kSuccess || result == kScratchLeft;
  if (written) {
    PrintChanges(FieldChanges(before, image::TheConfigBlock(), false, args.reveal_secrets));
  }
  return result;
}

}  // namespace pergolt_tool
