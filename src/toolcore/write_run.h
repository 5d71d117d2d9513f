// The run of every command that writes into an image (apply, set): pergolt's
// steps through the image's storage, a binary image or a load file, with
// the one backup step, under the run's lock, and one report of what
// happened in this program's words.
#ifndef PERGOLT_TOOLCORE_WRITE_RUN_H_
#define PERGOLT_TOOLCORE_WRITE_RUN_H_

#include <string>

#include "image/config_block.h"
#include "textconfig/source.h"

namespace pergolt_tool {

struct WriteRun {
  const std::string& image;
  const std::string& base;  // --base as given, for a load file
  bool backup;              // --backup: IMAGE.bak, the image as the run found it
  const textconfig::Source& config;
  // How notes name the configuration's lines ("c.cfg", "standard input");
  // empty for values of the command line, which have no lines to name.
  std::string config_label;
  // Notes of text keys the configuration leaves to the image.
  bool notes;
};

// pergolt's results (driver.h), or kCannotCreate when the backup cannot be
// made, kImageBusy when other runs kept replacing a load file, kScratchLeft
// when all went well but a scratch file could not be removed. `before`, when
// given, receives the block as loaded; the merged block is left in
// image::TheConfigBlock().
int RunWrite(const WriteRun& run, image::ConfigBlock* before = nullptr);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_WRITE_RUN_H_
