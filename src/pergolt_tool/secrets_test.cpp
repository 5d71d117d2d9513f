// The sysop password reaches no message and no JSON of any command unless
// --reveal-secrets asks for it: not quoted, not cut, not as the bytes that
// pergolt stores, and not in what a refused value or cell is read as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pergolt_tool/network_fixture.h"
#include "testsupport/image_bytes.h"

namespace network_test {
namespace {

const std::string kSecret = "TOPSECRET";

// Where the password shows, whole or in part, as text or as hex digits.
std::string Leak(const std::string& text) {
  for (const char* piece : {"TOPSEC", "OPSECRET", "544f5053", "544F5053", "4f50534543"}) {
    if (text.find(piece) != std::string::npos) return piece;
  }
  return {};
}

class SecretsTest : public NetworkTest {};

TEST_F(SecretsTest, NoCommandShowsThePassword) {
  std::string image = ExampleImage();
  testsupport::SetField(image, "SysopPassword", kSecret + std::string(1, '\0'));
  Write("secret.img", image);
  Write("plain.img", ExampleImage());
  // Every way a configuration line can hold the password that check,
  // diff and apply have something to say about.
  const std::vector<std::string> configs = {
      "SysopPassword = " + kSecret + "\n",
      "SysopPassword = " + kSecret + " // a comment\n",
      "SysopPassword =  " + kSecret + "\n",
      "SysopPassword = " + kSecret + kSecret + kSecret + kSecret + kSecret + kSecret + kSecret +
          kSecret + kSecret + kSecret + "\n",
      "SysopPassword = \"" + kSecret + "\"\n",
      "SysopPassword = /* " + kSecret + "\n*/\n",
      "SysopPassword = " + std::string(240, 'x') + kSecret + " = " + kSecret + "\n",
      "SysopPassword = " + kSecret + std::string(1, '\0') + kSecret + "\n",
      "SysopPassword" + kSecret + "\n",
      "sysoppassword\t" + kSecret + "\nSysopPassword = " + kSecret + "\n",
  };
  std::vector<std::vector<std::string>> runs = {
      {"show", "secret.img"},
      {"show", "--json", "secret.img"},
      {"export", "secret.img", "-o", "exported.cfg"},
      {"check", "exported.cfg"},
      {"check", "--json", "exported.cfg"},
      {"diff", "plain.img", "exported.cfg"},
      {"diff", "plain.img", "secret.img"},
      {"diff", "--json", "plain.img", "secret.img"},
      {"table", "plain.img", "secret.img"},
      {"table", "--json", "--all", "plain.img", "secret.img"},
      {"table", "--csv", "--all", "plain.img", "secret.img"},
      {"get", "secret.img", "SysopPassword"},
      {"get", "--json", "secret.img", "SysopPassword"},
      {"convert", "secret.img", "secret.hex"},
      {"show", "secret.hex"},
      {"sheet", "secret.img"},
      {"sheet", "--json", "secret.img"},
      {"sheet", "--csv", "secret.img"},
      {"verify", "plain.img", "secret.img"},
      {"verify", "--json", "plain.img", "secret.img"},
      {"verify", "secret.img", "plain.img", "secret.img"},
  };
  std::vector<std::string> sites = {"check", "base.cfg"};
  std::vector<std::string> build = {"build", "plain.img", "base.cfg"};
  Write("base.cfg", "SysopPassword = " + kSecret + "\n");
  for (std::size_t i = 0; i < configs.size(); ++i) {
    std::string name = "c" + std::to_string(i) + ".cfg";
    Write(name, "DigipeaterCallsign = AB1CD-" + std::to_string(i) + "\n" + configs[i]);
    Write("apply" + std::to_string(i) + ".img", ExampleImage());
    runs.push_back({"check", name});
    runs.push_back({"check", "--json", name});
    runs.push_back({"diff", "plain.img", name});
    runs.push_back({"diff", "--json", "plain.img", name});
    runs.push_back({"apply", "apply" + std::to_string(i) + ".img", name});
    sites.push_back(name);
    build.push_back(name);
  }
  runs.push_back(sites);
  sites.push_back("--json");
  runs.push_back(sites);
  build.insert(build.end(), {"-o", "out", "-n"});
  runs.push_back(build);
  build.push_back("--json");
  runs.push_back(build);
  // A table's cells of every kind that build refuses.
  Write("sites.csv",
        "Site,DigipeaterCallsign,SysopPassword\n"
        "a,AB1CD-1," +
            kSecret +
            " // x\n"
            "b,AB1CD-2, " +
            kSecret +
            "\n"
            "c,AB1CD-3," +
            std::string(80, 'x') + kSecret +
            "\n"
            "d,AB1CD-4,\"" +
            kSecret +
            "\nx\"\n"
            "e,AB1CD-5," +
            kSecret +
            "\x1a\n"
            "f,AB1CD-6,\"/* " +
            kSecret +
            "\"\n"
            "g,AB1CD-7,\"" +
            kSecret + "\"\"\"\n");
  for (const char* json : {"--dry-run", "--json"}) {
    runs.push_back({"build", "plain.img", "base.cfg", "-t", "sites.csv", "-o", "out", json});
    runs.push_back({"build", "plain.img", "-t", "sites.csv", "-o", "out", json, "-k"});
  }
  runs.push_back({"check", "base.cfg", "-t", "sites.csv"});
  runs.push_back({"check", "--json", "base.cfg", "-t", "sites.csv"});
  for (const std::string& value :
       {kSecret + "2", kSecret + " // x", " " + kSecret, std::string(80, 'x') + kSecret,
        kSecret + "\n", "/* " + kSecret}) {
    Write("set.img", ExampleImage());
    runs.push_back({"set", "set.img", "SysopPassword=" + value});
  }
  // The password typed without its "=", as a configuration line may have it.
  for (const std::string& word : {"SysopPassword " + kSecret, "sysoppassword:" + kSecret,
                                  "SysopPassword " + kSecret + "=x"}) {
    runs.push_back({"set", "set.img", word});
  }
  for (const auto& args : runs) {
    // A command that changes an image runs on a fresh one each time.
    if (args[0] == "set") Write("set.img", ExampleImage());
    auto r = Tool(args);
    std::string line;
    for (const std::string& arg : args) line += " " + arg;
    std::string shown = testsupport::Escaped(line);
    EXPECT_EQ(Leak(r.err), "") << shown << "\n" << r.err;
    EXPECT_EQ(Leak(r.out), "") << shown << "\n" << r.out;
  }
  // The files that hold it by design do hold it.
  EXPECT_NE(Read("exported.cfg").find("SysopPassword = " + kSecret), std::string::npos);
  // And --reveal-secrets shows it.
  EXPECT_NE(Tool({"show", "--reveal-secrets", "secret.hex"}).out.find(kSecret), std::string::npos);
  EXPECT_NE(Tool({"check", "--reveal-secrets", "c1.cfg"}).out.find(kSecret), std::string::npos);
  EXPECT_NE(Tool({"check", "--reveal-secrets", "base.cfg", "-t", "sites.csv"}).out.find(kSecret),
            std::string::npos);
  EXPECT_NE(
      Tool({"set", "--reveal-secrets", "set.img", "SysopPassword " + kSecret}).err.find(kSecret),
      std::string::npos);
}

}  // namespace
}  // namespace network_test
