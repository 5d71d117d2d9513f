#include "textconfig/reader.h"

#include <cstring>

#include "textconfig/ascii.h"

namespace textconfig {
namespace {

// First occurrence of `word` that lies wholly in [begin, end).
const char* FindTextBefore(const char* begin, const char* end, const char* word) {
  std::size_t n = std::strlen(word);
  if (n == 0) return begin;
  for (const char* p = begin; p + n <= end; ++p) {
    if (ascii::EqualIgnoringCase(p, word, n)) return p;
  }
  return nullptr;
}

// Copies `text` into `dest` when it fits in `size` characters; the two may
// overlap, and are the same buffer when the merge passes a field as both.
bool CopyIfFits(char* dest, const char* text, unsigned size) {
  std::size_t n = std::strlen(text);
  if (n > size) return false;
  std::memmove(dest, text, n + 1);
  return true;
}

// Reads lines until one belongs to `name`; false when the file ends first.
bool FindLine(char (&line)[kLineBufferSize], const char* name, LineReader& file) {
  while (file.ReadLine(line)) {
    if (ScanLine(line, name, file) == 1) return true;
  }
  return false;
}

}  // namespace

bool SkipBlockComment(LineReader& file, PassedLine each, void* context) {
  char line[kLineBufferSize];
  while (file.ReadLine(line)) {
    if (each != nullptr) each(line, file, context);
    if (FindText(line, "*/") != nullptr) return true;
  }
  return false;
}

const char* SkipBlanks(const char* cursor) {
  while (ascii::IsBlank(*cursor)) ++cursor;
  return cursor;
}

const char* FindText(const char* line, const char* word) {
  return FindTextBefore(line, line + std::strlen(line), word);
}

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

LineShape ShapeOf(const char* line) {
  const char* text = SkipBlanks(line);
  const char* end = text + std::strlen(text);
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

int ScanLine(char* line, const char* name, LineReader& file) {
  LineShape shape = ShapeOf(line);
  bool belongs = shape.kind == LineKind::kKey && MatchName(shape.text, name, shape.head_end);
  if (!belongs && shape.comment_runs_on) SkipBlockComment(file);
  return belongs ? 1 : 0;
}

int ExtractValue(const char* key, const char* line, char* dest, unsigned size) {
  const char* value = FindText(line, key);
  if (value == nullptr) return kNoValue;
  value = SkipBlanks(value + std::strlen(key));
  if (*value == '=') value = SkipBlanks(value + 1);
  const char* end = value + std::strlen(value);
  if (const char* comment = FindCommentStart(SkipBlanks(line)); comment != nullptr) {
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

int GetProfileText(const char* section, const char* key, const char* default_text, char* dest,
                   unsigned size, const char* file_name, LookupTrace* trace) {
  LineReader file;
  if (!file.Open(file_name)) return kNoValue;
  std::size_t section_len = std::strlen(section);
  if (section_len > kMaxSectionLength) return kNoValue;

  char line[kLineBufferSize];
  if (section_len > 0) {
    char bracketed[kSectionBufferSize];
    bracketed[0] = '[';
    std::memcpy(bracketed + 1, section, section_len);
    bracketed[section_len + 1] = ']';
    bracketed[section_len + 2] = '\0';
    if (!FindLine(line, bracketed, file)) {
      CopyIfFits(dest, default_text, size);
      return kNoValue;
    }
  }
  if (!FindLine(line, key, file)) {
    CopyIfFits(dest, default_text, size);
    return kNoValue;
  }
  if (trace != nullptr) trace->line_number = file.line_number();
  int result = ExtractValue(key, line, dest, size);
  if (result == kEmptyValue) {
    dest[0] = '\0';
  } else if (result == kNoValue && !CopyIfFits(dest, default_text, size)) {
    dest[0] = '\0';
  }
  return result;
}

std::int32_t GetProfileNumber(const char* section, const char* key, std::int32_t default_value,
                              const char* file_name, LookupTrace* trace) {
  char text[kNumberSize + 1];
  if (GetProfileText(section, key, "", text, kNumberSize, file_name, trace) == kNoValue) {
    return default_value;
  }
  return ascii::ParseDecimal(text);
}

}  // namespace textconfig
