#include "toolcore/output.h"

namespace pergolt_tool {

std::string WithSystemLineEnds(const std::string& text) { return text; }

}  // namespace pergolt_tool
