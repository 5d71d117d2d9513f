// apply on an EPROM load file (Intel HEX, S-records). pergolt writes the
// block into a binary image in place; a load file is text whose records
// change length with nothing, so it is read whole under the image's lock,
// merged in memory with pergolt's merge, and written anew: a new file beside
// its name, renamed over it, in which only the records that hold changed
// bytes of the block differ.
#ifndef PERGOLT_PERGOLT_TOOL_APPLY_LOAD_FILE_H_
#define PERGOLT_PERGOLT_TOOL_APPLY_LOAD_FILE_H_

#include <string>

#include "image/image_file.h"
#include "merge/merge.h"
#include "pergolt_tool/cli.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/load_image.h"

namespace pergolt_tool {

// A load file held open and locked from the read to the write of one run.
class LockedLoadFile {
 public:
  // Reads, checks and loads the block into `block`; pergolt's result:
  // kSuccess, kSignatureMismatch (not opened, or no signature: no message),
  // or kImageNotRead after an error message. `base` is --base as given.
  int Open(const std::string& name, const std::string& base, image::ConfigBlock& block);
  // The file's bytes as read.
  const std::string& text() const { return loaded_.text; }
  // Writes the file anew with `block`: a new file beside the name, renamed
  // over it. False, with nothing written, when that fails or the name no
  // longer leads to the file that was read. Changes nothing when no record
  // changes.
  bool Store(const image::ConfigBlock& block);

 private:
  std::string name_;
  image::ImageFile file_;
  LoadedImage loaded_;
};

// True when apply takes NAME as a load file: all of it parses as one, or it
// begins as one does and holds no signature where a binary image has it
// (so that its fault is told by line).
bool TakenAsLoadFile(const std::string& name);

// The run of pergolt's steps on a load file, with the configuration read
// already; pergolt's results (kSuccess, kSignatureMismatch, kImageNotRead,
// kMergeFailed, kImageNotWritten), or kCannotCreate when --backup cannot
// make its copy. The merge tells `observer` of every key, and leaves the
// block in image::TheConfigBlock(). Nothing is written unless the whole run
// succeeds.
int ApplyToLoadFile(const Args& args, const Configuration& config, merge::MergeObserver& observer);

}  // namespace pergolt_tool

#endif  // PERGOLT_PERGOLT_TOOL_APPLY_LOAD_FILE_H_
