// The one failure of the run that real files cannot produce on demand: the
// image passes the signature check and then cannot be read.
#include "pergolt/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "image/config_block.h"
#include "messages/message_style.h"
#include "platform/file.h"
#include "testsupport/temp_dir.h"

namespace {

int g_reads = 0;
// The signature check reads once; the load's read is the second.
bool FailSecondRead(platform::Op op) { return op == platform::Op::kRead && ++g_reads == 2; }

TEST(DriverTest, ImageThatCannotBeReadAfterTheCheck) {
  testsupport::TempDir dir;
  std::string image(1300, 'x');
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  testsupport::WriteFile(dir.File("image.bin"), image);
  testsupport::WriteFile(dir.File("c.cfg"), "TxDelay = 1\n");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);

  g_reads = 0;
  platform::SetFaultHook(&FailSecondRead);
  messages::MessageStyle style = messages::ConsoleStyle();
  style.out = std::tmpfile();
  ASSERT_NE(style.out, nullptr);
  int result = pergolt::RunSteps("image.bin", "c.cfg", style);
  std::string out = testsupport::ReadBackAndClose(style.out);
  platform::SetFaultHook(nullptr);

  EXPECT_EQ(result, pergolt::kImageNotRead);
  EXPECT_EQ(out, "\aError: Reading file image.bin.");
  EXPECT_TRUE(testsupport::ReadFile(dir.File("image.bin")) == image);
  ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
