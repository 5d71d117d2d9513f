// Lookups over bytes in memory and over the same bytes in a file must agree
// in everything: result, deciding line and every byte of the destination;
// and the one pass for many keys must give, key by key, what each key's own
// lookup gives. Random texts, large enough to cross the reader's chunks, mix
// every kind of line the format knows with the bytes the text mode treats
// specially and with lines cut at the 255-character pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testsupport/temp_dir.h"
#include "textconfig/key_pass.h"
#include "textconfig/reader.h"
#include "textconfig/walk.h"

namespace {

using testsupport::Escaped;
using textconfig::Source;

constexpr std::size_t kKeys = 60;
constexpr char kGuard = '\x5A';
constexpr std::size_t kDestBytes = 300;

// Names that prefix one another, so that the name rule's edges are met.
std::string KeyName(std::size_t i) {
  static const char* const kStems[] = {"Beacon", "Tx", "Info", "Path", "Key"};
  std::string name = kStems[i % 5];
  if (i >= 5) name += std::to_string(i / 5);
  return name;
}

class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : random_(seed) {}

  // Each key is written mostly in its own stretch of the text, so that the
  // lines that decide lookups lie all over it, beyond the first chunk too.
  // A 0x1A, when there is one, stands in the second half.
  std::string Make(std::size_t size) {
    std::string text = Chance(6) ? "\xEF\xBB\xBF" : "";
    while (text.size() < size) text += Line(text.size() * kKeys / size);
    if (Chance(3)) text.insert(text.size() / 2 + Below(text.size() / 2), 1, '\x1A');
    return text;
  }

 private:
  bool Chance(std::uint32_t one_in) { return Below(one_in) == 0; }
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  std::string Value() {
    static const char* const kValues[] = {"5",
                                          "AB1CD-7",
                                          "wide1-1,wide2-2",
                                          "\"quoted\" text",
                                          "a // comment",
                                          "a /* runs on",
                                          "a\\ //",
                                          "  ",
                                          "-12x",
                                          "*/",
                                          ""};
    std::string value = kValues[Below(std::size(kValues))];
    if (Chance(8)) value += std::string(Below(300), 'v');
    return value;
  }

  std::string End() {
    switch (Below(8)) {
      case 0:
        return "\r\n";
      case 1:
        return "\r";  // a lone CR: part of the line
      default:
        return "\n";
    }
  }

  std::string Line(std::size_t near_key) {
    std::string line(Chance(4) ? Below(4) : 0, Chance(2) ? ' ' : '\t');
    switch (Below(13)) {
      case 0:
        line += "// a comment line";
        break;
      case 1:
        line += "/* a block comment" + End() + "hidden = 1" + End() + "still */ hidden";
        break;
      case 2:
        line += "/* on one line */";
        break;
      case 3:
        line += "[Section" + std::to_string(Below(3)) + "]";
        break;
      case 4:
        line += std::string(Below(600), 'x');
        break;
      case 5:
        line += std::string("Key") + '\0' + "1 = 9";
        break;
      case 6:
        line += "*/ stray";
        break;
      case 7:
        // A key line that starts, or ends, near where a piece of 255 ends.
        line += std::string(kPiece - 3 + Below(6), Chance(2) ? 'x' : ' ') + KeyLine(near_key);
        break;
      default:
        line += KeyLine(near_key);
    }
    return line + End();
  }

  std::string KeyLine(std::size_t near_key) {
    std::size_t k = Chance(40) ? Below(kKeys) : near_key + Below(3);
    std::string key = KeyName(k % kKeys);
    if (Chance(3)) {
      for (char& c : key) c = static_cast<char>(c ^ 0x20 * (c >= 'A' && c <= 'z'));
    }
    static const char* const kSeparators[] = {" = ", "=", " ", "", " == "};
    return key + kSeparators[Below(std::size(kSeparators))] + Value();
  }

  static constexpr std::size_t kPiece = 255;

  std::mt19937 random_;
};

struct Answer {
  int result;
  std::uint32_t line;
  std::string dest;
  bool operator==(const Answer&) const = default;
};

// A lookup's destination, guarded behind its end, and its default: a text of
// its own, or what the destination holds, as the merge passes a field.
struct Destination {
  Destination(const Destination&) = delete;
  explicit Destination(bool default_in_dest) {
    std::memset(dest, kGuard, sizeof dest);
    if (default_in_dest) {
      std::memcpy(dest, "old", 4);
      default_text = dest;
    }
  }
  std::string Bytes() const { return std::string(dest, sizeof dest); }
  char dest[kDestBytes];
  const char* default_text = "DEF";
};

Answer LookUp(const Source& source, const char* section, const char* key, unsigned size,
              bool default_in_dest) {
  Destination d(default_in_dest);
  textconfig::LookupTrace trace;
  int result =
      textconfig::GetProfileText(section, key, d.default_text, d.dest, size, source, &trace);
  return {result, trace.line_number, d.Bytes()};
}

// The physical line `number` of `text`, for a failure's message.
std::string PhysicalLine(const std::string& text, std::uint32_t number) {
  std::size_t begin = 0;
  for (std::uint32_t n = 1; n < number && begin != std::string::npos; ++n) {
    begin = text.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (number == 0 || begin == std::string::npos) return "(none)";
  return Escaped(text.substr(begin, text.find('\n', begin) - begin).substr(0, 120));
}

struct Walked : textconfig::LineVisitor {
  void Visit(const textconfig::WalkedLine& l) override {
    lines += std::to_string(l.number) + (l.continued ? "+" : "") + ":" + l.line + "@" +
             std::to_string(l.comment_from) + "\n";
  }
  std::string lines;
};

TEST(ReaderPropertyTest, MemoryAndFileGiveTheSameLookups) {
  static const unsigned kSizes[] = {0, 3, 5, 70, 80, 255, 256};
  testsupport::TempDir dir;
  const std::string path = dir.File("random.cfg");
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    TextMaker maker(seed);
    // Around the first and the second chunk's end.
    const std::size_t size = (seed % 2 == 0 ? 65536 : 131072) - 2048 + seed * 331;
    const std::string text = maker.Make(size);
    testsupport::WriteFile(path, text);
    const Source file = Source::File(path.c_str());
    const Source memory = Source::Memory(text.data(), text.size());

    std::mt19937 pick(seed);
    for (std::size_t k = 0; k <= kKeys; ++k) {
      // One name no line holds, to scan to the end.
      const std::string key = k < kKeys ? KeyName(k) : "Absent";
      const char* section = pick() % 4 == 0 ? "Section1" : "";
      const unsigned lookup_size = kSizes[pick() % std::size(kSizes)];
      const bool default_in_dest = pick() % 2 == 0;
      Answer from_file = LookUp(file, section, key.c_str(), lookup_size, default_in_dest);
      Answer from_memory = LookUp(memory, section, key.c_str(), lookup_size, default_in_dest);
      EXPECT_EQ(from_memory.result, from_file.result)
          << "seed " << seed << " key " << key << " section '" << section << "' size "
          << lookup_size << "; line " << from_file.line << ": "
          << PhysicalLine(text, from_file.line);
      EXPECT_EQ(from_memory.line, from_file.line) << "seed " << seed << " key " << key;
      EXPECT_EQ(Escaped(from_memory.dest), Escaped(from_file.dest))
          << "seed " << seed << " key " << key << " size " << lookup_size;

      textconfig::NumberText file_number, memory_number;
      EXPECT_EQ(textconfig::GetProfileNumber("", key.c_str(), 7, memory, memory_number),
                textconfig::GetProfileNumber("", key.c_str(), 7, file, file_number))
          << "seed " << seed << " key " << key;
      EXPECT_EQ(memory_number.result, file_number.result) << "seed " << seed << " key " << key;
      EXPECT_STREQ(memory_number.text, file_number.text) << "seed " << seed << " key " << key;
    }

    Walked by_file, by_memory;
    textconfig::WalkEnd file_end = textconfig::WalkLines(file, by_file);
    textconfig::WalkEnd memory_end = textconfig::WalkLines(memory, by_memory);
    EXPECT_EQ(by_memory.lines, by_file.lines) << "seed " << seed;
    EXPECT_EQ(memory_end.unclosed_comment_from, file_end.unclosed_comment_from) << "seed " << seed;
    EXPECT_EQ(memory_end.eof_byte, file_end.eof_byte) << "seed " << seed;
    EXPECT_EQ(memory_end.bytes_before_eof_byte, file_end.bytes_before_eof_byte) << "seed " << seed;
  }
}

// Every key of the list at once, some with the empty name and one that no
// line holds, each with a size of its own, against each key's own lookup;
// over memory and streamed from the file.
TEST(ReaderPropertyTest, OnePassFindsWhatEachLookupFinds) {
  static const unsigned kSizes[] = {0, 3, 5, 70, 80, 255, 256};
  testsupport::TempDir dir;
  const std::string path = dir.File("random.cfg");
  std::vector<std::string> keys = {"", "Absent"};
  for (std::size_t k = 0; k < kKeys; ++k) keys.push_back(KeyName(k));
  ASSERT_LE(keys.size(), textconfig::kMaxPassKeys);
  for (std::uint32_t seed = 1; seed <= 16; ++seed) {
    TextMaker maker(seed + 100);
    const std::size_t size = (seed % 2 == 0 ? 65536 : 131072) - 2048 + seed * 257;
    const std::string text = maker.Make(size);
    testsupport::WriteFile(path, text);
    const Source sources[] = {Source::Memory(text.data(), text.size()), Source::File(path.c_str())};
    std::mt19937 pick(seed);
    std::vector<textconfig::KeyQuery> texts, numbers;
    for (const std::string& key : keys) {
      texts.push_back({key.c_str(), kSizes[pick() % std::size(kSizes)]});
      numbers.push_back({key.c_str(), textconfig::kNumberSize});
    }
    std::vector<textconfig::FoundKey> found(keys.size()), found_numbers(keys.size());
    for (const Source& source : sources) {
      const auto end = textconfig::FindKeys(source, texts.data(), texts.size(), found.data());
      EXPECT_TRUE(end.opened && !end.read_failed);
      textconfig::FindKeys(source, numbers.data(), numbers.size(), found_numbers.data());
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const bool default_in_dest = pick() % 2 == 0;
        Answer alone = LookUp(source, "", keys[k].c_str(), texts[k].size, default_in_dest);
        Destination d(default_in_dest);
        int result = textconfig::TakeText(found[k], d.default_text, d.dest);
        const std::string where = "seed " + std::to_string(seed) + " key '" + keys[k] + "' size " +
                                  std::to_string(texts[k].size) + " from " +
                                  (source.is_file() ? "file" : "memory");
        EXPECT_EQ(result, alone.result)
            << where << "; line " << alone.line << ": " << PhysicalLine(text, alone.line);
        EXPECT_EQ(found[k].line_number, alone.line) << where;
        EXPECT_EQ(Escaped(d.Bytes()), Escaped(alone.dest)) << where;

        textconfig::NumberText by_pass, by_lookup;
        EXPECT_EQ(textconfig::TakeNumber(found_numbers[k], 7, by_pass),
                  textconfig::GetProfileNumber("", keys[k].c_str(), 7, source, by_lookup))
            << where;
        EXPECT_EQ(by_pass.result, by_lookup.result) << where;
        EXPECT_STREQ(by_pass.text, by_lookup.text) << where;
      }
    }
  }
}

}  // namespace
