#include "merge/merge.h"

#include <cstring>

#include "ascii/ascii.h"
#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "image/fields.h"
#include "merge/field_text.h"
#include "messages/texts.h"
#include "textconfig/key_pass.h"
#include "textconfig/reader.h"

namespace merge {
namespace {

using textconfig::FoundKey;
using textconfig::kNoValue;
using textconfig::kValueCopied;
using textconfig::Source;

constexpr std::size_t MaxFieldWidth() {
  std::size_t widest = 0;
  for (const image::Field& f : image::kFields) widest = f.width > widest ? f.width : widest;
  return widest;
}

// Every key as the reader looks it up, in the table's order; a number with
// the reader's own size for numbers.
struct Queries {
  constexpr Queries() {
    for (std::size_t i = 0; i < image::kFieldCount; ++i) {
      const image::Field& f = image::kFields[i];
      keys[i] = {f.key, image::IsNumber(f) ? textconfig::kNumberSize : f.lookup_size};
    }
  }
  textconfig::KeyQuery keys[image::kFieldCount] = {};
};
constexpr Queries kQueries;
static_assert(image::kFieldCount <= textconfig::kMaxPassKeys);

// What one key's lookup gave, kept until the observer has been told.
struct Lookup {
  int result = kNoValue;
  char value[image::kValueBufferSize];  // written before it is read
  const char* text = value;             // the value as the reader gave it
  bool kept_default = false;
};

static_assert(sizeof(textconfig::NumberText::text) <= sizeof(Lookup::value));

void Print(const messages::MessageStyle* style, const char* prefix, const char* format,
           const char* argument) {
  if (style == nullptr) return;
  std::fputs(prefix, style->out);
  std::fprintf(style->out, format, argument);
}

// Callsign, alias and path keys take their value into the one buffer, with
// the field's text form as the default.
int LookUp(const FoundKey& found, const char* default_text, Lookup& got) {
  got.result = textconfig::TakeText(found, default_text, got.value);
  return got.result;
}

void MergeCallsign(const image::Field& f, std::uint8_t* field, callsign::Callsign& record,
                   const char* default_text, const FoundKey& found, Lookup& got) {
  record.Load(field);
  if (LookUp(found, default_text, got) != kNoValue) {
    // A refused value still replaces what Parse managed to set; images in
    // use were written that way.
    record.Parse(got.value);
    record.Store(field, f.width);
  }
}

// The alias takes what is left of the callsign's record, so that an empty
// alias value becomes the callsign's six characters.
void MergeAlias(const image::Field& f, std::uint8_t* field, callsign::Callsign& record,
                const char* default_text, const FoundKey& found, Lookup& got) {
  if (LookUp(found, default_text, got) != kNoValue) {
    record.Parse(got.value);
    record.Store(field, f.width);
  }
}

// False when the value held no entry at all, which stops the merge.
bool MergePath(std::uint8_t* field, const char* default_text, const FoundKey& found,
               const messages::MessageStyle* style, Lookup& got) {
  if (LookUp(found, default_text, got) == kNoValue) return true;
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
void MergeNumber(const image::Field& f, image::ConfigBlock& block, const FoundKey& found,
                 Lookup& got) {
  textconfig::NumberText taken;
  auto value =
      static_cast<std::uint32_t>(textconfig::TakeNumber(found, image::ReadNumber(block, f), taken));
  got.result = taken.result;
  std::memcpy(got.value, taken.text, sizeof taken.text);
  image::WriteNumber(block, f, value);
}

// The field is the lookup's destination, and its own text the default.
void MergeText(const image::Field& f, std::uint8_t* field, const char* default_text,
               const FoundKey& found, const messages::MessageStyle* style, Lookup& got) {
  auto* text = reinterpret_cast<char*>(field);
  got.result = textconfig::TakeText(found, default_text, text);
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
  // Every key's line is found first, in one pass; nothing changes when the
  // source could not be read to its end.
  FoundKey all[image::kFieldCount];
  if (textconfig::FindKeys(source, kQueries.keys, image::kFieldCount, all).read_failed) {
    return kSourceNotRead;
  }
  callsign::Callsign record;  // carries over from the callsign key to the alias key
  for (const image::Field& f : image::kFields) {
    const FoundKey& found = all[image::IndexOf(f)];
    std::uint8_t* field = block.bytes + f.offset;
    std::uint8_t before[MaxFieldWidth()];
    if (observer != nullptr) std::memcpy(before, field, f.width);
    char default_text[kFieldTextSize] = "";
    if (!image::IsNumber(f)) FieldText(f, block, default_text);
    Lookup got;
    bool go_on = true;
    switch (f.kind) {
      case image::FieldKind::kCallsign:
        MergeCallsign(f, field, record, default_text, found, got);
        break;
      case image::FieldKind::kAlias:
        MergeAlias(f, field, record, default_text, found, got);
        break;
      case image::FieldKind::kPath:
        go_on = MergePath(field, default_text, found, style, got);
        break;
      case image::FieldKind::kNumber8:
      case image::FieldKind::kNumber16:
        MergeNumber(f, block, found, got);
        break;
      case image::FieldKind::kText:
        MergeText(f, field, default_text, found, style, got);
        break;
    }
    if (observer != nullptr) {
      observer->OnKey({&f, got.result, found.line_number, got.result == kNoValue ? "" : got.text,
                       before, field, !go_on, got.kept_default});
    }
    if (!go_on) return kStoppedAtPath;
  }
  return kMerged;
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
