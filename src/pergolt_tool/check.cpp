// check of one configuration, or of a base and its sites together.
#include <cstdio>

#include "pergolt_tool/commands.h"
#include "toolcore/check_report.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/network.h"
#include "toolcore/operations.h"
#include "toolcore/render.h"
#include "toolcore/site_table.h"

namespace pergolt_tool {
namespace {

// The sites of the table, or of the site files after the base.
bool ReadSites(const Args& args, std::vector<Site>& sites, std::vector<Finding>& findings) {
  // Without a table, files[0] is the base and must exist, which RunCheckCommand sees to. Only a
  // table that cannot be read gives false; ReadSiteFiles reports through findings instead.
  if (args.sites.empty()) {
    sites =
        ReadSiteFiles(std::vector<std::string>(args.files.begin() + 1, args.files.end()), findings);
    return true;
  }
  Configuration table;
  if (!ReadConfiguration(args.sites, table)) return false;
  ReadSiteTable(args.sites, table.bytes, sites, findings, args.reveal_secrets);
  return true;
}

// The base is optional with a table. Without one its label stays empty, and the JSON gives null
// for config.
int RunNetworkCheck(const Args& args) {
  NetworkFile base;
  if (!args.files.empty()) {
    Configuration base_config;
    if (!ReadConfiguration(args.files[0], base_config)) return kFailed;
    base = {args.files[0], base_config.bytes, 0, {}, {}};
  }
  std::vector<Finding> findings;
  std::vector<Site> sites;
  if (!ReadSites(args, sites, findings)) return kFailed;
  NetworkResult network = CheckNetwork(nullptr, base, sites, args.reveal_secrets);
  // Only notes are dropped, and the status below depends on errors and warnings alone, so quiet
  // output does not change the exit status.
  if (args.quiet) {
    std::erase_if(network.findings,
                  [](const Finding& f) { return IsUnsetTextNote(f.severity, f.line, f.field); });
  }
  findings.insert(findings.end(), network.findings.begin(), network.findings.end());
  int status = kClean;
  for (const Finding& f : findings) {
    if (!args.json) std::printf("%s\n", FindingText(f).c_str());
    if (f.severity == Severity::kError) status = kFailed;
    // A warning raises the status only from kClean, so an error followed by a warning still ends
    // as kFailed.
    if (f.severity == Severity::kWarning && status == kClean) status = kReported;
  }
  if (args.json) {
    // The temporary strings behind c_str() live until the end of this full expression, so they
    // outlast the printf call.
    std::printf("{\"config\": %s, \"findings\": %s, \"status\": %d}\n",
                base.label.empty() ? "null" : JsonString(base.label).c_str(),
                FindingsJson(findings, sites).c_str(), status);
  }
  return status;
}

}  // namespace

int RunCheckCommand(const Args& args) {
  const char* synopsis = FindCommand("check")->synopsis;
  if (args.files.empty() && args.sites.empty()) {
    Error(std::string("usage: pergolt-tool ") + synopsis);
    return kUsageError;
  }
  // With a table the sites come from its rows, so the one file allowed beside it is the base.
  if (!args.sites.empty() && args.files.size() > 1) {
    Error(std::string("check takes no site files with -t, only a base (usage: pergolt-tool ") +
          synopsis + ")");
    return kUsageError;
  }
  // A lone file is checked as one configuration; a table, or a base with site files, is checked as
  // a network.
  return args.files.size() == 1 && args.sites.empty()
             ? CheckConfigurationFile(args.files[0], args.json, args.reveal_secrets, args.quiet)
             : RunNetworkCheck(args);
}

}  // namespace pergolt_tool
