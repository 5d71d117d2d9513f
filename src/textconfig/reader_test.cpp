/*
 * Checks lookups of one key against small configuration texts whose result and destination bytes
 * are known in advance. Two local overloads turn a path into a file source and call the library
 * functions. The fixture writes each text to one file in its own temporary directory, looks the
 * key up in a buffer filled with a marker, and reports the result, the text and whether anything
 * was written. Table-driven tests feed that path with named cases, while tests that depend on the
 * buffer's earlier content or on the trace call the overloads directly. The substring search is
 * tested alone at the end.
 */
#include "textconfig/reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/temp_dir.h"
#include "textconfig/scan.h"

namespace {

using testsupport::Escaped;
using textconfig::GetProfileNumber;
using textconfig::GetProfileText;

// The lookups of a file by its name, as most cases here make them.
int GetProfileText(const char* section, const char* key, const char* def, char* dest, unsigned size,
                   const char* path, textconfig::LookupTrace* trace = nullptr) {
  // The Source argument selects the library's overload, which the using declaration brings into
  // this scope; passing the bare path here would make this function call itself.
  return GetProfileText(section, key, def, dest, size, textconfig::Source::File(path), trace);
}
std::int32_t GetProfileNumber(const char* section, const char* key, std::int32_t def,
                              const char* path) {
  // Callers of this overload check the number alone, so the text it was converted from is dropped;
  // the Numbers test calls the library form to see it.
  textconfig::NumberText taken;
  return GetProfileNumber(section, key, def, textconfig::Source::File(path), taken);
}

// A written empty text still replaces the first marker with a terminator, so it can be told from
// no write at all.
constexpr char kUntouched = '#';
// Must stay larger than the largest size passed to Lookup plus one (255 + 1 here), or no guard
// bytes are left behind the destination.
constexpr std::size_t kDestBytes = 300;

struct Answer {
  int result;
  std::string dest;  // up to the terminator, or the raw bytes when untouched
  // Needed beside dest because dest is empty both when nothing was written and when an empty text
  // was written.
  bool untouched;
};

class ReaderTest : public ::testing::Test {
 protected:
  // Each call reuses the same path, so a path returned earlier names the newest content; finish
  // the lookups on one text before writing the next.
  std::string Write(const std::string& content) {
    std::string path = dir_.File("test.cfg");
    testsupport::WriteFile(path, content);
    return path;
  }

  // Looks `key` up in a file holding `content`, with a destination that
  // starts filled with marker bytes, and checks that nothing beyond size + 1
  // bytes is ever written.
  Answer Lookup(const std::string& content, const char* key, unsigned size, const char* def,
                const char* section = "") {
    std::string path = Write(content);
    char dest[kDestBytes];
    std::memset(dest, kUntouched, sizeof dest);
    int result = GetProfileText(section, key, def, dest, size, path.c_str());
    // The lookup may use dest[0] to dest[size], the last one for the terminator. With size 4 the
    // guard therefore starts at dest[5].
    for (std::size_t i = size + 1; i < kDestBytes; ++i) {
      EXPECT_EQ(dest[i], kUntouched) << "byte " << i << " written for '" << Escaped(content) << "'";
    }
    bool untouched = true;
    // Reads size + 1 bytes, so size must stay below kDestBytes. One changed byte in that range is
    // enough to count as written.
    for (std::size_t i = 0; i <= size; ++i) untouched = untouched && dest[i] == kUntouched;
    // The text is cut at its first zero byte, so bytes behind the terminator go unnoticed here;
    // BytesBehindTheTerminatorStay compares those.
    return {result, untouched ? std::string() : std::string(dest), untouched};
  }

  // GoogleTest builds a new fixture object for each test, so tests do not share this directory or
  // its file.
  testsupport::TempDir dir_;
};

struct TextCase {
  const char* name;
  // A std::string rather than a pointer, so that a case can hold a zero byte or a built-up run of
  // characters.
  std::string content;
  const char* key;
  unsigned size;
  const char* def;
  int result;
  const char* dest;  // null: the destination must be untouched
};

// Takes the element count from the array type, so the argument must be the array itself; a pointer
// would give a wrong count.
#define CHECK_CASES(cases) CheckCasesIn(cases, sizeof(cases) / sizeof(cases[0]))

class TextLookupTest : public ReaderTest {
 protected:
  // Uses EXPECT checks only, so a failing case does not stop the ones after it; the case name and
  // escaped content identify it in the message.
  void CheckCasesIn(const TextCase* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      const TextCase& c = cases[i];
      Answer got = Lookup(c.content, c.key, c.size, c.def);
      std::string where = std::string(c.name) + ": '" + Escaped(c.content) + "'";
      EXPECT_EQ(got.result, c.result) << where;
      if (c.dest == nullptr) {
        EXPECT_TRUE(got.untouched) << where << " wrote '" << Escaped(got.dest) << "'";
      } else {
        EXPECT_FALSE(got.untouched) << where;
        EXPECT_EQ(got.dest, c.dest) << where;
      }
    }
  }
};

TEST_F(TextLookupTest, NameRule) {
  // With an "=", only blanks may stand between name and "=", so "TxDelayX = 30" is no match.
  // Without one, whatever follows the name is the value: "TxDelay30" gives "30". The first
  // matching line decides even when its value is empty or too long; later lines are not tried.
  static const TextCase cases[] = {
      {"plain", "TxDelay = 30\n", "TxDelay", 80, "d", 1, "30"},
      {"lower case key", "txdelay = 30\n", "TxDelay", 80, "d", 1, "30"},
      {"upper case key", "TXDELAY=30\n", "TxDelay", 80, "d", 1, "30"},
      {"leading blanks", " \t TxDelay=30\n", "TxDelay", 80, "d", 1, "30"},
      {"blanks around =", "TxDelay \t = \t 30\n", "TxDelay", 80, "d", 1, "30"},
      {"longer name", "TxDelayX = 30\n", "TxDelay", 80, "d", 0, "d"},
      {"shorter name", "TxDela = 30\n", "TxDelay", 80, "d", 0, "d"},
      {"no = and digits follow", "TxDelay30\n", "TxDelay", 80, "d", 1, "30"},
      {"no = and letters follow", "TxDelayabc\n", "TxDelay", 80, "d", 1, "abc"},
      {"no = and blanks", "TxDelay  30\n", "TxDelay", 80, "d", 1, "30"},
      {"key and = alone", "TxDelay =\n", "TxDelay", 80, "d", -1, ""},
      {"key alone", "TxDelay\n", "TxDelay", 80, "d", -1, ""},
      {"key and blanks", "TxDelay   \n", "TxDelay", 80, "d", -1, ""},
      {"first line decides", "TxDelay = 1\nTxDelay = 2\n", "TxDelay", 80, "d", 1, "1"},
      {"empty first line decides", "TxDelay =\nTxDelay = 2\n", "TxDelay", 80, "d", -1, ""},
      {"too long first decides", "TxDelay = 1234\nTxDelay = 2\n", "TxDelay", 3, "d", 0, "d"},
      {"only one = stepped over", "TxDelay == 5\n", "TxDelay", 80, "d", 1, "= 5"},
      {"key found behind other lines", "a = 1\nb\n\nTxDelay=9", "TxDelay", 80, "d", 1, "9"},
      {"crlf", "a = 1\r\nTxDelay = 30\r\n", "TxDelay", 80, "d", 1, "30"},
      {"lone cr stays in value", "TxDelay = 3\r0\n", "TxDelay", 80, "d", 1, "3\r0"},
      {"key inside another line's value", "Frack = TxDelay\n", "TxDelay", 80, "d", 0, "d"},
  };
  CHECK_CASES(cases);
}

TEST_F(TextLookupTest, ValueRuleAndSizes) {
  // Size counts characters without the terminator: at size 4 "1234" fits and "12345" does not. A
  // default that is too long ends differently by cause: after a too long value the destination
  // becomes empty, after a missing key it stays untouched. The zero-byte case passes its length of
  // 10, since the string would otherwise end at that byte.
  static const TextCase cases[] = {
      {"exactly size", "K = 1234\n", "K", 4, "d", 1, "1234"},
      {"size plus one", "K = 12345\n", "K", 4, "d", 0, "d"},
      {"too long, default too long", "K = 12345\n", "K", 4, "abcde", 0, ""},
      {"missing, default fits", "", "K", 4, "abcd", 0, "abcd"},
      {"missing, default too long", "", "K", 4, "abcde", 0, nullptr},
      {"empty value, default ignored", "K=\n", "K", 4, "abcd", -1, ""},
      {"trailing blanks kept", "K = a b  \t\n", "K", 80, "d", 1, "a b  \t"},
      {"quotes and backslashes kept", "K = \"a\\b\"\n", "K", 80, "d", 1, "\"a\\b\""},
      {"high bytes kept", "K = \xE4\xF6\xFF\n", "K", 80, "d", 1, "\xE4\xF6\xFF"},
      {"zero byte ends the value", std::string("K = ab\0cd\n", 10), "K", 80, "d", 1, "ab"},
  };
  CHECK_CASES(cases);
  // The value goes up to the line's 255th character, the end of the first
  // read: what the line holds beyond it is not the value's.
  Answer got = Lookup("K = " + std::string(300, 'v') + "\n", "K", 255, "d");
  EXPECT_EQ(got.result, 1);
  // "K = " takes 4 of the 255 characters, which leaves 251 for the value. That is below the size
  // of 255, so the end of the piece makes the cut, not the size.
  EXPECT_EQ(got.dest, std::string(251, 'v'));
}

TEST_F(TextLookupTest, CommentsAndBlockComments) {
  static const TextCase cases[] = {
      {"comment line", "// TxDelay = 5\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
      {"indented comment line", "  // TxDelay = 5\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
      {"block comment over lines", "/*\nTxDelay = 5\n*/\nTxDelay = 6\n", "TxDelay", 80, "d", 1,
       "6"},
      {"key inside block only", "/*\nTxDelay = 5\n*/\n", "TxDelay", 80, "d", 0, "d"},
      {"closing line is not looked at", "/* a\n b */ TxDelay = 5\nTxDelay = 6\n", "TxDelay", 80,
       "d", 1, "6"},
      {"asterisks before slash close", "/*\nTxDelay = 5\n*****/\nTxDelay = 6\n", "TxDelay", 80, "d",
       1, "6"},
      {"one-line block", "/* x */ TxDelay = 5\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
      {"/**/ closes itself", "/**/\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
      {"/*/ does not close", "/*/\nTxDelay = 5\n*/\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
      {"unclosed block hides the rest", "/*\nTxDelay = 5\n", "TxDelay", 80, "d", 0, "d"},
      {"*/ outside a comment", "TxDelay = a*/b\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
      {"*/ first on a line", "*/ TxDelay = 5\nTxDelay = 6\n", "TxDelay", 80, "d", 1, "6"},
  };
  CHECK_CASES(cases);
}

TEST_F(TextLookupTest, CommentAfterOtherText) {
  static const TextCase cases[] = {
      {"// ends the value", "TxDelay = 30 // 300 ms\n", "TxDelay", 80, "d", 1, "30 "},
      {"/* */ ends the value", "TxDelay = 30 /* ms */\n", "TxDelay", 80, "d", 1, "30 "},
      {"quoted // stays", "Beacon1Text = \"see http://example.org\"\n", "Beacon1Text", 80, "d", 1,
       "\"see http://example.org\""},
      {"comment after a quote pair", "K = \"a\" // c\n", "K", 80, "d", 1, "\"a\" "},
      {"unbalanced quote keeps all", "K = \"a // c\n", "K", 80, "d", 1, "\"a // c"},
      {"backslash stops comment starts", "K = a\\b // c\n", "K", 80, "d", 1, "a\\b // c"},
      {"value of a comment alone", "Beacon1Path = // none\n", "Beacon1Path", 80, "d", -1, ""},
      {"long comment after a short value", "K = 12 // a comment far longer than the size\n", "K", 3,
       "d", 1, "12 "},
      {"long value before a comment", "K = 1234 // c\n", "K", 3, "d", 0, "d"},
      {"= behind the comment does not count", "TxDelay // = 5\n", "TxDelay", 80, "d", -1, ""},
      {"name must lie before the comment", "TxDel // ay = 5\n", "TxDelay", 80, "d", 0, "d"},
      {"= before the comment counts", "TxDelay=5 // x = 6\n", "TxDelay", 80, "d", 1, "5 "},
      {"*/ before the comment: no key", "TxDelay = a */ b // c\nTxDelay = 6\n", "TxDelay", 80, "d",
       1, "6"},
      {"*/ inside the comment is fine", "TxDelay = 5 // a */ b\n", "TxDelay", 80, "d", 1, "5 "},
      {"open /* after a value runs on", "Frack = 1 /* open\nTxDelay = 5\n*/\nTxDelay = 6\n",
       "TxDelay", 80, "d", 1, "6"},
      {"closed /* after a value ends there", "Frack = 1 /* x */\nTxDelay = 5\n", "TxDelay", 80, "d",
       1, "5"},
      {"open /* on the key's own line", "TxDelay = 30 /* open\nTxDelay = 5\n*/\n", "TxDelay", 80,
       "d", 1, "30 "},
      {"open /* on a line with */ before it", "a */ b /* open\nTxDelay = 5\n*/\nTxDelay = 6\n",
       "TxDelay", 80, "d", 1, "6"},
  };
  CHECK_CASES(cases);
}

TEST_F(TextLookupTest, LongPhysicalLines) {
  // The filler uses up the first 255-character piece, so the key begins the second piece and is
  // matched as if it began a line.
  std::string filler(255, 'f');
  Answer got = Lookup(filler + "TxDelay = 7\n", "TxDelay", 80, "d");
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.dest, "7");
  // The continuation of a comment line is a line of its own.
  got = Lookup("// " + std::string(252, 'c') + "TxDelay = 8\n", "TxDelay", 80, "d");
  EXPECT_EQ(got.result, 1);
  EXPECT_EQ(got.dest, "8");
}

TEST_F(ReaderTest, CrLfFileGivesTheSameValuesAsLf) {
  std::string lf = "// c\nTxDelay = 30\n/*\nFrack = 1\n*/\nFrack = 2 // x\nBeacon1Text = hi\n";
  std::string crlf;
  // Replaces each newline by CR and LF and copies the other characters unchanged, so the two texts
  // differ in their line ends only.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // "Missing" is in no line, so the default is compared as well; "Frack" must come from the line
  // behind the block comment in both texts.
  for (const char* key : {"TxDelay", "Frack", "Beacon1Text", "Missing"}) {
    Answer a = Lookup(lf, key, 80, "d");
    Answer b = Lookup(crlf, key, 80, "d");
    EXPECT_EQ(a.result, b.result) << key;
    EXPECT_EQ(a.dest, b.dest) << key;
  }
}

TEST_F(ReaderTest, MissingOrUnreadableFileLeavesTheDestination) {
  char dest[8] = "keepme";
  // The default "d" would fit, yet it is not copied: a source that cannot be opened leaves the
  // destination alone, unlike a readable file without the key.
  EXPECT_EQ(GetProfileText("", "K", "d", dest, 7, dir_.File("missing").c_str()), 0);
  EXPECT_STREQ(dest, "keepme");
  // The path of the directory itself stands for a source that exists but cannot be read as a text
  // file.
  EXPECT_EQ(GetProfileText("", "K", "d", dest, 7, dir_.path().c_str()), 0);
  EXPECT_STREQ(dest, "keepme");
  EXPECT_EQ(GetProfileNumber("", "K", 1234, dir_.File("missing").c_str()), 1234);
}

TEST_F(ReaderTest, DefaultAndDestinationMayBeOneBuffer) {
  // When the field is its own default, a value must be known to fit before the first byte is
  // written. The 20 characters exceed size 10, and the old text has to survive as the default.
  static const struct {
    std::string content;
    int result;
    const char* field;
  } cases[] = {
      {"", 0, "old text"},
      {"K = new\n", 1, "new"},
      {"K =\n", -1, ""},
      {"K = " + std::string(20, 'x') + "\n", 0, "old text"},
  };
  for (const auto& c : cases) {
    char field[11] = "old text";
    std::string path = Write(c.content);
    EXPECT_EQ(GetProfileText("", "K", field, field, 10, path.c_str()), c.result) << c.content;
    EXPECT_STREQ(field, c.field) << c.content;
  }
}

TEST_F(ReaderTest, BytesBehindTheTerminatorStay) {
  char field[11] = "abcdefghij";
  std::string path = Write("K = xy\n");
  EXPECT_EQ(GetProfileText("", "K", field, field, 10, path.c_str()), 1);
  // "xy" and its terminator replace the first three bytes, and "defghij" stays as it was: nothing
  // pads the rest. Both strings are built with a length of 10, because a plain string comparison
  // would end at the zero byte.
  EXPECT_EQ(std::string(field, 10), std::string("xy\0defghij", 10));
}

TEST_F(ReaderTest, Sections) {
  const std::string file =
      "TxDelay = 1\nFrack = 9\n  [radio]\nTxDelay = 2\n[Other]\nRetry = 3\n[Radio]\nMaxframe = 4\n";
  // A section only sets where the search starts; later headers do not end it. From "Radio" the key
  // "Retry" is thus found under [Other], while "Frack" stands before the header and is missed.
  // Headers match without regard to case or indentation, and the first match counts. An empty
  // section name searches from the top.
  static const struct {
    const char* section;
    const char* key;
    int result;
    const char* dest;
  } cases[] = {
      {"Radio", "TxDelay", 1, "2"},  {"RADIO", "TxDelay", 1, "2"},  {"Radio", "Retry", 1, "3"},
      {"Radio", "Maxframe", 1, "4"}, {"Radio", "Frack", 0, "d"},    {"Missing", "TxDelay", 0, "d"},
      {"", "TxDelay", 1, "1"},       {"Other", "Maxframe", 1, "4"},
  };
  for (const auto& c : cases) {
    Answer got = Lookup(file, c.key, 80, "d", c.section);
    EXPECT_EQ(got.result, c.result) << c.section << "/" << c.key;
    EXPECT_EQ(got.dest, c.dest) << c.section << "/" << c.key;
  }
}

TEST_F(ReaderTest, SectionNameLimit) {
  // 125 characters, two brackets and a terminator fill the 128 bytes exactly.
  std::string longest(125, 's');
  std::string file = "[" + longest + "]\nK = 1\n[" + longest + "s]\nK = 2\n";
  EXPECT_EQ(Lookup(file, "K", 80, "d", longest.c_str()).dest, "1");
  std::string too_long = longest + "s";
  Answer got = Lookup(file, "K", 80, "d", too_long.c_str());
  EXPECT_EQ(got.result, 0);
  // The file does hold this 126-character section, so the name's length alone makes the lookup
  // fail, and it fails without writing the default.
  EXPECT_TRUE(got.untouched);
}

TEST_F(ReaderTest, Numbers) {
  // The default -7 is no case's converted value, so it shows up only when the lookup gave none.
  // Conversion stops at the first character that is no digit: "0x20" gives 0. Large values keep
  // their low 32 bits here: 4294967297 is 2^32 + 1 and gives 1; 80 nines are 10^80 - 1, with 10^80
  // a multiple of 2^32, and give -1. The 81 ones exceed kNumberSize, so there is no value.
  static const struct {
    std::string content;
    std::int32_t expected;
    int result;        // of the text lookup under the number
    std::string text;  // that the number was converted from
  } cases[] = {
      {"N = 300\n", 300, 1, "300"},
      {"N =\n", 0, -1, ""},
      {"N\n", 0, -1, ""},
      {"", -7, 0, ""},
      {"N = +5\n", 5, 1, "+5"},
      {"N = -1\n", -1, 1, "-1"},
      {"N = 12abc\n", 12, 1, "12abc"},
      {"N = 0x20\n", 0, 1, "0x20"},
      {"N == 5\n", 0, 1, "= 5"},
      {"N 42\n", 42, 1, "42"},
      {"N = 30 // ms\n", 30, 1, "30 "},
      {"N = 4294967297\n", 1, 1, "4294967297"},
      {"N = " + std::string(80, '9') + "\n", static_cast<std::int32_t>(0xFFFFFFFFu), 1,
       std::string(80, '9')},
      {"N = " + std::string(81, '1') + "\n", -7, 0, ""},
  };
  for (const auto& c : cases) {
    // The string returned by Write lives until the end of the full expression, so its c_str()
    // stays valid during the lookup.
    EXPECT_EQ(GetProfileNumber("", "N", -7, Write(c.content).c_str()), c.expected)
        << "'" << Escaped(c.content) << "'";
    textconfig::NumberText taken;
    const auto memory = textconfig::Source::Memory(c.content.data(), c.content.size());
    EXPECT_EQ(GetProfileNumber("", "N", -7, memory, taken), c.expected)
        << "'" << Escaped(c.content) << "'";
    EXPECT_EQ(taken.result, c.result) << "'" << Escaped(c.content) << "'";
    EXPECT_EQ(taken.text, c.text) << "'" << Escaped(c.content) << "'";
  }
}

TEST_F(ReaderTest, TraceNamesTheDecidingLine) {
  std::string path = Write("a = 1\n/*\nK = 0\n*/\n" + std::string(300, 'x') + "\nK = 5\nK = 6\n");
  textconfig::LookupTrace trace;
  char dest[81];
  EXPECT_EQ(GetProfileText("", "K", "", dest, 80, path.c_str(), &trace), 1);
  EXPECT_EQ(trace.line_number, 6u);
}

TEST(FindTextTest, Cases) {
  static const struct {
    const char* line;
    const char* word;
    int position;  // -1: not found
  } cases[] = {
      {"abc", "", 0},    {"", "a", -1},       {"", "", 0},      {"xAbC", "abc", 1},
      {"ab", "abc", -1}, {"a*/b*/", "*/", 1}, {"aab", "ab", 1},
  };
  for (const auto& c : cases) {
    const char* found = textconfig::FindText(c.line, c.word);
    // A null result becomes -1 first, because subtracting the line's start from a null pointer is
    // undefined.
    int position = found == nullptr ? -1 : static_cast<int>(found - c.line);
    EXPECT_EQ(position, c.position) << "'" << c.line << "' / '" << c.word << "'";
  }
}

}  // namespace
