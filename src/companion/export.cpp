/*
 * Writes a block's fields as configuration text and tests that text by merging it back. RunExport
 * builds the text, has CheckExport list the fields that come back differently, writes the text
 * whatever that list says, and then prints the list as warnings. The status is 1 if the list has
 * entries, 2 if the image cannot be read and kCannotCreate if the output fails.
 */
#include "companion/export.h"

#include <cstdio>
#include <cstring>

#include "companion/commands.h"
#include "companion/render.h"
#include "merge/merge.h"
#include "platform/file.h"

namespace companion {
namespace {

// Bytes that would end the line or the file are never written into a value.
std::string OnOneLine(std::string value) {
  for (char& c : value) {
    if (c == '\n' || c == '\r' || c == '\x1A') c = '?';
  }
  return value;
}

bool SameBytes(const Field& f, const ConfigBlock& a, const ConfigBlock& b) {
  return std::memcmp(a.bytes + f.offset, b.bytes + f.offset, f.width) == 0;
}

// Gives an empty string for equal fields; CheckExport calls it only after SameBytes has found a
// difference.
std::string FirstDifference(const Field& f, const ConfigBlock& was, const ConfigBlock& becomes) {
  for (std::size_t i = 0; i < f.width; ++i) {
    unsigned a = was.bytes[f.offset + i], b = becomes.bytes[f.offset + i];
    if (a != b) {
      char text[96];
      std::snprintf(text, sizeof text, "byte %zu of the field, 0x%02X, becomes 0x%02X", i, a, b);
      return text;
    }
  }
  return {};
}

// Merges `config` into `block` without a word; false when the merge stopped.
bool MergeSilently(const char* config, ConfigBlock& block) {
  return MergeConfiguration(config, block, nullptr) == 0;
}

// A merge into such a block shows which fields the text really sets: bytes it leaves alone keep
// the fill instead of the right value.
ConfigBlock Filled(const ConfigBlock& block, std::uint8_t byte) {
  ConfigBlock other;
  std::memset(other.bytes, byte, kBlockSize);
  std::memcpy(other.bytes, block.bytes, kSignatureSize);
  return other;
}

}  // namespace

std::string ExportText(const ConfigBlock& block, const std::string& image_name) {
  std::string text = "// pergolt configuration exported from " + OnOneLine(image_name) +
                     "\n// by pergolt-tool " PERGOLT_VERSION "; pergolt reads it back.\n";
  for (const Field& f : kFields) {
    std::string value = OnOneLine(FieldValue(f, block));
    text += std::string(f.key) + (value.empty() ? " =" : " = " + value) + "\n";
  }
  return text;
}

std::vector<Inexact> CheckExport(const std::string& text, const ConfigBlock& block) {
  std::vector<Inexact> inexact;
  char name[platform::kMaxTempName];
  // The merge takes a file name, so the text has to go through a file.
  int fd = platform::CreateTempFile(name);
  if (fd == platform::kNoFile) {
    // A null field means the remark concerns the whole export; RunExport then prints it without a
    // key.
    inexact.push_back({nullptr, "cannot make a scratch file to check the export"});
    return inexact;
  }
  bool written = platform::WriteFully(fd, text.data(), text.size());
  // Close stands first so that it runs even when the write failed.
  written = platform::Close(fd) && written;
  ConfigBlock same = block;
  // Two fills are needed: a field that is left alone may hold one of them by chance, say all
  // zeros, but not both.
  ConfigBlock zeros = Filled(block, 0x00), ones = Filled(block, 0xFF);
  bool merged = written && MergeSilently(name, same) && MergeSilently(name, zeros) &&
                MergeSilently(name, ones);
  // Comes after the last merge, which still reads the file, and before the early return, so the
  // file goes on both paths.
  platform::RemoveFile(name);
  if (!merged) {
    inexact.push_back({nullptr, "pergolt would stop on this export and write nothing"});
    return inexact;
  }
  for (const Field& f : kFields) {
    bool masked = IsSecret(f);
    std::string shown = Shown(f, block, false);
    // same began as a copy of block, so a difference here was made by the merge.
    if (!SameBytes(f, block, same)) {
      std::string back = Shown(f, same, false);
      std::string what = masked ? "reads back differently"
                         : back != shown
                             ? "reads back as " + back + " instead of " + shown
                             : "reads back differently: " + FirstDifference(f, block, same);
      inexact.push_back({&f, what});
      continue;
    }
    // Only the shown form is compared, because bytes that the merge leaves alone differ here by
    // design. The first mismatch is enough for a field.
    for (const ConfigBlock* other : {&zeros, &ones}) {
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
  ConfigBlock block;
  if (!ReadImage(image, block)) return 2;
  std::string text = ExportText(block, image);
  auto inexact = CheckExport(text, block);

  bool ok;
  if (args.output.empty()) {
    // Buffered output can fail as late as the flush, so both results count.
    ok =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  } else {
    // The export carries the sysop password: only its owner may read it.
    int fd = platform::CreateOwnerOnly(args.output.c_str(), false);
    if (fd == platform::kNoFile) {
      Error("cannot create " + args.output);
      return kCannotCreate;
    }
    ok = platform::WriteFully(fd, text.data(), text.size());
    ok = platform::Close(fd) && ok;
  }
  if (!ok) {
    Error("cannot write " + (args.output.empty() ? std::string("the export") : args.output));
    return kCannotCreate;
  }
  for (const auto& item : inexact) {
    Warning(item.field != nullptr ? std::string(item.field->key) + ": " + item.what : item.what);
  }
  return inexact.empty() ? 0 : 1;
}

}  // namespace companion
