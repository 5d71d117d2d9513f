#include "textconfig/key_pass.h"

#include <cstring>

#include "ascii/ascii.h"
#include "textconfig/scan.h"

namespace textconfig {
namespace {

using KeySet = std::uint64_t;  // bit i: queries[i]
static_assert(kMaxPassKeys <= sizeof(KeySet) * 8);

// The keys still undecided, by the upper-cased first character of their
// names: a line can belong only to those whose name begins as it does, or
// to a key with the empty name, which every key line belongs to.
class Undecided {
 public:
  Undecided(const KeyQuery* queries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto first = static_cast<unsigned char>(ascii::ToUpper(queries[i].key[0]));
      by_first_[first] |= KeySet{1} << i;
      left_ |= KeySet{1} << i;
    }
  }
  KeySet For(char first) const {
    return (by_first_[static_cast<unsigned char>(ascii::ToUpper(first))] | by_first_[0]) & left_;
  }
  void Decide(std::size_t i) { left_ &= ~(KeySet{1} << i); }
  bool Empty() const { return left_ == 0; }

 private:
  KeySet by_first_[256] = {};
  KeySet left_ = 0;
};

}  // namespace

// Each line decides every undecided key that it belongs to, and a block
// comment that it opens hides the lines after it from all the others, just
// as each key's own lookup would stop at the line or pass over the comment.
PassEnd FindKeys(const Source& source, const KeyQuery* queries, std::size_t count,
                 FoundKey* found) {
  PassEnd end;
  for (std::size_t i = 0; i < count; ++i) {
    found[i].state = FoundKey::State::kUnread;
    found[i].size = queries[i].size;
    found[i].result = kNoValue;
    found[i].line_number = 0;
  }
  LineReader file;
  if (count > kMaxPassKeys || !file.Open(source)) return end;
  end.opened = true;
  for (std::size_t i = 0; i < count; ++i) found[i].state = FoundKey::State::kMissing;
  Undecided undecided(queries, count);
  char spare[kLineBufferSize];
  while (!undecided.Empty()) {
    char* line = file.ReadLine(spare);
    if (line == nullptr) break;
    const std::size_t length = file.length();
    const char* text = SkipBlanks(line);
    const char* text_end = line + length;
    if (text == text_end || (text[0] == '/' && text[1] == '/')) continue;
    KeySet candidates = undecided.For(*text);
    if (candidates == 0 && !HoldsCommentOpening(line, length, file.slash_offset())) continue;
    const LineShape shape = ShapeOfText(text, text_end);
    for (std::size_t i = 0; i < count && shape.kind == LineKind::kKey; ++i) {
      if (((candidates >> i) & 1) == 0) continue;
      if (!MatchName(shape.text, queries[i].key, shape.head_end)) continue;
      found[i].state = FoundKey::State::kFound;
      found[i].line_number = file.line_number();
      found[i].result = ExtractValue(queries[i].key, line, found[i].value, queries[i].size);
      undecided.Decide(i);
    }
    if (shape.comment_runs_on && !undecided.Empty()) SkipBlockComment(file);
  }
  end.read_failed = file.read_failed();
  return end;
}

int TakeText(const FoundKey& found, const char* default_text, char* dest) {
  switch (found.state) {
    case FoundKey::State::kUnread:
      return kNoValue;
    case FoundKey::State::kMissing:
      CopyIfFits(dest, default_text, found.size);
      return kNoValue;
    case FoundKey::State::kFound:
      break;
  }
  if (found.result == kValueCopied) std::memcpy(dest, found.value, std::strlen(found.value) + 1);
  return SettleValue(found.result, default_text, dest, found.size);
}

std::int32_t TakeNumber(const FoundKey& found, std::int32_t default_value, NumberText& taken) {
  taken.result = TakeText(found, "", taken.text);
  if (taken.result == kNoValue) return default_value;
  return ascii::ParseDecimal(taken.text);
}

}  // namespace textconfig
