// check of one configuration, or of a base and its sites together.
#include <cstdio>

#include "pergolt_tool/commands.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/network.h"
#include "pergolt_tool/render.h"

namespace pergolt_tool {
namespace {

// Returns 2 for an error or an unreadable file, 1 for warnings alone, otherwise 0. An unreadable
// base ends the run, since there is nothing to lay the sites over; an unreadable site is skipped,
// so the others are still compared.
int RunNetworkCheck(const Args& args) {
  Configuration base_config;
  if (!ReadConfiguration(args.files[0], base_config)) return 2;
  NetworkFile base{args.files[0], base_config.bytes, 0, {}};
  std::vector<Site> sites;
  bool unreadable = false;
  for (std::size_t i = 1; i < args.files.size(); ++i) {
    Configuration config;
    if (!ReadConfiguration(args.files[i], config)) {
      unreadable = true;
      continue;
    }
    sites.push_back({SiteNameOf(args.files[i]), {args.files[i], config.bytes, 0, {}}});
  }
  // The null master means that no image is given, so values that neither the base nor a site sets
  // stay unknown.
  NetworkResult network = CheckNetwork(nullptr, base, sites, args.reveal_secrets);
  if (args.quiet) {
    std::erase_if(network.findings,
                  [](const Finding& f) { return IsUnsetTextNote(f.severity, f.line, f.field); });
  }
  int status = unreadable ? 2 : 0;
  for (const Finding& f : network.findings) {
    if (!args.json) std::printf("%s\n", FindingText(f).c_str());
    if (f.severity == Severity::kError) status = 2;
    // A warning lifts 0 to 1 but never lowers 2, so the order of the findings does not matter.
    if (f.severity == Severity::kWarning && status == 0) status = 1;
  }
  if (args.json) {
    std::printf("{\"config\": %s, \"findings\": %s, \"status\": %d}\n",
                JsonString(args.files[0]).c_str(), FindingsJson(network.findings, sites).c_str(),
                status);
  }
  return status;
}

}  // namespace

int RunCheckCommand(const Args& args) {
  return args.files.size() == 1 ? RunCheck(args) : RunNetworkCheck(args);
}

}  // namespace pergolt_tool
