// export's configuration file, which sets every key to what the image holds.
#include <cstdio>
#include <string>

#include "toolcore/exit_status.h"
#include "toolcore/export_text.h"
#include "toolcore/inputs.h"
#include "toolcore/operations.h"
#include "toolcore/output.h"
#include "toolcore/say.h"

namespace pergolt_tool {

int ExportImage(const std::string& image, const std::string& base, const std::string& output) {
  image::ConfigBlock block;
  // The length and digest alone: a large image goes through the hash a
  // chunk at a time.
  ImageDigest digest;
  if (!ReadImage(image, block, nullptr, base, nullptr, nullptr, nullptr, &digest)) {
    return kFailed;
  }
  std::string text = ExportText(block, image, digest.length, digest.sha);
  // What is checked is what the file will hold, line ends and all.
  std::string written = WithSystemLineEnds(text);
  auto inexact = CheckExport(written, block);
  bool scratch_left = false;

  if (output.empty() || output == "-") {
    // Standard output is checked once, when the program ends. In text mode
    // it makes the line ends of `written` itself.
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else if (int written_status = WriteOutputFile(output, written, image);
             written_status != kClean) {
    if (written_status != kScratchLeft) return written_status;
    scratch_left = true;
  }
  for (const auto& item : inexact) {
    Warning(item.field != nullptr ? std::string(item.field->key) + ": " + item.what : item.what);
  }
  if (scratch_left) return kScratchLeft;
  return inexact.empty() ? kClean : kReported;
}

}  // namespace pergolt_tool
