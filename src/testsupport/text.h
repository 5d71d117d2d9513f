// Texts as the tests take them apart to compare two versions.
#ifndef PERGOLT_TESTSUPPORT_TEXT_H_
#define PERGOLT_TESTSUPPORT_TEXT_H_

#include <string>
#include <vector>

namespace testsupport {

// The lines of `text`, each with its line end; the last one without where
// the text ends without one.
std::vector<std::string> Lines(const std::string& text);

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_TEXT_H_
