#include "toolcore/export_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "merge/merge.h"
#include "sha256/sha256.h"
#include "textconfig/line_reader.h"
#include "textconfig/reader.h"
#include "toolcore/inputs.h"
#include "toolcore/output.h"
#include "toolcore/render.h"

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

}  // namespace pergolt_tool
