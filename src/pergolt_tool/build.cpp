// One image a site from a master image, a base and the sites' files or a
// table: every site computed and checked in memory before any is written.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "pergolt_tool/commands.h"
#include "platform/output_file.h"
#include "store/memory_image.h"
#include "store/new_image.h"
#include "toolcore/inputs.h"
#include "toolcore/network.h"
#include "toolcore/render.h"
#include "toolcore/site_table.h"

namespace pergolt_tool {
namespace {

// ReadPlan fills all three from one ReadImage call, so they describe the same file. The block is
// what each site's block is compared with; the bytes and the records are what WriteImages builds
// the new image from.
struct Master {
  image::ConfigBlock block;
  std::string bytes;
  LoadedImage file;  // with a load file's records
};

// The outputs run parallel to the sites: outputs[i] is the path of sites[i], and both printers and
// WriteImages index them together. The findings gathered while planning go ahead of those of
// CheckNetwork when RunBuild joins the two lists.
struct Plan {
  Master master;
  loadfile::Format format = loadfile::Format::kBinary;  // of the images written
  NetworkFile base;
  std::vector<Site> sites;
  std::vector<std::string> inputs;  // never to be written over
  std::vector<Finding> findings;    // before the network's own
  std::vector<std::string> outputs;
};

void SiteError(Plan& plan, std::size_t site, const std::string& message) {
  plan.findings.push_back({plan.sites[site].file.label,
                           plan.sites[site].file.row_line,
                           Severity::kError,
                           message,
                           site,
                           nullptr,
                           {}});
}

bool ReadSites(const Args& args, Plan& plan) {
  if (!args.sites.empty()) {
    Configuration table;
    if (!ReadConfiguration(args.sites, table)) return false;
    plan.inputs.push_back(args.sites);
    ReadSiteTable(args.sites, table.bytes, plan.sites, plan.findings);
    return true;
  }
  std::vector<std::string> paths(args.files.begin() + 2, args.files.end());
  plan.sites = ReadSiteFiles(paths, plan.findings);
  plan.inputs.insert(plan.inputs.end(), paths.begin(), paths.end());
  return true;
}

// The inputs by their length: a file that an output name reaches, through
// a link or a hard link, has the length of the input it is. Sorting first
// keeps a network of a thousand sites from a million comparisons.
std::multimap<std::uintmax_t, const std::string*> InputsByLength(const Plan& plan) {
  // The values point into plan.inputs, so that vector must not grow while the map is in use.
  // CheckOutputs adds only to the outputs and the findings.
  std::multimap<std::uintmax_t, const std::string*> inputs;
  for (const std::string& input : plan.inputs) {
    std::error_code error;
    std::uintmax_t length = std::filesystem::file_size(input, error);
    // An input whose length cannot be read is left out, and no output is then compared with it.
    if (!error) inputs.emplace(length, &input);
  }
  return inputs;
}

bool IsAnInput(const std::string& out,
               const std::multimap<std::uintmax_t, const std::string*>& inputs) {
  std::error_code error;
  std::uintmax_t length = std::filesystem::file_size(out, error);
  if (error) return false;  // nothing there, or nothing with a length
  // Only inputs of the same length reach SameFile: if three of a thousand inputs are as long as
  // the file at the output's name, at most three comparisons are made.
  auto [first, last] = inputs.equal_range(length);
  for (auto it = first; it != last; ++it) {
    if (platform::SameFile(out.c_str(), it->second->c_str())) return true;
  }
  return false;
}

// Outputs that must not be written: an input, or a file that is there
// already without --force.
void CheckOutputs(const Args& args, Plan& plan) {
  auto inputs = InputsByLength(plan);
  for (std::size_t i = 0; i < plan.sites.size(); ++i) {
    std::string out =
        args.output + "/" + plan.sites[i].name + ImageExtension(plan.format, plan.master.file);
    // Added before any check can skip the rest of the loop, so that outputs[i] exists even for a
    // site with a bad name, which the printers still show.
    plan.outputs.push_back(out);
    // CheckNames has reported this site already, and a path made from a bad name is not looked up
    // on the disk.
    if (!BadSiteName(plan.sites[i].name).empty()) continue;
    // The order matters: an input and a folder are refused whether or not --force is given, and
    // only the last test, for a file that is simply there, gives way to it.
    if (IsAnInput(out, inputs)) {
      SiteError(plan, i, out + " is one of the inputs; it is never written");
    } else if (platform::KindOf(out.c_str()) == platform::EntryKind::kDirectory) {
      SiteError(plan, i, out + " is a folder");
    } else if (platform::EntryExists(out.c_str()) && !args.force) {
      SiteError(plan, i, out + " exists already; --force replaces it");
    }
  }
}

std::string KeyList(const std::vector<const image::Field*>& keys) {
  if (keys.empty()) return "(none)";
  std::string text;
  for (const image::Field* f : keys) text += (text.empty() ? "" : " ") + std::string(f->key);
  return text;
}

std::string JsonKeys(const std::vector<const image::Field*>& keys) {
  std::string text = "[";
  for (const image::Field* f : keys) {
    // A length above 1 means that a key already follows the opening bracket. The first key gives
    // ["A", the next one adds , "B", and an empty list comes out as [].
    text += (text.size() > 1 ? ", \"" : "\"") + std::string(f->key) + "\"";
  }
  return text + "]";
}

// Both vectors are indexed as plan.sites is. A site can be neither failed nor written: in a dry
// run, when another site's fault held everything back, or when its own write went wrong.
struct Outcome {
  std::vector<bool> failed;
  std::vector<bool> written;
  std::vector<Finding> findings;
};

// Notes (a text key that a site leaves to the base, say) are many in a
// network and never stop it: counted here, listed by check and --json.
void PrintText(const Args& args, const Plan& plan, const NetworkResult& network,
               const Outcome& outcome) {
  std::size_t notes = 0;
  for (const Finding& f : outcome.findings) {
    if (f.severity == Severity::kNote) {
      ++notes;
      continue;
    }
    std::fprintf(stderr, "%s\n", FindingText(f).c_str());
  }
  for (std::size_t i = 0; i < plan.sites.size(); ++i) {
    const char* state = outcome.written[i]  ? ""
                        : outcome.failed[i] ? " (not built)"
                                            : " (not written)";
    std::printf("%s: %s%s\n", Unquoted(plan.sites[i].name).c_str(),
                Unquoted(plan.outputs[i]).c_str(), state);
    if (outcome.failed[i]) continue;
    const image::ConfigBlock& block = network.sites[i].block;
    std::printf("  from the master: %s\n",
                KeyList(KeysThatDiffer(plan.master.block, block)).c_str());
    std::printf("  from the base: %s\n",
                KeyList(KeysThatDiffer(network.base.block, block)).c_str());
  }
  if (notes > 0) {
    // The check that finds what build found, of a table too.
    const char* check = !args.sites.empty() && plan.base.label.empty() ? "check -t SITES.csv"
                        : !args.sites.empty()                          ? "check BASE -t SITES.csv"
                                                                       : "check BASE SITE...";
    std::printf("%zu note%s; 'pergolt-tool %s' lists them\n", notes, notes == 1 ? "" : "s", check);
  }
}

void PrintJson(const Args& args, const Plan& plan, const NetworkResult& network,
               const Outcome& outcome) {
  std::printf("{\"master\": %s, \"base\": %s, \"output\": %s, \"dry_run\": %s, \"sites\": [",
              JsonString(args.files[0]).c_str(),
              plan.base.label.empty() ? "null" : JsonString(plan.base.label).c_str(),
              JsonString(args.output).c_str(), args.dry_run ? "true" : "false");
  for (std::size_t i = 0; i < plan.sites.size(); ++i) {
    std::string from_master = "null", from_base = "null";
    if (!outcome.failed[i]) {
      from_master = JsonKeys(KeysThatDiffer(plan.master.block, network.sites[i].block));
      from_base = JsonKeys(KeysThatDiffer(network.base.block, network.sites[i].block));
    }
    std::printf(
        "%s\n  {\"site\": %s, \"file\": %s, \"image\": %s, \"built\": %s, \"written\": %s, "
        "\"from_master\": %s, \"from_base\": %s}",
        i == 0 ? "" : ",", JsonString(Clipped(plan.sites[i].name)).c_str(),
        JsonString(plan.sites[i].file.label).c_str(), JsonString(Clipped(plan.outputs[i])).c_str(),
        outcome.failed[i] ? "false" : "true", outcome.written[i] ? "true" : "false",
        from_master.c_str(), from_base.c_str());
  }
  std::printf("\n], \"findings\": %s", FindingsJson(outcome.findings, plan.sites).c_str());
  std::printf("}\n");
}

// Writes the images in batches: every file of a batch is written before the
// first is made durable, so that the system commits their data together
// instead of once a file, while few files are open at a time.
constexpr std::size_t kImagesABatch = 32;

void WriteImages(const Plan& plan, const std::vector<store::MemoryImage>& images,
                 const NetworkResult& network, bool replace, Outcome& outcome, int& status) {
  struct Pending {
    explicit Pending(std::size_t i, const std::string& name) : site(i), file(name) {}
    std::size_t site;
    store::NewImage file;
  };
  std::vector<std::unique_ptr<Pending>> batch;
  auto commit = [&] {
    for (auto& p : batch) {
      platform::Status status_of_file = p->file.Commit(replace);
      WarnScratchLeft(p->file.scratch_left());
      if (*p->file.scratch_left() != '\0' && status == kClean) status = kScratchLeft;
      outcome.written[p->site] = status_of_file.ok();
      if (status_of_file.ok()) continue;
      Error(WithReason("cannot write " + plan.outputs[p->site], status_of_file));
      status = kCannotCreate;
    }
    batch.clear();
  };
  for (std::size_t i = 0; i < plan.sites.size(); ++i) {
    if (outcome.failed[i]) continue;
    const image::ConfigBlock& block = network.sites[i].block;
    std::string bytes = ImageWithBlock(plan.format, plan.master.file, images[i].Bytes(), block);
    batch.push_back(std::make_unique<Pending>(i, plan.outputs[i]));
    (void)batch.back()->file.Write(bytes);
    if (batch.size() == kImagesABatch) commit();
  }
  commit();
}

// Each site's image as two pergolt runs leave a copy of the master, the
// base's and then the site's: the same steps, on the master's bytes in
// memory, so that nothing is written before every site is made and checked.
NetworkResult MakeSites(const Plan& plan, std::vector<store::MemoryImage>& images) {
  NetworkResult network;
  store::MemoryImage base_image(plan.master.bytes);
  network.base = RunFile(base_image, plan.base.bytes);
  images.reserve(plan.sites.size());
  for (const Site& site : plan.sites) {
    images.emplace_back(plan.master.bytes);
    Merged base = RunFile(images.back(), plan.base.bytes);
    Merged merged = RunFile(images.back(), site.file.bytes);
    merged.stopped = merged.stopped || base.stopped;
    network.sites.push_back(merged);
  }
  CheckMerged(&plan.master.block, plan.base, plan.sites, false, network);
  return network;
}

// With a table there may be the master and one base at most, and without one there must be a
// master, a base and at least one site. A wrong --format is reported ahead of these, and the value
// parsed here is dropped, as ReadPlan parses it again.
bool UsageIsRight(const Args& args) {
  bool table = !args.sites.empty();
  const char* problem = args.output.empty() ? "needs -o DIR"
                        : table && args.files.size() > 2
                            ? "takes no site files with -t, only a base"
                        : !table && args.files.size() < 3 ? "needs a base and a site file"
                                                          : nullptr;
  loadfile::Format format;
  if (!args.format.empty() && !loadfile::FormatFromName(args.format, format)) {
    Error("--format takes bin, ihex or srec, not '" + args.format + "'");
    return false;
  }
  if (problem == nullptr) return true;
  Error(std::string("build ") + problem +
        " (usage: pergolt-tool build MASTER BASE SITE... -o DIR, or build MASTER [BASE] -t "
        "SITES.csv -o DIR)");
  return false;
}

bool ReadPlan(const Args& args, Plan& plan) {
  std::int64_t length = 0;
  if (!ReadImage(args.files[0], plan.master.block, &length, args.base, nullptr, &plan.master.bytes,
                 &plan.master.file)) {
    return false;
  }
  // The master's own format unless another is asked for.
  plan.format = plan.master.file.format;
  if (!args.format.empty()) loadfile::FormatFromName(args.format, plan.format);
  WarnIfShort(args.files[0], length);
  plan.inputs.push_back(args.files[0]);
  std::string base = args.files.size() > 1 ? args.files[1] : std::string();
  if (!base.empty()) {
    Configuration config;
    if (!ReadConfiguration(base, config)) return false;
    plan.base = {base, config.bytes, 0, {}, {}};
    plan.inputs.push_back(base);
  }
  return ReadSites(args, plan);
}

}  // namespace

int RunBuild(const Args& args) {
  if (!UsageIsRight(args)) return kUsageError;
  Plan plan;
  if (!ReadPlan(args, plan)) return kFailed;
  CheckOutputs(args, plan);
  std::vector<store::MemoryImage> images;
  NetworkResult network = MakeSites(plan, images);
  Outcome outcome{network.failed, std::vector<bool>(plan.sites.size(), false), plan.findings};
  outcome.findings.insert(outcome.findings.end(), network.findings.begin(), network.findings.end());
  bool table_unreadable = false;
  for (const Finding& f : plan.findings) {
    if (f.site != kNoSite) outcome.failed[f.site] = true;
    if (f.site == kNoSite && f.severity == Severity::kError) table_unreadable = true;
  }
  std::size_t failing =
      static_cast<std::size_t>(std::count(outcome.failed.begin(), outcome.failed.end(), true));
  bool any_fails = failing > 0 || table_unreadable;
  int status = any_fails ? kFailed : kClean;
  if (!args.dry_run && (!any_fails || (args.keep_going && !table_unreadable))) {
    std::error_code ignored;
    std::filesystem::create_directory(args.output, ignored);
    WriteImages(plan, images, network, args.force, outcome, status);
  }
  if (args.json) {
    PrintJson(args, plan, network, outcome);
  } else {
    PrintText(args, plan, network, outcome);
  }
  if (any_fails) {
    std::string what = table_unreadable
                           ? "the table cannot be read"
                           : std::to_string(failing) + " of " + std::to_string(plan.sites.size()) +
                                 (plan.sites.size() == 1 ? " site fails" : " sites fail");
    bool some_written = std::count(outcome.written.begin(), outcome.written.end(), true) > 0;
    Error(what + (some_written ? "; the others are written" : "; nothing written"));
  }
  return status;
}

}  // namespace pergolt_tool
