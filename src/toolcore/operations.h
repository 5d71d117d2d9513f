// What pergolt-tool's commands and the page each do to one image or one
// configuration, over plain names and switches: the command line reads its
// options into these, the page passes its own. Each prints what its command
// prints and returns its exit status.
#ifndef PERGOLT_TOOLCORE_OPERATIONS_H_
#define PERGOLT_TOOLCORE_OPERATIONS_H_

#include <string>

namespace pergolt_tool {

// `base`, for a load file, is where the image begins as the user wrote it;
// empty when not given.

// The image's fields, as text or one JSON document; secrets masked unless
// revealed.
int ShowImage(const std::string& image, const std::string& base, bool json, bool reveal_secrets);

// A configuration that sets every key to what the image holds, to `output`
// (empty or "-": standard output).
int ExportImage(const std::string& image, const std::string& base, const std::string& output);

// What pergolt would change in `image` with `config`, writing nothing.
// `config_warnings` tells check's warnings first; off for a caller that
// shows check's records itself.
int PreviewConfiguration(const std::string& image, const std::string& config,
                         const std::string& base, bool json, bool reveal_secrets,
                         bool config_warnings);

// Writes `config` into `image` as pergolt would. `backup` keeps the image
// as it was beside it; `strict` writes nothing where check warns; `quiet`
// leaves out the notes of text keys that the configuration leaves to the
// image.
int ApplyConfiguration(const std::string& image, const std::string& config, const std::string& base,
                       bool backup, bool strict, bool quiet);

// check of the one configuration `file`; `quiet` leaves out the notes on
// text keys that the file does not set.
int CheckConfigurationFile(const std::string& file, bool json, bool reveal_secrets, bool quiet);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_OPERATIONS_H_
