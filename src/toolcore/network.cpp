/*
 * Builds each site's block by merging the base configuration and then the site's own, and checks
 * the results against each other. CheckNetwork makes the merges and hands them to CheckMerged,
 * which also accepts merges made elsewhere, such as by RunFile. The checks share one
 * NetworkResult: they append findings, and a last pass turns the errors into failed sites. Sites
 * are known by their index throughout, so `sites`, `result.sites`, `result.failed` and the
 * findings' site numbers must keep the same order. The last part reads site files and judges
 * whether a site's name can name its image.
 */
#include "toolcore/network.h"

#include <cstring>
#include <map>
#include <utility>

#include "ascii/ascii.h"
#include "callsign/callsign.h"
#include "merge/merge.h"
#include "platform/output_file.h"
#include "store/steps.h"
#include "toolcore/inputs.h"
#include "toolcore/render.h"

namespace pergolt_tool {
namespace {

struct Trace : merge::MergeObserver {
  explicit Trace(Merged& merged) : merged_(merged) {}
  void OnKey(const merge::KeyReport& r) override {
    KeyTrace& k = merged_.keys[image::IndexOf(*r.field)];
    k.result = r.lookup_result;
    k.line = r.line_number;
    k.seen = true;
  }
  Merged& merged_;
};

std::string Uppered(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = ascii::ToUpper(c);
  return out;
}

// Keys that some other file of the network sets for every site that this
// one serves: the base's for a site, every site's for the base.
using Covered = std::vector<bool>;

// Diagnostics of one file, as findings; a table row's name its line and key.
// That a text key is not set is no news where the other file sets it.
struct Collect : DiagnosticSink {
  Collect(const NetworkFile& file, std::size_t site, const Covered& covered, NetworkResult& result)
      : file_(file), site_(site), covered_(covered), result_(result) {}
  void Report(const Diagnostic& d) override {
    // The field is looked at only after IsUnsetTextNote has accepted the diagnostic; other
    // diagnostics may have none.
    if (IsUnsetTextNote(d.severity, d.line, d.field) && covered_[image::IndexOf(*d.field)]) {
      return;
    }
    if (OfARefusedCell(d)) return;
    Finding f = FindingOf(file_.label, d, site_);
    if (file_.row_line != 0) {
      f.line = file_.row_line;
      if (d.line >= 1 && d.line <= file_.line_keys.size()) {
        f.message = file_.line_keys[d.line - 1] + ": " + d.message;
      }
    }
    result_.findings.push_back(std::move(f));
  }
  // A diagnostic may name its field or only a line, so both are tried: first the field pointer,
  // then the key of the cell that the line stands for.
  bool OfARefusedCell(const Diagnostic& d) const {
    for (const image::Field* refused : file_.refused) {
      if (d.field == refused) return true;
      if (d.line >= 1 && d.line <= file_.line_keys.size() &&
          file_.line_keys[d.line - 1] == refused->key) {
        return true;
      }
    }
    return false;
  }
  const NetworkFile& file_;
  std::size_t site_;
  const Covered& covered_;
  NetworkResult& result_;
};

bool Sets(const Merged& merged, std::size_t field) {
  return merged.keys[field].result != textconfig::kNoValue;
}

constexpr std::size_t kCallsign = image::kCallsignField;

// Whether the field's value is known: the master gives every field, the
// files those that they set.
bool Known(bool have_master, const Merged& base, const Merged& site, std::size_t field) {
  // Without a master the blocks start from a default ConfigBlock, so a field set by neither file
  // holds no real value and must not be compared or shown.
  return have_master || base.keys[field].result != textconfig::kNoValue ||
         site.keys[field].result != textconfig::kNoValue;
}

std::string Named(const Site& site) {
  return "site " + Unquoted(site.name) + " (" + site.file.label + ")";
}

// The line of the site's file that sets the field, for its finding.
std::uint32_t LineOf(const Site& site, const Merged& merged, std::size_t field) {
  // A table row has one line for all its keys. For a file the result is 0 when the site does not
  // set the field and inherits it.
  if (site.file.row_line != 0) return site.file.row_line;
  return merged.keys[field].line;
}

// `index` must be the site's place in `sites`: CheckMerged uses it to fail the site and
// FindingsJson to look up its name.
void Add(NetworkResult& result, const Site& site, std::size_t index, std::uint32_t line,
         Severity severity, const std::string& message) {
  result.findings.push_back({site.file.label, line, severity, message, index, nullptr, {}});
}

// The digipeater's address as it goes on the air: the six characters as
// the block holds them and the SSID bits of the seventh byte, which alone
// of that byte are the SSID.
std::string Station(const image::ConfigBlock& block) {
  // Serves as the map key in CheckCallsigns, so two records that differ only in the other bits of
  // the seventh byte count as the same station.
  const std::uint8_t* record = block.bytes + image::kFields[kCallsign].offset;
  std::string station(record, record + callsign::kCallsignChars);
  station += static_cast<char>(callsign::SsidOf(record[callsign::kCallsignChars]));
  return station;
}

// Its text form where a configuration value gives exactly that record;
// else its characters and SSID, since two such records may share a text.
std::string StationShown(const image::ConfigBlock& block) {
  const image::Field& f = image::kFields[kCallsign];
  std::string text = FieldValue(f, block);
  if (!text.empty() && Flags(f, block).empty()) return text;
  const std::uint8_t* record = block.bytes + f.offset;
  return "(characters " + Quoted(std::string(record, record + callsign::kCallsignChars)) +
         ", SSID " + std::to_string(callsign::SsidOf(record[callsign::kCallsignChars])) + ")";
}

// Names that make no file in the output folder, here or on a system that
// a network's images are copied to, or the same file twice (letter case
// aside, as some file systems see them).
void CheckNames(const std::vector<Site>& sites, NetworkResult& result) {
  std::map<std::string, std::size_t> first_named;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    // An unread site already has its own error, and its name must not clash with that of a site
    // that will be built.
    if (sites[i].unread) continue;
    const std::string& name = sites[i].name;
    if (std::string why = BadSiteName(name); !why.empty()) {
      Add(result, sites[i], i, sites[i].file.row_line, Severity::kError,
          "the site's name " + Quoted(name) + " " + why);
      // A bad name stays out of the map, so it is reported once for what is wrong with it and not
      // again as a duplicate.
      continue;
    }
    // The key is folded but the index leads back to the name as given: "Hill" and "HILL" clash,
    // and each message shows its own spelling.
    auto [at, inserted] = first_named.emplace(FoldedSiteName(name), i);
    if (inserted) continue;
    const Site& first = sites[at->second];
    Add(result, sites[i], i, sites[i].file.row_line, Severity::kError,
        "two sites are called " + Quoted(name) + ": also " + Unquoted(first.name) + " (" +
            first.file.label + ")");
    // The first site gets an error too, because CheckMerged fails a site by the findings that
    // carry its index.
    Add(result, first, at->second, first.file.row_line, Severity::kError,
        "two sites are called " + Quoted(name));
  }
}

// Warns of a site that sets no callsign, then compares the merged blocks. An inherited callsign
// takes part as well, so two sites that both keep the base's are an error.
void CheckCallsigns(const image::ConfigBlock* master, const NetworkFile& base,
                    const std::vector<Site>& sites, NetworkResult& result) {
  std::map<std::string, std::size_t> first_with;
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (sites[i].unread) continue;
    const Merged& merged = result.sites[i];
    if (merged.keys[kCallsign].result == textconfig::kNoValue) {
      bool base_sets = result.base.keys[kCallsign].result != textconfig::kNoValue;
      std::string whose = base_sets ? "the base's (" + base.label + ")" : "the master image's";
      // With neither a master nor a base value there is no callsign to show, and the message ends
      // without one.
      bool known = master != nullptr || base_sets;
      Add(result, sites[i], i, 0, Severity::kWarning,
          "sets no DigipeaterCallsign: the image keeps " + whose + " callsign" +
              (known ? " " + StationShown(merged.block) : std::string()));
    }
    // Without this, sites whose callsign is unknown would hold the same starting bytes and be
    // reported as sharing one.
    if (!Known(master != nullptr, result.base, merged, kCallsign)) continue;
    auto [at, inserted] = first_with.emplace(Station(merged.block), i);
    if (inserted) continue;
    Add(result, sites[i], i, LineOf(sites[i], merged, kCallsign), Severity::kError,
        "callsign and SSID " + StationShown(merged.block) + " are also those of " +
            Named(sites[at->second]) + ": two sites must not share them");
    result.failed[i] = true;
    // The finding carries only the later site's index, so the last pass in CheckMerged would not
    // fail the first one; it has to be marked here.
    result.failed[at->second] = true;
  }
}

// Compares beacon 1 only with beacon 1 of other sites, and so on, by exact pairs of interval and
// offset. A match is a warning and does not fail a site.
void CheckBeacons(bool have_master, const std::vector<Site>& sites, NetworkResult& result) {
  for (char n : {'1', '2', '3'}) {
    std::string beacon = std::string("Beacon") + n;
    // The result of FindField is used without a test, so these built names, such as
    // "Beacon1Interval", must stay keys of the field table.
    std::size_t interval = image::IndexOf(*image::FindField((beacon + "Interval").c_str()));
    std::size_t offset = image::IndexOf(*image::FindField((beacon + "Offset").c_str()));
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::size_t> first_with;
    for (std::size_t i = 0; i < sites.size(); ++i) {
      const Merged& merged = result.sites[i];
      if (sites[i].unread) continue;
      if (!Known(have_master, result.base, merged, interval) ||
          !Known(have_master, result.base, merged, offset)) {
        continue;
      }
      std::uint16_t every = image::ReadNumber(merged.block, image::kFields[interval]);
      std::uint16_t at = image::ReadNumber(merged.block, image::kFields[offset]);
      if (every == 0) continue;  // a beacon that never goes out
      auto [first, inserted] = first_with.emplace(std::make_pair(every, at), i);
      if (inserted) continue;
      std::uint32_t line = LineOf(sites[i], merged, interval);
      // The site may set only the offset and inherit the interval; then the offset's line is the
      // useful one. It stays 0 when both are inherited.
      if (line == 0) line = LineOf(sites[i], merged, offset);
      Add(result, sites[i], i, line, Severity::kWarning,
          "beacon " + std::string(1, n) + " goes out at the same moments as that of " +
              Named(sites[first->second]) + ": both have interval " + std::to_string(every) +
              " and offset " + std::to_string(at));
    }
  }
}

}  // namespace

// `sites` must be the list that the findings' site numbers index. The separator goes before each
// record, so there is no trailing comma, and an empty list gives a bracket pair with a line break
// between.
std::string FindingsJson(const std::vector<Finding>& findings, const std::vector<Site>& sites) {
  std::string json = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    json += i == 0 ? "\n" : ",\n";
    std::string site = f.site == kNoSite ? std::string() : Clipped(sites[f.site].name);
    json += "  " + JsonRecord(f, f.site == kNoSite ? nullptr : &site);
  }
  return json + "\n]";
}

Merged MergeFile(const std::string& bytes, const image::ConfigBlock& start) {
  Merged merged;
  // Works on a copy, so one `start` can serve many merges, as the base's block does for the sites.
  merged.block = start;
  Trace trace(merged);
  auto source = textconfig::Source::Memory(bytes.data(), bytes.size());
  merged.stopped = merge::MergeConfiguration(source, merged.block, nullptr, &trace) != 0;
  return merged;
}

Merged RunFile(store::Storage& image, const std::string& bytes) {
  Merged merged;
  Trace trace(merged);
  auto source = textconfig::Source::Memory(bytes.data(), bytes.size());
  int result = store::RunSteps(image, "", source, "", nullptr, {&trace, nullptr, nullptr});
  // The block does not come back from RunSteps; it is copied from image::TheConfigBlock() here,
  // before another run can change it.
  merged.block = image::TheConfigBlock();
  merged.stopped = result != store::kSuccess;
  return merged;
}

NetworkResult CheckNetwork(const image::ConfigBlock* master, const NetworkFile& base,
                           const std::vector<Site>& sites, bool reveal_secrets) {
  NetworkResult result;
  // Must live as long as `start`, which refers to it when there is no master.
  image::ConfigBlock nothing_known;
  const image::ConfigBlock& start = master != nullptr ? *master : nothing_known;
  // The base has to be merged first, as each site starts from its block. Sites start from that
  // same block and not from one another, so their order does not affect the blocks.
  result.base = MergeFile(base.bytes, start);
  for (const Site& site : sites)
    result.sites.push_back(MergeFile(site.file.bytes, result.base.block));
  CheckMerged(master, base, sites, reveal_secrets, result);
  return result;
}

// Appends to `result.findings` and only ever sets `has_error`, so the caller should pass a result
// in which both are still fresh.
void CheckMerged(const image::ConfigBlock* master, const NetworkFile& base,
                 const std::vector<Site>& sites, bool reveal_secrets, NetworkResult& result) {
  // A base that stopped fails the whole network, since each site builds on it.
  result.failed.assign(sites.size(), result.base.stopped);
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (result.sites[i].stopped || sites[i].unread) result.failed[i] = true;
  }
  // by_every_site starts true and is cleared by the first read site that lacks the key. With no
  // sites it starts false, so the base's notes on unset text keys are kept.
  Covered by_base(image::kFieldCount), by_every_site(image::kFieldCount, !sites.empty());
  for (std::size_t field = 0; field < image::kFieldCount; ++field) {
    by_base[field] = Sets(result.base, field);
    for (std::size_t i = 0; i < sites.size(); ++i) {
      if (!sites[i].unread)
        by_every_site[field] = by_every_site[field] && Sets(result.sites[i], field);
    }
  }
  // An empty label stands for no base file, so there is nothing to check or to name in findings.
  if (!base.label.empty()) {
    // Each file is given the other side's coverage: the base is excused by what the sites all set,
    // a site by what the base sets.
    Collect collect(base, kNoSite, by_every_site, result);
    CheckConfiguration(base.bytes, reveal_secrets, collect);
  }
  for (std::size_t i = 0; i < sites.size(); ++i) {
    if (sites[i].unread) continue;
    Collect collect(sites[i].file, i, by_base, result);
    CheckConfiguration(sites[i].file.bytes, reveal_secrets, collect);
    // The comparison needs real values, hence the master. At this point `failed` reflects only
    // stopped merges and unread files, as the checks across sites come later.
    if (master != nullptr && !result.failed[i] &&
        merge::WarnCallEqualsAlias(result.sites[i].block, nullptr) == 1) {
      Add(result, sites[i], i, 0, Severity::kWarning,
          "callsign and alias are equal in the built image; pergolt warns about it");
    }
  }
  CheckNames(sites, result);
  CheckCallsigns(master, base, sites, result);
  CheckBeacons(master != nullptr, sites, result);
  // Must stay after the checks, because it reads the findings they added. An error without a site
  // belongs to the base and fails every site; an error with one fails only that site.
  for (const Finding& f : result.findings) {
    if (f.severity != Severity::kError) continue;
    result.has_error = true;
    if (f.site == kNoSite) result.failed.assign(sites.size(), true);
    if (f.site != kNoSite) result.failed[f.site] = true;
  }
}

std::vector<const image::Field*> KeysThatDiffer(const image::ConfigBlock& a,
                                                const image::ConfigBlock& b) {
  std::vector<const image::Field*> keys;
  for (const image::Field& f : image::kFields) {
    // FirstDifference gives the field's width when the two fields are equal.
    if (FirstDifference(f, a, b) != f.width) keys.push_back(&f);
  }
  return keys;
}

std::vector<Site> ReadSiteFiles(const std::vector<std::string>& paths,
                                std::vector<Finding>& findings) {
  std::vector<Site> sites;
  for (const std::string& path : paths) {
    Site site{SiteNameOf(path), {path, {}, 0, {}, {}}, false};
    // A folder's own read would fail with the system's words for it.
    bool folder = platform::KindOf(path.c_str()) == platform::EntryKind::kDirectory;
    Configuration config;
    // A folder is caught before the read is tried, so its finding gets the wording below.
    if (folder || !ReadConfiguration(path, config)) {
      site.unread = true;
      findings.push_back(
          {path,
           0,
           Severity::kError,
           folder ? "is a folder, not a site's configuration file" : "cannot be read",
           sites.size(),
           nullptr,
           {}});
    }
    site.file.bytes = std::move(config.bytes);
    sites.push_back(std::move(site));
  }
  return sites;
}

std::string SiteNameOf(const std::string& path) {
  // Both separators are cut before the dot is sought, so a dot in a folder's name is not taken for
  // an extension.
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  // Only the last extension goes, so "a.b.cfg" gives "a.b". A leading dot is no extension: ".cfg"
  // stays whole instead of becoming empty.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

namespace {

// Windows opens a device for these names, whatever extension follows and
// with blanks before it: "aux.img" and "nul .txt" are no files there.
bool IsDeviceOnWindows(const std::string& name) {
  // Cuts at the first dot, not the last, so "nul.tar.gz" gives "NUL". Upper case lets the table
  // hold one spelling of each device.
  std::string stem = Uppered(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (stem == device) return true;
  }
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  // COM0 to COM9, and COM with a superscript one, two or three in UTF-8.
  std::string digit = stem.substr(3);
  // What follows the three letters must be exactly one digit, so "COM1" is a device while "COM10"
  // is not.
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

// For comparing only: images keep the name as it was given.
std::string FoldedSiteName(const std::string& name) { return Uppered(name); }

// The reasons are phrased to follow the quoted name in CheckNames. The test for an empty name must
// stay first, as name.back() further down needs a character.
std::string BadSiteName(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name == "." || name == "..") return "is no file name";
  if (name.size() > kLongestSiteName) {
    return "is " + std::to_string(name.size()) + " bytes long: a site's name takes at most " +
           std::to_string(kLongestSiteName) + ", so that its image's name fits in 255";
  }
  for (char c : name) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
    // bytes without this cast.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "holds the control byte " + Hex(byte);
    // std::strchr also finds the terminating zero, but a zero byte has already been returned as a
    // control byte above.
    if (std::strchr("/\\:*?\"<>|", c) != nullptr) {
      return "holds '" + std::string(1, c) + "', which no file name on Windows holds";
    }
  }
  if (name.back() == '.' || name.back() == ' ') {
    return "ends in a dot or a blank, which Windows drops from a file name";
  }
  if (IsDeviceOnWindows(name)) {
    return "names a device on Windows (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), with "
           "any extension";
  }
  return {};
}

}  // namespace pergolt_tool
