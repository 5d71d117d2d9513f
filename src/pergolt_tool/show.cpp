// show: the fields of an image, as the core lists them.
#include "pergolt_tool/commands.h"
#include "toolcore/operations.h"

namespace pergolt_tool {

int RunShow(const Args& args) {
  return ShowImage(args.files[0], args.base, args.json, args.reveal_secrets);
}

}  // namespace pergolt_tool
