// The one failure of the run that real files cannot produce on demand: the
// image passes the signature check and then cannot be read.
#include "pergolt/driver.h"

#include <gtest/gtest.h>

#include <string>

#include "image/config_block.h"
#include "messages/message_style.h"
#include "platform/file.h"
#include "testsupport/fault.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(DriverTest, ImageThatCannotBeReadAfterTheCheck) {
  testsupport::TempDir dir;
  std::string image(1300, 'x');
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  testsupport::WriteFile(dir.File("image.bin"), image);
  testsupport::WriteFile(dir.File("c.cfg"), "TxDelay = 1\n");
  testsupport::InFolder in_dir(dir.path());
  ASSERT_TRUE(in_dir.entered());

  messages::MessageStyle style = messages::ConsoleStyle();
  style.out = std::tmpfile();
  ASSERT_NE(style.out, nullptr);
  int result;
  {
    // The signature check reads once; the load's read is the second.
    testsupport::Fault fail_second_read(platform::Op::kRead, 2);
    result = pergolt::RunSteps("image.bin", "c.cfg", style);
  }
  std::string out = testsupport::ReadBackAndClose(style.out);

  EXPECT_EQ(result, pergolt::kImageNotRead);
  EXPECT_EQ(out, "\aError: Reading file image.bin.");
  EXPECT_TRUE(testsupport::ReadFile(dir.File("image.bin")) == image);
}

}  // namespace
