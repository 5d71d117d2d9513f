// What the page shows of a configuration after each edit, found in one
// call: check's records, what the real merge stores in every field of the
// opened image, and where the text holds secrets; and the edit of one key
// that lands on the line pergolt reads.
#ifndef PERGOLT_WEB_PAGE_STATE_H_
#define PERGOLT_WEB_PAGE_STATE_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "web/key_lines.h"

namespace web {

// `text` with `f` set to `value`, written as an export writes it: on the
// line that decides the key, else at the end, else at the top (after a
// byte order mark), whichever the reader then takes for the key; the top
// when none does, where no comment can be open.
std::string WithKey(const std::string& text, const image::Field& f, const std::string& value);

// The byte ranges [first, last) of the values of secret keys' lines.
std::vector<std::pair<std::size_t, std::size_t>> SecretValues(const std::string& text);

// What diff says of the configuration, as its console shows it.
struct PreviewText {
  std::string listing;  // standard output
  std::string report;   // the error stream
};

// Whether pergolt stores `typed` in `f` as it was written, now that `after`
// holds what it stores: blanks around a number, a callsign or each entry
// of a list, a list's empty places, and the case of a callsign change
// nothing of what is stored; a text's every byte counts.
bool StoredAsTyped(const image::Field& f, const std::string& typed,
                   const image::ConfigBlock& after);

// How many of check's records the state holds; a page shows no more at once,
// and a file of many thousand findings stays quick to edit.
inline constexpr std::size_t kShownFindings = 500;

// The page's state as one JSON document: "check" (status, the number of
// records, the first kShownFindings of them as check --json has them, and
// the worst severity of each line that has any), "preview", "keys" (for each
// field its deciding line, the value that line says it gives, what pergolt
// stores, whether pergolt stores something other than the line says, and
// whether its lines are no longer those of `opened`, the key lines of the
// text as it was opened) and "masks". What the page shows of a field thus
// follows from the configuration alone, whichever way it was typed.
std::string StateJson(const std::string& config, const image::ConfigBlock& image,
                      const PreviewText& preview, const KeyLines& opened, bool reveal_secrets);

}  // namespace web

#endif  // PERGOLT_WEB_PAGE_STATE_H_
