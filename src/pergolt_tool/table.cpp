// The sites x keys of several images, for people, as JSON, or as a table
// that build --sites reads back.
#include <cstdio>
#include <map>

#include "pergolt_tool/commands.h"
#include "toolcore/csv.h"
#include "toolcore/inputs.h"
#include "toolcore/network.h"
#include "toolcore/render.h"
#include "toolcore/site_table.h"

namespace pergolt_tool {
namespace {

struct Column {
  std::string site;
  // Points to the file name in the arguments, which must outlive the column.
  const std::string* image;
  std::int64_t length = 0;
  image::ConfigBlock block;
};

// All keys for one image or with --all; otherwise those in which any image
// differs from the first.
std::vector<const image::Field*> KeysShown(const std::vector<Column>& columns, bool all) {
  std::vector<const image::Field*> keys;
  for (const image::Field& f : image::kFields) {
    bool differs = all || columns.size() == 1;
    for (const Column& c : columns) {
      // FirstDifference gives the field's width when the two blocks agree on it. Comparing with
      // the first image is enough: if none differs from it, they are all alike. With TxDelay at
      // 20, 20 and 300, the third makes the key shown.
      if (FirstDifference(f, columns[0].block, c.block) != f.width) differs = true;
    }
    if (differs) keys.push_back(&f);
  }
  return keys;
}

// Where a row will not give an image's field back to build -t, named as
// export names what it will not give back; false if anywhere.
bool WarnWhereRowsDiffer(const std::vector<Column>& columns,
                         const std::vector<const image::Field*>& written, bool reveal_secrets) {
  bool exact = true;
  std::map<std::string, const Column*> first_named;
  for (const Column& c : columns) {
    if (std::string why = BadSiteName(c.site); !why.empty()) {
      exact = false;
      Warning(*c.image + ": build -t refuses the row: the site's name " + Quoted(c.site) + " " +
              why);
    } else if (auto [at, inserted] = first_named.emplace(FoldedSiteName(c.site), &c); !inserted) {
      exact = false;
      Warning(*c.image + ": build -t refuses the row: two sites are called " + Quoted(c.site) +
              ": also that of " + *at->second->image);
    }
    for (const Inexact& item : RowReadBack(c.block, written, reveal_secrets)) {
      exact = false;
      Warning(
          *c.image + ": " +
          (item.field != nullptr ? std::string(item.field->key) + ": " + item.what : item.what));
    }
  }
  return exact;
}

// A table that build -t reads back; false where it will not give an image
// back, as export's status says.
bool PrintCsv(const std::vector<Column>& columns, const std::vector<const image::Field*>& keys,
              bool reveal_secrets) {
  std::vector<const image::Field*> written;
  for (const image::Field* f : keys) {
    if (f->secret && !reveal_secrets) {
      // Asterisks in a table would become the password of every site
      // built from it.
      Warning(std::string(f->key) + " is left out of the table; --reveal-secrets puts it in");
      continue;
    }
    written.push_back(f);
  }
  std::string text = "Site";
  for (const image::Field* f : written) text += std::string(",") + f->key;
  // A line feed: standard output makes the system's line end of it.
  text += "\n";
  for (const Column& c : columns) {
    text += CsvField(c.site, true);
    for (const image::Field* f : written) text += "," + CsvField(FieldValue(*f, c.block), true);
    text += "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return WarnWhereRowsDiffer(columns, written, reveal_secrets);
}

void PrintJson(const std::vector<Column>& columns, const std::vector<const image::Field*>& keys,
               bool reveal_secrets) {
  std::printf("{\"keys\": [");
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::printf("%s\"%s\"", k == 0 ? "" : ", ", keys[k]->key);
  }
  std::printf("], \"sites\": [");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    std::printf("%s\n  {\"site\": %s, \"image\": %s, \"length\": %lld, \"values\": {",
                i == 0 ? "" : ",", JsonString(c.site).c_str(), JsonString(*c.image).c_str(),
                static_cast<long long>(c.length));
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // A masked key keeps its place in each site's values here, where PrintCsv drops the whole
      // column.
      bool masked = keys[k]->secret && !reveal_secrets;
      std::printf("%s\"%s\": %s", k == 0 ? "" : ", ", keys[k]->key,
                  JsonValue(*keys[k], c.block, masked).c_str());
    }
    std::printf("}}");
  }
  std::printf("\n]}\n");
}

void PrintText(const std::vector<Column>& columns, const std::vector<const image::Field*>& keys,
               bool reveal_secrets) {
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"Key"});
  for (const Column& c : columns) rows[0].push_back(printable::Escaped(c.site));
  for (const image::Field* f : keys) {
    std::vector<std::string> row{f->key};
    for (const Column& c : columns) row.push_back(Shown(*f, c.block, f->secret && !reveal_secrets));
    rows.push_back(row);
  }
  // One more than the images, for the key names in front. Widths need all the rows, so nothing is
  // printed until they are built.
  std::vector<std::size_t> width(columns.size() + 1, 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Pads to the widest cell plus two blanks: a cell of 2 in a column of 7 gets 7. The last
      // cell gets none, so padding adds no blanks at the line's end.
      if (i + 1 < row.size()) line += std::string(width[i] - row[i].size() + 2, ' ');
    }
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

int RunTable(const Args& args) {
  if (args.csv && args.json) {
    Error("table takes --csv or --json, not both");
    return kUsageError;
  }
  std::vector<Column> columns;
  for (const std::string& name : args.files) {
    Column c{SiteNameOf(name), &name, 0, {}};
    if (!ReadImage(name, c.block, &c.length, args.base)) return kFailed;
    WarnIfShort(name, c.length);
    columns.push_back(c);
  }
  auto keys = KeysShown(columns, args.all);
  if (args.csv) {
    if (!PrintCsv(columns, keys, args.reveal_secrets)) return kReported;
  } else if (args.json) {
    PrintJson(columns, keys, args.reveal_secrets);
  } else {
    PrintText(columns, keys, args.reveal_secrets);
  }
  return kClean;
}

}  // namespace pergolt_tool
