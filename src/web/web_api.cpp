#include "web/web_api.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "pergolt_tool/check.h"
#include "pergolt_tool/cli.h"
#include "pergolt_tool/export.h"
#include "pergolt_tool/render.h"
#include "platform/read_whole.h"

namespace {

constexpr int kUsageError = pergolt_tool::kUsageError;

constexpr char kUpload[] = "upload";
constexpr char kConfig[] = "config.cfg";
constexpr char kValue[] = "value";
constexpr char kFallbackImageName[] = "image.img";

std::string image_name = kFallbackImageName;

// Points standard output and error at the folder's files for the length of
// one call, so that the page reads every byte a command wrote.
class Capture {
 public:
  Capture() {
    std::fflush(stdout);
    std::fflush(stderr);
    saved_out_ = Redirect(STDOUT_FILENO, "stdout");
    saved_err_ = Redirect(STDERR_FILENO, "stderr");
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
  static int Redirect(int fd, const char* name) {
    int saved = dup(fd);
    int file = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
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

// Runs one pergolt-tool command by its entry in the command table, as the
// program's own dispatch does; output goes wherever it points now.
int RunCommand(const char* name, const std::vector<std::string>& words) {
  const pergolt_tool::Command* command = pergolt_tool::FindCommand(name);
  if (command == nullptr) return kUsageError;
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  pergolt_tool::Args args;
  bool help = false;
  if (!pergolt_tool::ParseArgs(*command, static_cast<int>(argv.size()), argv.data(), args, help) ||
      help) {
    return kUsageError;
  }
  return command->run(args);
}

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

// A name the page may write beside the opened image: one plain file name,
// which no command takes for an option.
bool IsPlainName(const char* name) {
  std::string n = name;
  return !n.empty() && n.size() <= 200 && n != "." && n != ".." &&
         n.find_first_of("/\\") == std::string::npos && n != "stdout" && n != "stderr" &&
         n != kUpload && n != kConfig && n != kValue;
}

bool IsOutputName(const char* name) { return IsPlainName(name) && name != image_name; }

std::string Limits(const image::Field& f) {
  switch (f.kind) {
    case image::FieldKind::kCallsign:
      return "up to six characters, then optionally -SSID, an SSID of 0 to 15";
    case image::FieldKind::kAlias:
      return "up to six characters; an SSID is dropped";
    case image::FieldKind::kPath:
      return "up to eight callsigns, separated by commas";
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      return pergolt_tool::NumberRange(f);
    case image::FieldKind::kText:
      return "up to " + std::to_string(f.lookup_size) + " characters";
  }
  return {};
}

// The configuration's text with `line` in place of line `line_number`, or
// added at the end when that is 0.
std::string WithKeyLine(const std::string& text, const std::string& line,
                        std::uint32_t line_number) {
  if (line_number == 0) {
    bool needs_end = !text.empty() && text.back() != '\n';
    return text + (needs_end ? "\n" : "") + line + "\n";
  }
  std::size_t start = 0;
  for (std::uint32_t n = 1; n < line_number && start != std::string::npos; ++n) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return text + line + "\n";
  std::size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;  // the line keeps its own line end
  return text.substr(0, start) + line + text.substr(end);
}

}  // namespace

extern "C" {

void pergolt_web_init(const char* folder) {
  if (chdir(folder) != 0) std::perror(folder);
}

int pergolt_web_open(const char* name) {
  Capture capture;
  if (!image_name.empty()) std::remove(image_name.c_str());
  image_name = IsPlainName(name) ? name : kFallbackImageName;
  if (std::rename(kUpload, image_name.c_str()) != 0) {
    pergolt_tool::Error("cannot take the opened image");
    return pergolt_tool::kCannotCreate;
  }
  return RunCommand("show", {"--json", "--reveal-secrets", "--", image_name});
}

int pergolt_web_fields() {
  Capture capture;
  std::printf("{\"firmware\": %s, \"masked\": %s, \"empty\": %s, \"fields\": [",
              pergolt_tool::JsonString(image::kFirmwareName).c_str(),
              pergolt_tool::JsonString(pergolt_tool::kMasked).c_str(),
              pergolt_tool::JsonString(pergolt_tool::kShownEmpty).c_str());
  const char* comma = "";
  for (const image::Field& f : image::kFields) {
    std::printf("%s\n  {\"key\": %s, \"kind\": \"%s\", \"limits\": %s, \"secret\": %s}", comma,
                pergolt_tool::JsonString(f.key).c_str(), image::FieldKindName(f.kind),
                pergolt_tool::JsonString(Limits(f)).c_str(), f.secret ? "true" : "false");
    comma = ",";
  }
  std::printf("\n]}\n");
  return 0;
}

int pergolt_web_check() {
  Capture capture;
  return RunCommand("check", {"--json", "--", kConfig});
}

int pergolt_web_diff(int json, int reveal) {
  Capture capture;
  std::vector<std::string> words;
  if (reveal != 0) words.push_back("--reveal-secrets");
  if (json != 0) words.push_back("--json");
  words.insert(words.end(), {"--", image_name, kConfig});
  return RunCommand("diff", words);
}

int pergolt_web_key_lines() {
  Capture capture;
  std::string text;
  ReadWhole(kConfig, text);
  std::vector<std::uint32_t> lines = pergolt_tool::DecidingLines(text);
  std::printf("{");
  const char* comma = "";
  for (const image::Field& f : image::kFields) {
    std::uint32_t line = lines[image::IndexOf(f)];
    if (line == 0) continue;
    std::printf("%s\n  %s: %u", comma, pergolt_tool::JsonString(f.key).c_str(),
                static_cast<unsigned>(line));
    comma = ",";
  }
  std::printf("\n}\n");
  return 0;
}

int pergolt_web_apply(const char* name) {
  Capture capture;
  if (!IsOutputName(name)) {
    pergolt_tool::Error("not a plain file name");
    return kUsageError;
  }
  std::string image;
  if (!ReadWhole(image_name, image) || !WriteWhole(name, image)) {
    pergolt_tool::Error("cannot copy the image");
    return pergolt_tool::kCannotCreate;
  }
  return RunCommand("apply", {"--", name, kConfig});
}

int pergolt_web_export(const char* name) {
  Capture capture;
  if (!IsOutputName(name)) {
    pergolt_tool::Error("not a plain file name");
    return kUsageError;
  }
  return RunCommand("export", {"--", name});
}

int pergolt_web_set_key(const char* key) {
  Capture capture;
  const image::Field* field = image::FindField(key);
  if (field == nullptr) {
    pergolt_tool::Error(std::string("no key ") + key);
    return kUsageError;
  }
  std::string text;
  ReadWhole(kConfig, text);
  std::uint32_t decides = pergolt_tool::DecidingLines(text)[image::IndexOf(*field)];
  std::string value;
  ReadWhole(kValue, value);
  std::string line = pergolt_tool::KeyLine(*field, value);
  if (!WriteWhole(kConfig, WithKeyLine(text, line, decides))) {
    pergolt_tool::Error("cannot write the configuration");
    return pergolt_tool::kCannotCreate;
  }
  return 0;
}

}  // extern "C"
