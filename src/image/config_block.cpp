#include "image/config_block.h"

ConfigBlock& TheConfigBlock() {
  static ConfigBlock block;
  return block;
}
