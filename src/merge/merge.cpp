#include "merge/merge.h"

#include <cstring>

#include "ascii/ascii.h"
#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "image/fields.h"
#include "merge/field_text.h"
#include "messages/texts.h"
#include "textconfig/reader.h"

namespace merge {
namespace {

using textconfig::GetProfileNumber;
using textconfig::GetProfileText;
using textconfig::kNoValue;
using textconfig::kValueCopied;
using textconfig::Source;

constexpr char kWholeFile[] = "";

constexpr std::size_t MaxFieldWidth() {
  std::size_t widest = 0;
  for (const image::Field& f : image::kFields) widest = f.width > widest ? f.width : widest;
  return widest;
}

// What one key's lookup gave, kept until the observer has been told.
struct Lookup {
  int result = kNoValue;
  textconfig::LookupTrace trace;
  char value[image::kValueBufferSize] = "";
  const char* text = value;  // the value as the reader gave it
  bool kept_default = false;
};

static_assert(sizeof(textconfig::NumberText::text) <= sizeof(Lookup::value));

void Print(const messages::MessageStyle* style, const char* prefix, const char* format,
           const char* argument) {
  if (style == nullptr) return;
  std::fputs(prefix, style->out);
  std::fprintf(style->out, format, argument);
}

// Callsign, alias and path keys look their value up into the one buffer,
// with the field's text form as the default.
int LookUp(const image::Field& f, const char* default_text, const Source& source, Lookup& got) {
  got.result =
      GetProfileText(kWholeFile, f.key, default_text, got.value, f.lookup_size, source, &got.trace);
  return got.result;
}

void MergeCallsign(const image::Field& f, std::uint8_t* field, callsign::Callsign& record,
                   const char* default_text, const Source& source, Lookup& got) {
  record.Load(field);
  if (LookUp(f, default_text, source, got) != kNoValue) {
    // A refused value still replaces what Parse managed to set; images in
    // use were written that way.
    record.Parse(got.value);
    record.Store(field, f.width);
  }
}

// The alias takes what is left of the callsign's record, so that an empty
// alias value becomes the callsign's six characters.
void MergeAlias(const image::Field& f, std::uint8_t* field, callsign::Callsign& record,
                const char* default_text, const Source& source, Lookup& got) {
  if (LookUp(f, default_text, source, got) != kNoValue) {
    record.Parse(got.value);
    record.Store(field, f.width);
  }
}

// False when the value held no entry at all, which stops the merge.
bool MergePath(const image::Field& f, std::uint8_t* field, const char* default_text,
               const Source& source, const messages::MessageStyle* style, Lookup& got) {
  if (LookUp(f, default_text, source, got) == kNoValue) return true;
  // The list is split in place; the value stays whole for the reports.
  char split[sizeof got.value];
  std::memcpy(split, got.value, std::strlen(got.value) + 1);
  callsign::PathList list;
  std::memcpy(&list, field, callsign::kPathListBytes);
  int filled = callsign::ParsePathList(split, list);
  std::memcpy(field, &list, callsign::kPathListBytes);
  if (filled == 0 && got.result == kValueCopied) {
    if (style != nullptr) Print(style, style->error, messages::kPathWithoutEntry, got.value);
    return false;
  }
  return true;
}

// A number's lookup size is the reader's own for every number.
void MergeNumber(const image::Field& f, image::ConfigBlock& block, const Source& source,
                 Lookup& got) {
  textconfig::NumberText taken;
  auto value = static_cast<std::uint32_t>(
      GetProfileNumber(kWholeFile, f.key, image::ReadNumber(block, f), source, taken, &got.trace));
  got.result = taken.result;
  std::memcpy(got.value, taken.text, sizeof taken.text);
  image::WriteNumber(block, f, value);
}

// The field is the lookup's destination, and its own text the default.
void MergeText(const image::Field& f, std::uint8_t* field, const char* default_text,
               const Source& source, const messages::MessageStyle* style, Lookup& got) {
  auto* text = reinterpret_cast<char*>(field);
  got.result =
      GetProfileText(kWholeFile, f.key, default_text, text, f.lookup_size, source, &got.trace);
  got.text = text;
  got.kept_default = got.result == kNoValue;
  if (got.kept_default && style != nullptr) {
    Print(style, style->notice != nullptr ? style->notice : style->error, messages::kUseDefault,
          f.key);
  }
}

}  // namespace

int MergeConfiguration(const Source& source, image::ConfigBlock& block,
                       const messages::MessageStyle* style, MergeObserver* observer) {
  callsign::Callsign record;  // carries over from the callsign key to the alias key
  for (const image::Field& f : image::kFields) {
    std::uint8_t* field = block.bytes + f.offset;
    std::uint8_t before[MaxFieldWidth()];
    if (observer != nullptr) std::memcpy(before, field, f.width);
    char default_text[kFieldTextSize] = "";
    if (!image::IsNumber(f)) FieldText(f, block, default_text);
    Lookup got;
    bool go_on = true;
    switch (f.kind) {
      case image::FieldKind::kCallsign:
        MergeCallsign(f, field, record, default_text, source, got);
        break;
      case image::FieldKind::kAlias:
        MergeAlias(f, field, record, default_text, source, got);
        break;
      case image::FieldKind::kPath:
        go_on = MergePath(f, field, default_text, source, style, got);
        break;
      case image::FieldKind::kNumber8:
      case image::FieldKind::kNumber16:
        MergeNumber(f, block, source, got);
        break;
      case image::FieldKind::kText:
        MergeText(f, field, default_text, source, style, got);
        break;
    }
    if (observer != nullptr) {
      observer->OnKey({&f, got.result, got.trace.line_number,
                       got.result == kNoValue ? "" : got.text, before, field, !go_on,
                       got.kept_default});
    }
    if (!go_on) return 1;
  }
  return 0;
}

int WarnCallEqualsAlias(const image::ConfigBlock& block, const messages::MessageStyle* style) {
  const auto* call =
      reinterpret_cast<const char*>(block.bytes + image::kFields[image::kCallsignField].offset);
  const auto* alias =
      reinterpret_cast<const char*>(block.bytes + image::kFields[image::kAliasField].offset);
  if (!ascii::EqualIgnoringCase(call, alias, callsign::kCallsignChars)) return 0;
  if (style != nullptr) {
    std::fputs(style->warning, style->out);
    std::fputs(messages::kCallEqualsAlias, style->out);
    std::fputs(style->after_warning, style->out);
  }
  return 1;
}

}  // namespace merge
