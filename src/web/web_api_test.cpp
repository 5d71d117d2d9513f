// The page's calls against the programs themselves: the same bytes as
// pergolt, the same words as check, and edits that land on the line pergolt
// reads.
#include "web/web_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

const std::string kExample = PERGOLT_SOURCE_DIR "/examples/example.img";

class WebApiTest : public ::testing::Test {
 protected:
  WebApiTest() {
    pergolt_web_init(dir_.path().c_str());
    Open("example.img", ReadFile(kExample));
  }
  int Open(const char* name, const std::string& bytes) {
    WriteFile(dir_.File("upload"), bytes);
    return pergolt_web_open(name);
  }
  void Config(const std::string& text) { WriteFile(dir_.File("config.cfg"), text); }
  std::string Out() const { return ReadFile(dir_.File("stdout")); }
  std::string Err() const { return ReadFile(dir_.File("stderr")); }

  testsupport::TempDir dir_;
};

TEST_F(WebApiTest, SetKeyRewritesTheLinePergoltReadsAndAddsMissingOnes) {
  static const struct {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"", "TxDelay", "12", "TxDelay = 12\n"},
      {"InfoText = x", "TxDelay", "12", "InfoText = x\nTxDelay = 12\n"},
      // The first line of a key decides; later ones stay for check to name.
      {"a = 1\ntxdelay=5\nTxDelay = 7\n", "TxDelay", "12", "a = 1\nTxDelay = 12\nTxDelay = 7\n"},
      {"TxDelay = 5\r\nInfoText = x\r\n", "TxDelay", "", "TxDelay =\r\nInfoText = x\r\n"},
      // A commented-out key is no line of the key.
      {"// TxDelay = 5\n", "TxDelay", "9", "// TxDelay = 5\nTxDelay = 9\n"},
      // Bytes that would end the line never reach the file.
      {"", "InfoText", "a\nTxDelay = 1\r\x1A", "InfoText = a?TxDelay = 1??\n"},
      // Every other byte as it was typed.
      {"", "InfoText", "caf\xE9 \"x\" // y", "InfoText = caf\xE9 \"x\" // y\n"},
  };
  for (const auto& c : cases) {
    Config(c.before);
    WriteFile(dir_.File("value"), c.value);
    EXPECT_EQ(pergolt_web_set_key(c.key), 0) << c.before;
    EXPECT_EQ(ReadFile(dir_.File("config.cfg")), c.after)
        << testsupport::Escaped(c.before) << " with " << c.key;
  }
  Config("TxDelay = 5\n");
  EXPECT_EQ(pergolt_web_set_key("NoSuchKey"), 64);
  EXPECT_EQ(ReadFile(dir_.File("config.cfg")), "TxDelay = 5\n");
  EXPECT_NE(Err().find("NoSuchKey"), std::string::npos);
}

TEST_F(WebApiTest, CheckGivesTheCommandsDiagnosticsOnTheirLines) {
  Config("// hi\nTxDelay = 300\nDigipeaterCallsign = AB1CD-20\nFoo = 1\n");
  int status = pergolt_web_check();
  std::string json = Out();
  auto tool =
      testsupport::Run(testsupport::BinDir() + "/pergolt-tool", {"check", dir_.File("config.cfg")});
  EXPECT_EQ(status, tool.exit_status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(json.find("{\"line\": 2, \"severity\": \"warning\", \"message\": \"'300' is outside 0 "
                      "to 255: pergolt stores 44\", \"key\": \"TxDelay\", \"stored\": \"2c\", "
                      "\"image_bits\": \"00\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"line\": 4, \"severity\": \"warning\", \"message\": \"unknown key 'Foo'"),
            std::string::npos)
      << json;
  // Every diagnostic line of the command is in the JSON, and nothing else.
  std::size_t lines = 0, objects = 0;
  for (char c : tool.out) lines += c == '\n';
  for (std::size_t at = json.find("{\"line\""); at != std::string::npos;
       at = json.find("{\"line\"", at + 1)) {
    ++objects;
  }
  EXPECT_EQ(objects, lines) << tool.out << json;
  EXPECT_NE(json.find("{\"line\": 0, \"severity\": \"note\", \"message\": \"SysopPassword is "
                      "not set"),
            std::string::npos)
      << json;
}

TEST_F(WebApiTest, ApplyMakesPergoltsBytesAndLeavesTheOpenedImage) {
  std::string config = "TxDelay = 99\nBeacon1Text = </textarea>\nNorthPath = AB2CD-1,X\n";
  Config(config);
  EXPECT_EQ(pergolt_web_apply("example-configured.img"), 0) << Err();
  WriteFile(dir_.File("by-pergolt.img"), ReadFile(kExample));
  WriteFile(dir_.File("by-pergolt.cfg"), config);
  testsupport::RunOptions in_dir;
  in_dir.working_dir = dir_.path();
  auto run = testsupport::Run(testsupport::BinDir() + "/pergolt",
                              {"by-pergolt.img", "by-pergolt.cfg"}, in_dir);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(ReadFile(dir_.File("example-configured.img")), ReadFile(dir_.File("by-pergolt.img")));
  EXPECT_EQ(ReadFile(dir_.File("example.img")), ReadFile(kExample));

  EXPECT_EQ(pergolt_web_export("example-configured.img"), 0) << Err();
  EXPECT_NE(Out().find("\nTxDelay = 99\n"), std::string::npos) << Out();
  EXPECT_NE(Out().find("\nBeacon1Text = </textarea>\n"), std::string::npos) << Out();
}

// A load file opens as the image it holds and is saved as a load file of
// the same format: pergolt's bytes, in the records it had.
TEST_F(WebApiTest, OpensAndSavesLoadFilesInTheirOwnFormat) {
  testsupport::RunOptions in_dir;
  in_dir.working_dir = dir_.path();
  auto tool = [&](const std::vector<std::string>& args) {
    auto r = testsupport::Run(testsupport::ToolProgram(), args, in_dir);
    EXPECT_EQ(r.exit_status, 0) << r.err;
  };
  WriteFile(dir_.File("by-pergolt.img"), ReadFile(kExample));
  tool({"convert", "by-pergolt.img", "site.s19", "--base", "0x8000"});
  std::string opened = ReadFile(dir_.File("site.s19"));
  ASSERT_EQ(Open("site.s19", opened), 0) << Err();
  EXPECT_NE(Out().find("\n], \"format\": \"srec\", \"base\": 32768}\n"), std::string::npos)
      << Out();
  std::string config = "TxDelay = 99\nInfoText = from the page\n";
  Config(config);
  ASSERT_EQ(pergolt_web_apply("site-configured.s19"), 0) << Err();
  std::string saved = ReadFile(dir_.File("site-configured.s19"));
  EXPECT_EQ(saved.substr(0, 2), "S0");
  EXPECT_EQ(saved.size(), opened.size());
  WriteFile(dir_.File("by-pergolt.cfg"), config);
  auto run = testsupport::Run(testsupport::BinDir() + "/pergolt",
                              {"by-pergolt.img", "by-pergolt.cfg"}, in_dir);
  EXPECT_EQ(run.exit_status, 0);
  tool({"convert", "site-configured.s19", "saved.bin"});
  EXPECT_EQ(ReadFile(dir_.File("saved.bin")), ReadFile(dir_.File("by-pergolt.img")));
  EXPECT_EQ(ReadFile(dir_.File("site.s19")), opened);
}

TEST_F(WebApiTest, KeyLinesAreTheLinesPergoltReads) {
  Config("/* TxDelay = 1\n*/\nFoo = 2\ntxdelay = 3\nTxDelay = 4\n\nInfoText =\n");
  EXPECT_EQ(pergolt_web_key_lines(), 0);
  EXPECT_EQ(Out(), "{\n  \"TxDelay\": 4,\n  \"InfoText\": 7\n}\n");
}

TEST_F(WebApiTest, DiffMasksThePasswordUnlessAskedToReveal) {
  Config("SysopPassword = s3cret\n");
  EXPECT_EQ(pergolt_web_diff(0, 0), 1);
  EXPECT_EQ(Out().find("s3cret"), std::string::npos) << Out();
  EXPECT_NE(Out().find("SysopPassword: ******** -> ********"), std::string::npos) << Out();
  EXPECT_EQ(pergolt_web_diff(1, 1), 1);
  EXPECT_NE(Out().find("\"new\": \"s3cret\""), std::string::npos) << Out();
}

TEST_F(WebApiTest, ApplyStopsAsPergoltDoesOnAPathWithoutACallsign) {
  Config("NorthPath = ,,\n");
  EXPECT_EQ(pergolt_web_apply("out.img"), 3) << Err();
  EXPECT_EQ(ReadFile(dir_.File("out.img")), ReadFile(kExample));
  EXPECT_EQ(pergolt_web_diff(0, 0), 2);
}

TEST_F(WebApiTest, OnlyPlainNamesAreWritten) {
  Config("TxDelay = 1\n");
  for (const char* name : {"", ".", "..", "../x.img", "a/b.img", "a\\b.img", "example.img",
                           "config.cfg", "stdout", "upload", "value"}) {
    EXPECT_EQ(pergolt_web_apply(name), 64) << name;
    EXPECT_EQ(pergolt_web_export(name), 64) << name;
  }
  EXPECT_EQ(ReadFile(dir_.File("example.img")), ReadFile(kExample));
  EXPECT_FALSE(testsupport::FileExists(dir_.path() + "/../x.img"));
  EXPECT_EQ(pergolt_web_apply("-x.img"), 0) << Err();
}

TEST_F(WebApiTest, OpenShowsTheImageUnderItsOwnName) {
  EXPECT_EQ(Open("my.img", ReadFile(kExample)), 0);
  EXPECT_EQ(Out().rfind("{\"image\": \"my.img\", \"length\": 2048, \"fields\": [", 0), 0u) << Out();
  // The page masks the password itself, so it needs the value.
  EXPECT_EQ(Out().find("********"), std::string::npos) << Out();
  EXPECT_FALSE(testsupport::FileExists(dir_.File("example.img")));
  EXPECT_EQ(Open("notes.txt", "not an image"), 2);
  EXPECT_EQ(Err(),
            "pergolt-tool: error: notes.txt is not a TALVEN 1.9 image: bytes 59 to 66 do "
            "not hold \"TALVEN19\"\n");
  for (const char* name : {"config.cfg", "a/b", ""}) {
    EXPECT_EQ(Open(name, ReadFile(kExample)), 0) << name;
    EXPECT_NE(Out().find("\"image\": \"image.img\""), std::string::npos) << name;
  }
}

TEST_F(WebApiTest, FieldsListAll51Fields) {
  EXPECT_EQ(pergolt_web_fields(), 0);
  std::string fields = Out();
  std::size_t keys = 0;
  for (std::size_t at = fields.find("{\"key\""); at != std::string::npos;
       at = fields.find("{\"key\"", at + 1)) {
    ++keys;
  }
  EXPECT_EQ(keys, 51u);
  EXPECT_NE(fields.find("{\"key\": \"InfoText\", \"kind\": \"text\", \"limits\": \"up to 80 "
                        "characters\", \"secret\": false}"),
            std::string::npos);
  EXPECT_NE(fields.find("{\"key\": \"Beacon1Text\", \"kind\": \"text\", \"limits\": \"up to 70 "
                        "characters\", \"secret\": false}"),
            std::string::npos);
  // The page names the firmware, masks and shows empty values in the core's words.
  EXPECT_EQ(fields.rfind("{\"firmware\": \"TALVEN 1.9\", \"masked\": \"********\", \"empty\": "
                         "\"(empty)\", \"fields\": [",
                         0),
            0u);
  EXPECT_NE(fields.find("{\"key\": \"SysopPassword\", \"kind\": \"text\", \"limits\": \"up to 80 "
                        "characters\", \"secret\": true}"),
            std::string::npos);
  EXPECT_EQ(fields.find("\"secret\": true"), fields.rfind("\"secret\": true"));
}

}  // namespace
