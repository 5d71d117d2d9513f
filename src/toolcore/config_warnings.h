// check's warnings on a configuration that apply or diff is about to run:
// an unknown key and the key nearest to it, a value that pergolt stores as
// something else, a line that a comment swallows. The run itself cannot
// tell them, since pergolt passes over them without a word.
#ifndef PERGOLT_TOOLCORE_CONFIG_WARNINGS_H_
#define PERGOLT_TOOLCORE_CONFIG_WARNINGS_H_

#include <string>

#include "toolcore/inputs.h"

namespace pergolt_tool {

struct ConfigurationVerdict {
  bool warnings = false;
  bool errors = false;
};

// Tells check's warnings on `config` on the error stream, in file order,
// as "NAME:LINE: message"; its errors too when `tell_errors` (a run that
// does not happen cannot tell them). Notes are left to check. A secret is
// masked unless `reveal_secrets`.
ConfigurationVerdict TellConfigurationWarnings(const Configuration& config, bool reveal_secrets,
                                               bool tell_errors);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CONFIG_WARNINGS_H_
