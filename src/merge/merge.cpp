#include "merge/merge.h"

#include <cstring>

#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "image/fields.h"
#include "textconfig/ascii.h"
#include "textconfig/reader.h"

namespace {

using textconfig::GetProfileNumber;
using textconfig::GetProfileText;
using textconfig::kNoValue;
using textconfig::kValueCopied;

constexpr unsigned kValueSize = 256;
constexpr char kWholeFile[] = "";

void Error(const MessageStyle* style, const char* format, const char* argument) {
  if (style == nullptr) return;
  std::fputs(style->error, style->out);
  std::fprintf(style->out, format, argument);
}

void MergeCallsign(const Field& f, std::uint8_t* field, Callsign& record, const char* file_name) {
  record.Load(field);
  char default_text[kPathTextSize];
  record.Format(default_text, true);
  char value[kValueSize + 1];
  if (GetProfileText(kWholeFile, f.key, default_text, value, kValueSize, file_name) != kNoValue) {
    // A refused value still replaces what Parse managed to set; images in
    // use were written that way.
    record.Parse(value);
    record.Store(field, kCallsignBytes);
  }
}

// The alias takes what is left of the callsign's record, so that an empty
// alias value becomes the callsign's six characters.
void MergeAlias(const Field& f, std::uint8_t* field, Callsign& record, const char* file_name) {
  char default_text[kCallsignChars + 1];
  std::memcpy(default_text, field, kCallsignChars);
  default_text[kCallsignChars] = '\0';
  char value[kValueSize + 1];
  if (GetProfileText(kWholeFile, f.key, default_text, value, kValueSize, file_name) != kNoValue) {
    record.Parse(value);
    record.Store(field, kCallsignChars);
  }
}

// False when the value held no entry at all, which stops the merge.
bool MergePath(const Field& f, std::uint8_t* field, const char* file_name,
               const MessageStyle* style, MergeOutcome* outcome) {
  PathList list;
  std::memcpy(&list, field, kPathListBytes);
  char default_text[kPathTextSize];
  FormatPathList(list, default_text);
  char value[kValueSize + 1];
  int found = GetProfileText(kWholeFile, f.key, default_text, value, kValueSize, file_name);
  if (found == kNoValue) return true;
  int filled = ParsePathList(value, list);
  std::memcpy(field, &list, kPathListBytes);
  if (filled == 0 && found == kValueCopied) {
    Error(style, "Reading path %s\n", value);
    if (outcome != nullptr) {
      outcome->stopped_at = &f;
      std::memcpy(outcome->stopped_value, value, sizeof value);
    }
    return false;
  }
  return true;
}

void MergeNumber(const Field& f, ConfigBlock& block, const char* file_name) {
  bool wide = f.kind == FieldKind::kNumber16;
  std::int32_t current = wide ? ReadNumber16(block, f.offset) : block.bytes[f.offset];
  auto value = static_cast<std::uint32_t>(GetProfileNumber(kWholeFile, f.key, current, file_name));
  if (wide) {
    WriteNumber16(block, f.offset, static_cast<std::uint16_t>(value & 0xFFFF));
  } else {
    block.bytes[f.offset] = static_cast<std::uint8_t>(value & 0xFF);
  }
}

void MergeText(const Field& f, std::uint8_t* field, const char* file_name,
               const MessageStyle* style, MergeOutcome* outcome) {
  // The field's text ends at its first zero byte or at its width, so that a
  // field without a terminator is never read beyond its end.
  char default_text[kValueSize + 1];
  std::size_t length = 0;
  while (length < f.width && field[length] != 0) ++length;
  std::memcpy(default_text, field, length);
  default_text[length] = '\0';
  auto* text = reinterpret_cast<char*>(field);
  if (GetProfileText(kWholeFile, f.key, default_text, text, f.lookup_size, file_name) == kNoValue) {
    Error(style, "Reading %s. Use default.\n", f.key);
    if (outcome != nullptr) outcome->kept_default[&f - kFields] = true;
  }
}

}  // namespace

MessageStyle ConsoleStyle() { return {stdout, "\aError: ", "\aWarning: ", "", "\n"}; }

int MergeConfiguration(const char* file_name, ConfigBlock& block, const MessageStyle* style,
                       MergeOutcome* outcome) {
  Callsign record;  // carries over from the callsign key to the alias key
  for (const Field& f : kFields) {
    std::uint8_t* field = block.bytes + f.offset;
    switch (f.kind) {
      case FieldKind::kCallsign:
        MergeCallsign(f, field, record, file_name);
        break;
      case FieldKind::kAlias:
        MergeAlias(f, field, record, file_name);
        break;
      case FieldKind::kPath:
        if (!MergePath(f, field, file_name, style, outcome)) return 1;
        break;
      case FieldKind::kNumber8:
      case FieldKind::kNumber16:
        MergeNumber(f, block, file_name);
        break;
      case FieldKind::kText:
        MergeText(f, field, file_name, style, outcome);
        break;
    }
  }
  return 0;
}

int MergeConfiguration(const char* file_name) {
  MessageStyle style = ConsoleStyle();
  return MergeConfiguration(file_name, TheConfigBlock(), &style);
}

int WarnCallEqualsAlias(const ConfigBlock& block, const MessageStyle* style) {
  const Field* call = FindField("DigipeaterCallsign");
  const Field* alias = FindField("DigipeaterAlias");
  if (!ascii::EqualIgnoringCase(reinterpret_cast<const char*>(block.bytes + call->offset),
                                reinterpret_cast<const char*>(block.bytes + alias->offset),
                                kCallsignChars)) {
    return 0;
  }
  if (style != nullptr) {
    std::fputs(style->warning, style->out);
    std::fputs("Digipeater Callsign and Alias are equal!\n", style->out);
    std::fputs(style->after_warning, style->out);
  }
  return 1;
}

int WarnCallEqualsAlias() {
  MessageStyle style = ConsoleStyle();
  return WarnCallEqualsAlias(TheConfigBlock(), &style);
}
