#include "pergolt_tool/export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "merge/merge.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/output.h"
#include "pergolt_tool/render.h"
#include "sha256/sha256.h"
#include "textconfig/line_reader.h"
#include "textconfig/reader.h"

namespace pergolt_tool {
namespace {

// Bytes that would end the line or the file are never written into a value.
std::string OnOneLine(std::string value) {
  for (char& c : value) {
    if (c == '\n' || c == '\r' || c == textconfig::kEndOfFileByte) c = '?';
  }
  return value;
}

bool SameBytes(const image::Field& f, const image::ConfigBlock& a, const image::ConfigBlock& b) {
  return std::memcmp(a.bytes + f.offset, b.bytes + f.offset, f.width) == 0;
}

std::string WhereItDiffers(const image::Field& f, const image::ConfigBlock& was,
                           const image::ConfigBlock& becomes) {
  std::size_t i = FirstDifference(f, was, becomes);
  if (i == f.width) return {};
  std::string text = "byte " + std::to_string(i) + " of the field, ";
  text += Hex(was.bytes[f.offset + i]);
  text += ", becomes ";
  text += Hex(becomes.bytes[f.offset + i]);
  return text;
}

// Merges `config` into `block` without a word; false when the merge stopped.
bool MergeSilently(const std::string& config, image::ConfigBlock& block) {
  auto source = textconfig::Source::Memory(config.data(), config.size());
  return merge::MergeConfiguration(source, block, nullptr) == 0;
}

}  // namespace

std::string KeyLine(const image::Field& f, const std::string& value) {
  std::string on_one_line = OnOneLine(value);
  return std::string(f.key) + (on_one_line.empty() ? " =" : " = " + on_one_line);
}

std::string KeyComment(const image::Field& f) {
  return std::string("// ") + f.words.label + ": " + f.words.about + " Value: " + LimitText(f) +
         ".";
}

std::string ExportText(const image::ConfigBlock& block, const std::string& image_name,
                       const std::string& image_bytes) {
  return ExportText(block, image_name, static_cast<std::int64_t>(image_bytes.size()),
                    sha256::Of(image_bytes.data(), image_bytes.size()));
}

std::string ExportText(const image::ConfigBlock& block, const std::string& image_name,
                       std::int64_t image_length, const sha256::Digest& image_sha) {
  // No date: the same image exports to the same bytes, and the digest says
  // which image it was.
  std::string text = "// pergolt-tool " PERGOLT_VERSION " export of " + OnOneLine(image_name) +
                     ": " + std::to_string(image_length) + " bytes, SHA-256 " +
                     sha256::Hex(image_sha) + "\n// pergolt reads it back.\n";
  for (const image::Field& f : image::kFields) {
    std::string line = KeyLine(f, FieldValue(f, block));
    text += "\n" + KeyComment(f) + "\n" + line + "\n";
    // A "/*" in the value that the line leaves open would hide every later
    // key; a line of its own closes it there.
    if (textconfig::ShapeOf(line.c_str()).comment_runs_on) text += "*/\n";
  }
  return text;
}

std::vector<Inexact> CheckExport(const std::string& text, const image::ConfigBlock& block,
                                 const std::vector<const image::Field*>* fields) {
  std::vector<Inexact> inexact;
  image::ConfigBlock same = block;
  image::ConfigBlock zeros = image::FilledBlock(0x00), ones = image::FilledBlock(0xFF);
  if (!MergeSilently(text, same) || !MergeSilently(text, zeros) || !MergeSilently(text, ones)) {
    inexact.push_back({nullptr, "pergolt would stop on this export and write nothing"});
    return inexact;
  }
  for (const image::Field& f : image::kFields) {
    if (fields != nullptr && std::find(fields->begin(), fields->end(), &f) == fields->end()) {
      continue;
    }
    bool masked = f.secret;
    std::string shown = Shown(f, block, false);
    if (!SameBytes(f, block, same)) {
      std::string back = Shown(f, same, false);
      std::string what = masked ? "reads back differently"
                         : back != shown
                             ? "reads back as " + back + " instead of " + shown
                             : "reads back differently: " + WhereItDiffers(f, block, same);
      inexact.push_back({&f, what});
      continue;
    }
    for (const image::ConfigBlock* other : {&zeros, &ones}) {
      std::string back = Shown(f, *other, false);
      if (back != shown) {
        inexact.push_back({&f, masked ? "reads back differently on another image"
                                      : "reads back on another image as " + back});
        break;
      }
    }
  }
  return inexact;
}

int RunExport(const Args& args) {
  const std::string& image = args.files[0];
  image::ConfigBlock block;
  // The length and digest alone: a large image goes through the hash a
  // chunk at a time.
  ImageDigest digest;
  if (!ReadImage(image, block, nullptr, args.base, nullptr, nullptr, nullptr, &digest)) {
    return kFailed;
  }
  std::string text = ExportText(block, image, digest.length, digest.sha);
  // What is checked is what the file will hold, line ends and all.
  std::string written = WithSystemLineEnds(text);
  auto inexact = CheckExport(written, block);
  bool scratch_left = false;

  if (args.output.empty() || args.output == "-") {
    // Standard output is checked once, when the program ends. In text mode
    // it makes the line ends of `written` itself.
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else if (int written_status = WriteOutputFile(args.output, written, image);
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
