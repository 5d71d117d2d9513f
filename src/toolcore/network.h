// A network of sites: one master image, a base configuration that every
// site shares, and a configuration a site. Each site's block is what two
// pergolt runs leave, the base's and then the site's, each file read on its
// own; the checks look across the sites for what no single file shows.
#ifndef PERGOLT_TOOLCORE_NETWORK_H_
#define PERGOLT_TOOLCORE_NETWORK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "store/storage.h"
#include "toolcore/check.h"
#include "toolcore/check_report.h"

namespace pergolt_tool {

// A configuration of the network as its messages name it. A table row
// stands for a configuration of one "Key = value" line a cell; its findings
// name the table's line and the cell's key instead.
struct NetworkFile {
  std::string label;  // the file's name, or the table's
  std::string bytes;
  std::uint32_t row_line = 0;          // a table row's line; 0 for a file
  std::vector<std::string> line_keys;  // a table row: the key of each line
  // A table row's keys whose cells were refused: the refusal says all
  // there is to say of their lines.
  std::vector<const image::Field*> refused;
};

struct Site {
  std::string name;  // what its image is called, without ".img"
  NetworkFile file;
  bool unread = false;  // its file could not be read: it fails, and no check looks at it
};

// What one merge did with each key.
struct KeyTrace {
  int result = textconfig::kNoValue;
  std::uint32_t line = 0;
  bool seen = false;
};

struct Merged {
  image::ConfigBlock block;
  KeyTrace keys[image::kFieldCount];
  bool stopped = false;  // a path value without any entry: pergolt writes nothing
};

// `start` with the configuration merged in, as pergolt's merge does it.
Merged MergeFile(const std::string& bytes, const image::ConfigBlock& start);

// The findings as a JSON array of check's records, each naming its site.
std::string FindingsJson(const std::vector<Finding>& findings, const std::vector<Site>& sites);

struct NetworkResult {
  Merged base;
  std::vector<Merged> sites;  // base, then site
  std::vector<bool> failed;   // a site that must not be written
  std::vector<Finding> findings;
  bool has_error = false;
};

// One of pergolt's runs on `image` with the configuration `bytes`, through
// the steps: the block is the run's, stored in `image` unless it stopped.
Merged RunFile(store::Storage& image, const std::string& bytes);

// Computes every site from `master` (or, with none, from an image of which
// nothing is known) and checks the network: what check says of each file,
// site names that make no file name or one name twice, two sites with one
// callsign and SSID, a site that sets no callsign, and beacons of two sites
// that go out at the same moments.
NetworkResult CheckNetwork(const image::ConfigBlock* master, const NetworkFile& base,
                           const std::vector<Site>& sites, bool reveal_secrets);

// The same checks on merges made already: `result` holds the base's merge
// and each site's, in the order of `sites`; the rest of it is filled in.
void CheckMerged(const image::ConfigBlock* master, const NetworkFile& base,
                 const std::vector<Site>& sites, bool reveal_secrets, NetworkResult& result);

// The keys whose fields differ between the two blocks, in the merge's order.
std::vector<const image::Field*> KeysThatDiffer(const image::ConfigBlock& a,
                                                const image::ConfigBlock& b);

// The sites of site files, each named after its file. One that cannot be
// read fails with an error finding, a folder named as one, and nothing
// else is said of it.
std::vector<Site> ReadSiteFiles(const std::vector<std::string>& paths,
                                std::vector<Finding>& findings);

// A site's name from its file's: the last part of the path, without the
// last extension ("sites/hilltop.cfg" gives "hilltop").
std::string SiteNameOf(const std::string& path);

// The longest name of a site: its image's name, with an extension of four
// bytes, must fit in the 255 bytes that file systems give a name.
inline constexpr std::size_t kLongestSiteName = 251;

// Empty when `name` may name a site's image in the output folder, on this
// system and on Windows; else why not.
std::string BadSiteName(const std::string& name);

// `name` as file systems that ignore letter case see it: two sites whose
// names fold alike would be one file there.
std::string FoldedSiteName(const std::string& name);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_NETWORK_H_
