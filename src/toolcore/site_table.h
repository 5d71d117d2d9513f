// Sites as the rows of a table, and single values as configuration lines:
// each value must reach pergolt's merge byte for byte as it was written.
#ifndef PERGOLT_TOOLCORE_SITE_TABLE_H_
#define PERGOLT_TOOLCORE_SITE_TABLE_H_

#include <string>
#include <utility>
#include <vector>

#include "image/fields.h"
#include "toolcore/export_text.h"
#include "toolcore/network.h"

namespace pergolt_tool {

struct Assignment {
  const image::Field* field;
  std::string value;  // empty: the key's line with an empty value
};

// One "Key = value" line an assignment, in their order; `line_keys`, when
// given, receives the key of each line.
std::string AssignmentText(const std::vector<Assignment>& assignments,
                           std::vector<std::string>* line_keys = nullptr);

// The assignments that the merge does not take byte for byte from `text`,
// by their place in `assignments`, each with the reason; those after a path
// value that stops the merge are not looked at. A secret's reason does not
// show what pergolt reads unless revealed.
std::vector<std::pair<std::size_t, std::string>> NotTakenAsWritten(
    const std::string& text, const std::vector<Assignment>& assignments,
    bool reveal_secrets = false);

// Why a value cannot stand on one configuration line (a line break, or the
// byte that ends a file for pergolt), or empty.
std::string WhyNotOnOneLine(const std::string& value);

// The sites of a table: the first column names the site, the others are
// keys, matched as pergolt matches them. A blank cell leaves the key to the
// base; a quoted empty cell ("") sets it to the empty value. Rows that cannot
// be built give error findings against their site; a table that cannot be
// read at all gives one against no site and no sites. A secret's cell is
// not quoted unless revealed.
void ReadSiteTable(const std::string& name, const std::string& bytes, std::vector<Site>& sites,
                   std::vector<Finding>& findings, bool reveal_secrets = false);

// The fields of `keys` that a table's row of `block`'s values, as table
// --csv writes them, does not give back to build -t: a cell that build
// refuses, or a value that the merge brings back otherwise, as export
// judges its own lines. A secret's reason does not show it unless revealed.
std::vector<Inexact> RowReadBack(const image::ConfigBlock& block,
                                 const std::vector<const image::Field*>& keys, bool reveal_secrets);

// The field that a name given for a key stands for, as pergolt matches a
// key line's name: blanks at either end aside, ASCII case aside.
const image::Field* KeyNamed(const std::string& name);
// The same, or nullptr after an error that names the key nearest to it.
const image::Field* FieldOrError(const std::string& name);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_SITE_TABLE_H_
