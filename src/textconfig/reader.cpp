#include "textconfig/reader.h"

#include <cstring>

#include "ascii/ascii.h"
#include "textconfig/line_reader.h"
#include "textconfig/scan.h"

namespace textconfig {
namespace {

// First occurrence of `word` that lies wholly in [begin, end). Jumps from
// one place where the first character stands to the next with memchr when
// that character has no case, as in the comment marks.
const char* FindTextBefore(const char* begin, const char* end, const char* word) {
  std::size_t n = std::strlen(word);
  if (n == 0) return begin;
  if (static_cast<std::size_t>(end - begin) < n) return nullptr;
  const char* last = end - n;
  char first = word[0];
  bool caseless = ascii::ToUpper(first) == first && !(first >= 'A' && first <= 'Z');
  for (const char* p = begin; p <= last; ++p) {
    if (caseless) {
      p = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(last - p) + 1));
      if (p == nullptr) return nullptr;
    } else if (!ascii::EqualIgnoringCase(*p, first)) {
      continue;
    }
    if (ascii::EqualIgnoringCase(p + 1, word + 1, n - 1)) return p;
  }
  return nullptr;
}

// Where a comment starts after other text on a line whose text is `text`:
// the first "//" or "/*" outside double quotes and before any backslash.
// Null when there is none.
const char* FindCommentStart(const char* text) {
  bool quoted = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\\') return nullptr;
    if (*p == '"') {
      quoted = !quoted;
    } else if (!quoted && p[0] == '/' && (p[1] == '/' || p[1] == '*')) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

bool CopyIfFits(char* dest, const char* text, unsigned size) {
  std::size_t n = std::strlen(text);
  if (n > size) return false;
  std::memmove(dest, text, n + 1);
  return true;
}

bool SkipBlockComment(LineReader& file, PassedLine each, void* context) {
  char spare[kLineBufferSize];
  while (const char* line = file.ReadLine(spare)) {
    if (each != nullptr) each(line, file, context);
    if (FindText(line, "*/") != nullptr) return true;
  }
  return false;
}

const char* FindText(const char* line, const char* word) {
  return FindTextBefore(line, line + std::strlen(line), word);
}

bool MatchName(const char* text, const char* name, const char* end) {
  std::size_t name_len = std::strlen(name);
  const char* equals = static_cast<const char*>(std::memchr(text, '=', end - text));
  if (equals != nullptr) {
    const char* name_end = equals;
    while (name_end > text && ascii::IsBlank(name_end[-1])) --name_end;
    return static_cast<std::size_t>(name_end - text) == name_len &&
           ascii::EqualIgnoringCase(text, name, name_len);
  }
  return static_cast<std::size_t>(end - text) >= name_len &&
         ascii::EqualIgnoringCase(text, name, name_len);
}

LineShape ShapeOfText(const char* text, const char* end) {
  LineShape shape{LineKind::kKey, text, end, nullptr, false};
  if (*text == '\0') {
    shape.kind = LineKind::kEmpty;
  } else if (text[0] == '/' && text[1] == '/') {
    shape.kind = LineKind::kComment;
  } else if (text[0] == '/' && text[1] == '*') {
    shape.kind = LineKind::kBlockComment;
    shape.comment = text;
    shape.comment_runs_on = FindText(text + 2, "*/") == nullptr;
  } else {
    shape.comment = FindCommentStart(text);
    if (shape.comment != nullptr) {
      shape.head_end = shape.comment;
      shape.comment_runs_on =
          shape.comment[1] == '*' && FindText(shape.comment + 2, "*/") == nullptr;
    }
    if (FindTextBefore(text, shape.head_end, "*/") != nullptr) shape.kind = LineKind::kIgnored;
  }
  return shape;
}

LineShape ShapeOf(const char* line) {
  const char* text = SkipBlanks(line);
  return ShapeOfText(text, text + std::strlen(text));
}

namespace {

// Whether a lookup for a name beginning with `first` (upper case; 0 for the
// empty name) can pass over the line without looking further: an empty line
// or a comment line, or one whose first character differs from the name's
// and that holds no "/*", which could hide the lines after it. Most lines are
// such lines; this is the lookups' inner loop.
inline bool PassesOver(const char* line, std::size_t length, std::size_t slash_offset, char first) {
  const char* text = SkipBlanks(line);
  const char* end = line + length;
  if (text == end || (text[0] == '/' && text[1] == '/')) return true;
  if (first == '\0' || ascii::ToUpper(*text) == first) return false;
  return !HoldsCommentOpening(line, length, slash_offset);
}

// 1 when the line, of `length` characters, is the line of `name`. Passes over
// the lines of a block comment that the line opens, reading them from `file`.
int ScanLineOfLength(char* line, std::size_t length, const char* name, LineReader& file) {
  const char* text = SkipBlanks(line);
  const char* end = line + length;
  LineShape shape = ShapeOfText(text, end);
  bool belongs = shape.kind == LineKind::kKey && MatchName(shape.text, name, shape.head_end);
  if (!belongs && shape.comment_runs_on) SkipBlockComment(file);
  return belongs ? 1 : 0;
}

// Reads lines until one belongs to `name` and returns it; null when the file
// ends first.
char* FindLine(char (&spare)[kLineBufferSize], const char* name, LineReader& file) {
  const char first = ascii::ToUpper(*name);
  while (char* line = file.ReadLine(spare)) {
    std::size_t length = file.length();
    if (PassesOver(line, length, file.slash_offset(), first)) continue;
    if (ScanLineOfLength(line, length, name, file) == 1) return line;
  }
  return nullptr;
}

}  // namespace

int ExtractValue(const char* key, const char* line, char* dest, unsigned size) {
  const char* value = FindText(line, key);
  if (value == nullptr) return kNoValue;
  value = SkipBlanks(value + std::strlen(key));
  if (*value == '=') value = SkipBlanks(value + 1);
  const char* end = value + std::strlen(value);
  const LineShape shape = ShapeOf(line);
  // A comment line is comment from its first character on.
  const char* comment = shape.kind == LineKind::kComment ? shape.text : shape.comment;
  if (comment != nullptr) {
    // A key that stands only inside a comment is not on the line.
    if (comment < value) return kNoValue;
    end = comment;
  }
  std::size_t length = static_cast<std::size_t>(end - value);
  if (length == 0) return kEmptyValue;
  if (length > size) return kNoValue;
  std::memcpy(dest, value, length);
  dest[length] = '\0';
  return kValueCopied;
}

int SettleValue(int result, const char* default_text, char* dest, unsigned size) {
  if (result == kEmptyValue) {
    dest[0] = '\0';
  } else if (result == kNoValue && !CopyIfFits(dest, default_text, size)) {
    dest[0] = '\0';
  }
  return result;
}

int GetProfileText(const char* section, const char* key, const char* default_text, char* dest,
                   unsigned size, const Source& source, LookupTrace* trace) {
  LineReader file;
  if (!file.Open(source)) return kNoValue;
  std::size_t section_len = std::strlen(section);
  if (section_len > kMaxSectionLength) return kNoValue;

  char spare[kLineBufferSize];
  if (section_len > 0) {
    char bracketed[kMaxSectionLength + 3];  // "[" name "]" and terminator
    bracketed[0] = '[';
    std::memcpy(bracketed + 1, section, section_len);
    bracketed[section_len + 1] = ']';
    bracketed[section_len + 2] = '\0';
    if (FindLine(spare, bracketed, file) == nullptr) {
      CopyIfFits(dest, default_text, size);
      return kNoValue;
    }
  }
  const char* line = FindLine(spare, key, file);
  if (line == nullptr) {
    CopyIfFits(dest, default_text, size);
    return kNoValue;
  }
  if (trace != nullptr) trace->line_number = file.line_number();
  return SettleValue(ExtractValue(key, line, dest, size), default_text, dest, size);
}

std::int32_t GetProfileNumber(const char* section, const char* key, std::int32_t default_value,
                              const Source& source, NumberText& taken, LookupTrace* trace) {
  taken.result = GetProfileText(section, key, "", taken.text, kNumberSize, source, trace);
  if (taken.result == kNoValue) return default_value;
  return ascii::ParseDecimal(taken.text);
}

}  // namespace textconfig
