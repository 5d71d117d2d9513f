#include "web/web_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "callsign/path_list.h"
#include "chip/readback.h"
#include "image/config_block.h"
#include "image/fields.h"
#include "platform/read_whole.h"
#include "toolcore/check.h"
#include "toolcore/chip_report.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/key_list.h"
#include "toolcore/load_image.h"
#include "toolcore/operations.h"
#include "toolcore/render.h"
#include "toolcore/say.h"
#include "web/key_lines.h"
#include "web/page_state.h"

namespace {

constexpr int kUsageError = pergolt_tool::kUsageError;
constexpr char kFallbackImageName[] = "image.img";

// The files the page and the core hand each other, in the calls' folder.
std::string folder = ".";
std::string At(const char* name) { return folder + "/" + name; }
// The opened image, in the folder's "image" folder, where the calls work.
std::string image_name;
// The key lines of the configuration as it was opened, which Revert gives
// back; none until the page names one.
web::KeyLines opened_lines;

// Points standard output and error at the folder's files for the length of
// one call, so that the page reads every byte a command wrote.
class Capture {
 public:
  Capture() {
    std::fflush(stdout);
    std::fflush(stderr);
    saved_out_ = Redirect(STDOUT_FILENO, At("stdout"));
    saved_err_ = Redirect(STDERR_FILENO, At("stderr"));
  }
  ~Capture() {
    std::fflush(stdout);
    std::fflush(stderr);
    Restore(STDOUT_FILENO, saved_out_);
    Restore(STDERR_FILENO, saved_err_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

 private:
  static int Redirect(int fd, const std::string& name) {
    int saved = dup(fd);
    int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file >= 0) {
      dup2(file, fd);
      close(file);
    }
    return saved;
  }
  static void Restore(int fd, int saved) {
    if (saved < 0) return;
    dup2(saved, fd);
    close(saved);
  }
  int saved_out_ = -1;
  int saved_err_ = -1;
};

// Every file read here was written by the page or by a command of this call.
bool ReadWhole(const std::string& path, std::string& bytes) {
  return platform::ReadWhole(path.c_str(), SIZE_MAX, bytes).ok();
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

// A name of a file in the image folder: one plain file name, which no
// command takes for an option, and short enough for any file system.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

bool IsOutputName(const std::string& name) { return IsPlainName(name) && name != image_name; }

// What the control of a field takes beyond its text, as JSON members: a
// number's range, a list's number of entries, a text's number of bytes.
std::string ControlJson(const image::Field& f) {
  switch (f.kind) {
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      return "\"min\": 0, \"max\": " + std::to_string((1u << (8 * f.width)) - 1);
    case image::FieldKind::kPath:
      return "\"entries\": " + std::to_string(callsign::kPathEntries);
    case image::FieldKind::kText:
      return "\"bytes\": " + std::to_string(f.lookup_size);
    case image::FieldKind::kCallsign:
    case image::FieldKind::kAlias:
      break;
  }
  return {};
}

// The configuration, as a command would read it.
bool ReadConfig(std::string& text) {
  if (platform::ReadWhole(At("config.cfg").c_str(), pergolt_tool::kMaxConfigBytes, text).ok()) {
    return true;
  }
  pergolt_tool::Error("cannot read the configuration, or it is larger than " +
                      std::to_string(pergolt_tool::kMaxConfigBytes) + " bytes");
  return false;
}

// The state of `config` against the opened image, written as the answer.
int WriteState(const std::string& config, bool reveal) {
  web::PreviewText preview;
  image::ConfigBlock image = image::FilledBlock(0x00);
  if (!image_name.empty()) {
    {
      Capture capture;
      // The page lists check's records itself, once.
      pergolt_tool::PreviewConfiguration(image_name, At("config.cfg"), "", false, reveal, false);
    }
    ReadWhole(At("stdout"), preview.listing);
    ReadWhole(At("stderr"), preview.report);
    Capture quiet;
    pergolt_tool::ReadImage(image_name, image);
  }
  Capture capture;
  std::fputs(web::StateJson(config, image, preview, opened_lines, reveal).c_str(), stdout);
  return 0;
}

// What an edit changed, for the page to make the same change to the text it
// holds rather than read the whole text back: "AT REMOVED" and a line feed,
// then the bytes that stand at AT in place of REMOVED bytes.
std::string EditOf(const std::string& before, const std::string& after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t at = 0;
  while (at < shorter && before[at] == after[at]) ++at;
  std::size_t same_end = 0;
  while (same_end < shorter - at &&
         before[before.size() - 1 - same_end] == after[after.size() - 1 - same_end]) {
    ++same_end;
  }
  const std::size_t removed = before.size() - at - same_end;
  return std::to_string(at) + " " + std::to_string(removed) + "\n" +
         after.substr(at, after.size() - at - same_end);
}

}  // namespace

extern "C" {

void pergolt_web_init(const char* path) {
  folder = path;
  std::string images = At("image");
  mkdir(images.c_str(), 0700);
  if (chdir(images.c_str()) != 0) std::perror(images.c_str());
}

int pergolt_web_open(const char* name) {
  Capture capture;
  if (!image_name.empty()) std::remove(image_name.c_str());
  image_name = IsPlainName(name) ? name : kFallbackImageName;
  if (std::rename(At("upload").c_str(), image_name.c_str()) != 0) {
    pergolt_tool::Error("cannot take the opened image");
    image_name.clear();
    return pergolt_tool::kCannotCreate;
  }
  int status = pergolt_tool::ShowImage(image_name, "", true, true);
  if (status != 0) image_name.clear();
  return status;
}

int pergolt_web_fields() {
  Capture capture;
  std::printf(
      "{\"firmware\": %s, \"masked\": %s, \"empty\": %s, \"max_config_bytes\": %zu, "
      "\"separator\": \",\", \"severities\": [\"%s\", \"%s\", \"%s\"], \"groups\": %s,\n"
      "\"fields\": %s,\n\"controls\": {",
      pergolt_tool::JsonString(image::kFirmwareName).c_str(),
      pergolt_tool::JsonString(pergolt_tool::kMasked).c_str(),
      pergolt_tool::JsonString(pergolt_tool::kShownEmpty).c_str(), pergolt_tool::kMaxConfigBytes,
      pergolt_tool::SeverityName(pergolt_tool::Severity::kNote),
      pergolt_tool::SeverityName(pergolt_tool::Severity::kWarning),
      pergolt_tool::SeverityName(pergolt_tool::Severity::kError),
      pergolt_tool::GroupsAsJson().c_str(), pergolt_tool::FieldsAsJson().c_str());
  const char* comma = "";
  for (const image::Field& f : image::kFields) {
    std::string control = ControlJson(f);
    if (control.empty()) continue;
    std::printf("%s\n  %s: {%s}", comma, pergolt_tool::JsonString(f.key).c_str(), control.c_str());
    comma = ",";
  }
  std::printf("\n}}\n");
  return 0;
}

int pergolt_web_state(int reveal) {
  std::string config;
  {
    Capture capture;
    if (!ReadConfig(config)) return pergolt_tool::kNoInput;
  }
  return WriteState(config, reveal != 0);
}

int pergolt_web_check(int reveal) {
  Capture capture;
  return pergolt_tool::CheckConfigurationFile(At("config.cfg"), true, reveal != 0, false);
}

int pergolt_web_opened() {
  std::string opened;
  ReadWhole(At("opened.cfg"), opened);
  opened_lines = web::LinesOfKeys(opened);
  return 0;
}

namespace {

// Edits "config.cfg" by `edit` of its text and the field of `key`, then
// answers with the state.
int EditKey(const char* key, int reveal,
            std::string (*edit)(const std::string& config, const image::Field& f)) {
  std::string config;
  const image::Field* field = image::FindField(key);
  {
    Capture capture;
    if (field == nullptr) {
      pergolt_tool::Error(std::string("no key ") + key);
      return kUsageError;
    }
    if (!ReadConfig(config)) return pergolt_tool::kNoInput;
    std::string edited = edit(config, *field);
    if (!WriteWhole(At("config.cfg"), edited) || !WriteWhole(At("edit"), EditOf(config, edited))) {
      pergolt_tool::Error("cannot write the configuration");
      return pergolt_tool::kCannotCreate;
    }
    config = std::move(edited);
  }
  return WriteState(config, reveal != 0);
}

}  // namespace

int pergolt_web_set_key(const char* key, int reveal) {
  return EditKey(key, reveal, [](const std::string& config, const image::Field& f) {
    std::string value;
    ReadWhole(At("value"), value);
    return web::WithKey(config, f, value);
  });
}

int pergolt_web_revert_key(const char* key, int reveal) {
  return EditKey(key, reveal, [](const std::string& config, const image::Field& f) {
    std::string opened;
    ReadWhole(At("opened.cfg"), opened);
    return web::WithLinesOf(config, opened, f);
  });
}

int pergolt_web_apply(const char* name) {
  int status;
  {
    Capture capture;
    std::string image;
    if (!IsOutputName(name) || image_name.empty()) {
      pergolt_tool::Error("not a plain file name");
      return kUsageError;
    }
    if (!ReadWhole(image_name, image) || !WriteWhole(name, image)) {
      pergolt_tool::Error("cannot copy the image");
      return pergolt_tool::kCannotCreate;
    }
    status = pergolt_tool::ApplyConfiguration(name, At("config.cfg"), "", false, false, false);
  }
  WriteWhole(At("stdout"), std::string("{\"saved\": ") + (status == 0 ? "true" : "false") + "}\n");
  return status;
}

int pergolt_web_export(const char* name) {
  int status;
  {
    Capture capture;
    if (!IsOutputName(name)) {
      pergolt_tool::Error("not a plain file name");
      return kUsageError;
    }
    status = pergolt_tool::ExportImage(name, "", "");
  }
  std::string text;
  ReadWhole(At("stdout"), text);
  // 0: every field comes back; 1: some will not, as the messages say.
  if (status > 1) return status;
  std::string secrets;
  for (const image::Field& f : image::kFields) {
    if (f.secret)
      secrets += (secrets.empty() ? "" : ", ") + pergolt_tool::JsonString(f.words.label);
  }
  WriteWhole(At("stdout"), "{\"text\": " + pergolt_tool::JsonString(text) +
                               ", \"exact\": " + (status == 0 ? "true" : "false") +
                               ", \"secrets\": [" + secrets + "]}\n");
  return status;
}

int pergolt_web_sheet(const char* name) {
  Capture capture;
  image::ConfigBlock block;
  std::string bytes;
  if (!IsOutputName(name)) {
    pergolt_tool::Error("not a plain file name");
    return kUsageError;
  }
  if (!pergolt_tool::ReadImage(name, block, nullptr, {}, nullptr, &bytes)) {
    return pergolt_tool::kFailed;
  }
  pergolt_tool::SheetRow row;
  if (!pergolt_tool::MakeSheetRow(name, bytes, block, {}, row)) return pergolt_tool::kFailed;
  std::printf("%s\n", pergolt_tool::SheetRowJson(row).c_str());
  return 0;
}

int pergolt_web_verify(const char* name, const char* dump) {
  Capture capture;
  image::ConfigBlock block;
  std::string bytes, text;
  if (!IsOutputName(name)) {
    pergolt_tool::Error("not a plain file name");
    return kUsageError;
  }
  if (!pergolt_tool::ReadImage(name, block, nullptr, {}, nullptr, &bytes)) {
    return pergolt_tool::kFailed;
  }
  pergolt_tool::LoadedImage loaded;
  if (!ReadWhole(At("readback"), text)) {
    pergolt_tool::Error(std::string("cannot read ") + dump);
    return pergolt_tool::kFailed;
  }
  if (!pergolt_tool::SortImage(dump, std::move(text), false, 0, loaded)) {
    return pergolt_tool::kFailed;
  }
  const std::string chip = pergolt_tool::BytesFromBase(loaded);
  pergolt_tool::VerifyRecord record{dump, name, 1, chip::Readback(chip).Compare(bytes)};
  std::fputs(pergolt_tool::VerifyJson(record).c_str(), stdout);
  return record.comparison.verdict == chip::Verdict::kIdentical ? 0 : 1;
}

}  // extern "C"
