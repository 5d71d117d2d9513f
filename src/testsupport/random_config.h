// Configurations made up at random, for the tests that hold a command to its
// word on many files that no one wrote by hand.
#ifndef PERGOLT_TESTSUPPORT_RANDOM_CONFIG_H_
#define PERGOLT_TESTSUPPORT_RANDOM_CONFIG_H_

#include <functional>
#include <random>
#include <string>

namespace testsupport {

// What a made-up configuration gives keys of each kind, and what it puts
// between a key and its value.
struct ValueMakers {
  std::function<std::string()> callsign;  // for an alias too
  std::function<std::string()> path;
  std::function<std::string()> number;
  std::function<std::string()> text;
  std::function<std::string()> separator;  // none: " = "
};

// One "KEY<separator>VALUE" line for about two keys in three, in the order
// of the field table, chosen by `random`.
std::string RandomConfiguration(std::mt19937& random, const ValueMakers& make);

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_RANDOM_CONFIG_H_
