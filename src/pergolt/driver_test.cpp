// The failures of the run that real files cannot produce on demand: the
// image passes the signature check and then cannot be read, or the
// configuration opens and then cannot be read.
#include "pergolt/driver.h"

#include <gtest/gtest.h>

#include <string>

#include "image/config_block.h"
#include "messages/message_style.h"
#include "platform/file.h"
#include "testsupport/fault.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(DriverTest, ReadsThatFailAfterTheOpen) {
  // The configuration is read first, in one read, before the image is
  // opened; the signature check reads once; the load's read is the third.
  static const struct {
    int failing_read;
    int result;
    const char* out;
  } cases[] = {
      {1, pergolt::kMergeFailed, "\aError: Reading file c.cfg."},
      {3, pergolt::kImageNotRead, "\aError: Reading file image.bin."},
  };
  testsupport::TempDir dir;
  std::string image(1300, 'x');
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  testsupport::WriteFile(dir.File("image.bin"), image);
  testsupport::WriteFile(dir.File("c.cfg"), "TxDelay = 1\n");
  testsupport::InFolder in_dir(dir.path());
  ASSERT_TRUE(in_dir.entered());

  for (const auto& c : cases) {
    messages::MessageStyle style = messages::ConsoleStyle();
    style.out = testsupport::OpenScratchStream(dir);
    ASSERT_NE(style.out, nullptr);
    int result;
    {
      testsupport::Fault fail_one_read(platform::Op::kRead, c.failing_read);
      result = pergolt::RunSteps("image.bin", "c.cfg", style);
    }
    std::string out = testsupport::ReadBackAndClose(style.out);

    EXPECT_EQ(result, c.result) << "read " << c.failing_read;
    EXPECT_EQ(out, c.out) << "read " << c.failing_read;
    EXPECT_TRUE(testsupport::ReadFile(dir.File("image.bin")) == image);
  }
}

}  // namespace
