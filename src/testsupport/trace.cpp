#include "testsupport/trace.h"

#include <filesystem>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#define PERGOLT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PERGOLT_SANITIZED 1
#endif
#endif

namespace testsupport {

bool Sanitized() {
#ifdef PERGOLT_SANITIZED
  return true;
#else
  return false;
#endif
}

std::vector<std::string> StraceArgs(const std::string& trace_file,
                                    const std::vector<std::string>& options,
                                    const std::string& program,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-qq", "-o", trace_file};
  all.insert(all.end(), options.begin(), options.end());
  all.push_back("--");
  all.push_back(program);
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

std::vector<std::string> ScratchFiles(const std::string& folder) {
  std::vector<std::string> left;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".pergolt-", 0) == 0) left.push_back(name);
  }
  return left;
}

}  // namespace testsupport
