/*
 * Keeps the run's single block in a function-local static, zero-filled on first use.
 */
#include "image/config_block.h"

namespace image {

ConfigBlock& TheConfigBlock() {
  static ConfigBlock block;
  return block;
}

}  // namespace image
