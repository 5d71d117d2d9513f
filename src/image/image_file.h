// Moves the parameter block between the image file and memory. Each call
// opens the file by name, makes its one transfer and closes it; nothing of
// the image outside bytes 59 to 1220 is read or written.
#ifndef PERGOLT_IMAGE_IMAGE_FILE_H_
#define PERGOLT_IMAGE_IMAGE_FILE_H_

#include "image/config_block.h"

// 0 when bytes 59 to 66 hold the signature; -1 when the image cannot be
// opened for reading; 1 otherwise (a short image included).
int CheckImageSignature(const char* name);

// 0 when the block was read; an image that ends inside the block fills its
// front and leaves the rest zero. -1 when the image cannot be opened (block
// untouched), or the seek or a read fails.
int LoadConfigBlock(const char* name, ConfigBlock& block);
int LoadConfigBlock(const char* name);

// 0 when all 1162 bytes reached the image at byte 59, lengthening a shorter
// image to 1221 bytes. -1 when it cannot be opened for update, or any step of
// the write fails; the image is then put back as it was wherever the system
// lets us.
int StoreConfigBlock(const char* name, const ConfigBlock& block);
int StoreConfigBlock(const char* name);

#endif  // PERGOLT_IMAGE_IMAGE_FILE_H_
