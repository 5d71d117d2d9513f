// The files that sheet and verify read: an image or a read-back whole, and
// the images that a folder stands for.
#ifndef PERGOLT_TOOLCORE_CHIP_FILES_H_
#define PERGOLT_TOOLCORE_CHIP_FILES_H_

#include <functional>
#include <string>
#include <vector>

#include "image/config_block.h"

namespace pergolt_tool {

// A chip's image or a read-back: the whole file, of any format, read once
// under its lock as the other commands read images; a load file's bytes
// from its base, its holes as 0xFF.
struct ChipImage {
  std::string name;
  const std::string* folder = nullptr;  // the folder it was found in, if any
  std::string bytes;
  image::ConfigBlock block;  // a short image's as the load reads it, the rest zero
  bool must_be_image = false;
};

// A file read so, image or not (a blank chip read back holds no
// signature); false after an error message.
bool ReadChipBytes(const std::string& name, const std::string& base, ChipImage& image);

// Hands `take` each image that `names` stand for, in order: a folder stands
// for the images in it, in the order of their names, and its other files
// are passed over. False after an error message: an image cannot be read,
// a folder cannot be read or holds no image, or `take` said false.
bool ForEachImage(const std::vector<std::string>& names, const std::string& base,
                  const std::function<bool(const ChipImage&)>& take);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHIP_FILES_H_
