#include "platform/arguments.h"

namespace platform {

// Names are bytes here, and reach the system as they came.
void UseUtf8Arguments(int, char**) {}

}  // namespace platform
