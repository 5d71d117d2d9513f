// The configuration as pergolt takes it in: once, whole, before the image is
// locked, from whatever kind of file it is, and in the encodings editors
// save. Every run is a child with the default action for every signal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "pergolt/e2e_fixture.h"

namespace {

using namespace e2e;

class ConfigInputTest : public PergoltTest {
 protected:
  // pergolt under a time limit, so that a run that would wait forever ends
  // (status 124) instead of holding up the tests.
  testsupport::RunResult Limited(const std::vector<std::string>& args, int seconds) {
    std::vector<std::string> limited = {std::to_string(seconds), testsupport::PergoltProgram()};
    limited.insert(limited.end(), args.begin(), args.end());
    testsupport::RunOptions options;
    options.working_dir = dir_.path();
    return testsupport::Run("/usr/bin/timeout", limited, options);
  }
};

TEST_F(ConfigInputTest, Utf8MarkIsPassedOver) {
  WriteConfig(
      "\xEF\xBB\xBF"
      "DigipeaterCallsign = AB9ZZ-3\r\nTxDelay = 41\r\n" +
      kAllTexts);
  auto r = Pergolt({image_, config_});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner));
  EXPECT_EQ(GetField(after_, "DigipeaterCallsign"), "AB9ZZ \x66");
  EXPECT_EQ(GetField(after_, "TxDelay"), "\x29");
}

TEST_F(ConfigInputTest, Utf16IsRefused) {
  static const struct {
    const char* name;
    std::string mark;
  } cases[] = {{"little-endian", "\xFF\xFE"}, {"big-endian", "\xFE\xFF"}};
  for (const auto& c : cases) {
    std::string text = c.mark;
    for (char ch : "TxDelay = 41\r\n" + kAllTexts) {
      text += c.mark[0] == '\xFF' ? std::string{ch, '\0'} : std::string{'\0', ch};
    }
    WriteConfig(text);
    auto r = Pergolt({image_, config_});
    EXPECT_EQ(r.exit_status, 3) << c.name;
    EXPECT_EQ(Escaped(r.out),
              Escaped(kBanner + "\aError: File config.cfg is UTF-16: save it as plain text."))
        << c.name;
  }
}

TEST_F(ConfigInputTest, PipeAppliesEveryKey) {
  WriteConfig("DigipeaterCallsign = AB9ZZ-3\nTxDelay = 41\nBeacon3Text = last\n" + kAllTexts);
  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  const std::string command = "cat " + config_ + " | " + testsupport::PergoltProgram() + " " +
                              image_ + " " + Relative("/dev/stdin");
  auto r = testsupport::Run("/bin/sh", {"-c", command}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner));
  const std::string image = ReadFile(dir_.File(image_));
  EXPECT_EQ(GetField(image, "DigipeaterCallsign"), "AB9ZZ \x66");
  EXPECT_EQ(GetField(image, "TxDelay"), "\x29");
  EXPECT_EQ(GetField(image, "Beacon3Text").substr(0, 5), std::string("last\0", 5));
}

TEST_F(ConfigInputTest, EndlessInputEndsAtTheLimit) {
  auto r = Limited({image_, Relative("/dev/zero")}, 60);
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + "\aError: File " + Relative("/dev/zero") +
                                    " is larger than 64 MiB."));
  EXPECT_TRUE(ReadFile(dir_.File(image_)) == TestImage());
}

TEST_F(ConfigInputTest, ReadErrorAfterTheOpenIsAnError) {
  // Opens, and its first read fails: there is nothing at address 0.
  const std::string memory = Relative("/proc/self/mem");
  auto r = Pergolt({image_, memory});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + "\aError: Reading file " + memory + "."));
}

// Reading a FIFO waits for its writer, but with the image still free: another
// run on the image goes through meanwhile, and the waiting run then applies
// what the writer sent.
TEST_F(ConfigInputTest, FifoWithoutWriterHoldsNoLock) {
  const std::string fifo = dir_.File("fifo.cfg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  testsupport::RunResult waiting;
  std::thread first([&] { waiting = Limited({image_, "fifo.cfg"}, 60); });
  // Once the FIFO can be opened for writing without waiting, the run has it
  // open for reading.
  int writer = -1;
  for (int i = 0; i < 3000 && writer < 0; ++i) {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(writer, 0) << "the run never opened the FIFO";

  WriteConfig("Frack = 7\n" + kAllTexts);
  auto other = Limited({image_, config_}, 10);
  EXPECT_EQ(other.exit_status, 0) << "the other run waited for the image";

  const std::string sent = "TxDelay = 41\n" + kAllTexts;
  if (writer >= 0) {
    EXPECT_EQ(write(writer, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    close(writer);
  }
  first.join();
  EXPECT_EQ(waiting.exit_status, 0);
  EXPECT_EQ(Escaped(waiting.out), Escaped(kBanner));
  const std::string image = ReadFile(dir_.File(image_));
  EXPECT_EQ(GetField(image, "TxDelay"), "\x29");
  EXPECT_EQ(GetField(image, "Frack"), std::string("\x07\x00", 2));
}

TEST_F(ConfigInputTest, LostReaderOfTheMessagesEndsNothing) {
  WriteConfig("TxDelay = 41\n");  // five messages to write
  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  options.output_reader_gone = true;
  auto r = testsupport::Run(testsupport::PergoltProgram(), {image_, config_}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(GetField(ReadFile(dir_.File(image_)), "TxDelay"), "\x29");
}

// Too large to hold, a regular file is read by its name, to its end.
TEST_F(ConfigInputTest, LargeRegularFileIsReadWhole) {
  const std::string path = dir_.File(config_);
  WriteConfig(
      "\xEF\xBB\xBF"
      "Frack = 7\n" +
      kAllTexts);
  const off_t hole_end = (off_t{64} << 20) + 4096;
  ASSERT_EQ(truncate(path.c_str(), hole_end), 0);  // zero bytes: empty lines
  const std::string last = "\nTxDelay = 41\n";
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, last.data(), last.size()), static_cast<ssize_t>(last.size()));
  close(fd);
  auto r = Pergolt({image_, config_});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner));
  EXPECT_EQ(GetField(after_, "Frack"), std::string("\x07\x00", 2));
  EXPECT_EQ(GetField(after_, "TxDelay"), "\x29");

  // Refused as UTF-16 there too, before the image is touched.
  fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, "\xFF\xFE", 2), 2);
  close(fd);
  WriteImage(TestImage());
  r = Pergolt({image_, config_});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(Escaped(r.out),
            Escaped(kBanner + "\aError: File config.cfg is UTF-16: save it as plain text."));
}

}  // namespace
