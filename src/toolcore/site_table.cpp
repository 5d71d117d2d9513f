/*
 * Turns a CSV table into sites. The header's cells are matched to fields, each row becomes the
 * text of a configuration, and that text goes through the merge to find the cells that would be
 * read as something else. Problems are collected as findings; broken CSV, an empty table or a bad
 * header ends the work before any row is read. RowReadBack goes the other way and tells which
 * values of a block such a row could not carry. Both directions share AssignmentText and
 * NotTakenAsWritten.
 */
#include "toolcore/site_table.h"

#include <algorithm>
#include <cstring>

#include "ascii/ascii.h"
#include "merge/merge.h"
#include "textconfig/line_reader.h"
#include "toolcore/check.h"
#include "toolcore/csv.h"
#include "toolcore/export_text.h"
#include "toolcore/render.h"
#include "toolcore/say.h"

namespace pergolt_tool {
namespace {

// What the merge reported of one key; `seen` stays false for a key it did not report.
struct Taken {
  bool seen = false;
  bool stops = false;
  int result = textconfig::kNoValue;
  std::string value;
};

// Keeps the reports by field index. A further report of the same key replaces the earlier one
// whole.
struct Watch : merge::MergeObserver {
  void OnKey(const merge::KeyReport& r) override {
    Taken& t = taken[image::IndexOf(*r.field)];
    t = {true, r.stops_merge, r.lookup_result, r.value};
  }
  Taken taken[image::kFieldCount];
};

// What pergolt makes of the value instead; a secret's reading is no more
// shown than the value itself.
std::string Reason(const Assignment& a, const Taken& t, bool masked) {
  // The length is given as the reason only when the merge found no value. With a lookup_size of
  // 20, a value of 21 bytes "is longer than 20"; if the merge did read something from it, that is
  // told instead.
  if (t.result == textconfig::kNoValue && a.value.size() > a.field->lookup_size) {
    // A text's limit counts bytes, as the field table's words say; a
    // character beyond ASCII takes more than one.
    const char* unit = a.field->kind == image::FieldKind::kText ? " bytes" : " characters";
    return "is longer than " + std::to_string(a.field->lookup_size) + unit + ", the most " +
           a.field->key + " takes";
  }
  if (t.result == textconfig::kNoValue) return "is not read by pergolt at all";
  if (t.result == textconfig::kEmptyValue) return "is read by pergolt as an empty value";
  if (masked) return "is read by pergolt as another value";
  return "is read by pergolt as " + Quoted(t.value);
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && ascii::IsBlank(text[begin])) ++begin;
  while (end > begin && ascii::IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

struct Columns {
  // keys[c - 1] belongs to cell c of a row, and is null where the header names no key.
  std::vector<const image::Field*> keys;  // of each column after the first
  bool ok = true;
};

// Goes on after a bad column, so that one run reports them all. The first column's heading is not
// looked up.
Columns ReadHeader(const std::string& name, const CsvRecord& header,
                   std::vector<Finding>& findings) {
  Columns columns;
  auto fail = [&](std::size_t column, const std::string& message) {
    findings.push_back({name,
                        header.line,
                        Severity::kError,
                        "column " + std::to_string(column + 1) + ": " + message,
                        kNoSite,
                        nullptr,
                        {}});
    columns.ok = false;
  };
  for (std::size_t c = 1; c < header.cells.size(); ++c) {
    const std::string& text = header.cells[c].text;
    const image::Field* f = KeyNamed(text);
    // Stored even when null, to keep the indexes in step with the cells. ReadRow never meets the
    // null, as no row is read once `ok` is false.
    columns.keys.push_back(f);
    if (f == nullptr) {
      fail(c, "no key is called " + Quoted(text) + NearestKeyHint(Trimmed(text)));
      continue;
    }
    // The bound leaves out the key just stored at c - 1. Index 0 is the table's second column,
    // hence the + 2: a match at index 1 is reported as column 3.
    for (std::size_t before = 0; before + 1 < c; ++before) {
      if (columns.keys[before] == f) {
        fail(c, std::string(f->key) + " is column " + std::to_string(before + 2) + " already");
      }
    }
  }
  return columns;
}

void ReadRow(const std::string& name, const CsvRecord& row, const Columns& columns,
             bool reveal_secrets, std::vector<Site>& sites, std::vector<Finding>& findings) {
  // Findings refer to the site by this index, so every way out of this function must add the site,
  // a row with the wrong number of cells included.
  std::size_t index = sites.size();
  Site site;
  site.name = row.cells[0].text;
  site.file.label = name;
  site.file.row_line = row.line;
  auto fail = [&](const std::string& message) {
    findings.push_back({name, row.line, Severity::kError, message, index, nullptr, {}});
  };
  if (row.cells.size() != columns.keys.size() + 1) {
    fail("the row has " + std::to_string(row.cells.size()) + " cells, the header " +
         std::to_string(columns.keys.size() + 1));
    site.unread = true;  // which cell is which is not known
    sites.push_back(std::move(site));
    return;
  }
  std::vector<Assignment> assignments;
  for (std::size_t c = 1; c < row.cells.size(); ++c) {
    const CsvCell& cell = row.cells[c];
    // A bare empty cell sets nothing, while a quoted one ("") is an assignment of the empty value.
    if (cell.text.empty() && !cell.quoted) continue;  // left to the base
    const image::Field* f = columns.keys[c - 1];
    // Refused before the text is built: a line break inside a value would begin a new line, and
    // the end-of-file byte would hide the cells after it. The row's other cells are still read.
    if (std::string why = WhyNotOnOneLine(cell.text); !why.empty()) {
      fail(std::string(f->key) + ": the cell " + why);
      continue;
    }
    assignments.push_back({f, cell.text});
  }
  site.file.bytes = AssignmentText(assignments, &site.file.line_keys);
  // `i` counts assignments, not columns: the cells skipped above have no entry.
  for (const auto& [i, why] : NotTakenAsWritten(site.file.bytes, assignments, reveal_secrets)) {
    const Assignment& a = assignments[i];
    bool masked = a.field->secret && !reveal_secrets;
    fail(std::string(a.field->key) + ": the cell " + (masked ? kMasked : Quoted(a.value)) + " " +
         why);
    // The line stays in file.bytes; the key is only listed as refused.
    site.file.refused.push_back(a.field);
  }
  sites.push_back(std::move(site));
}

}  // namespace

const image::Field* KeyNamed(const std::string& name) {
  std::string key = Trimmed(name);
  // FindField gets a C string, which ends at a zero byte: without this test a key's name followed
  // by a zero byte and more text would pass for the key.
  if (key.empty() || key.find('\0') != std::string::npos) return nullptr;
  return image::FindField(key.c_str());
}

const image::Field* FieldOrError(const std::string& name) {
  const image::Field* f = KeyNamed(name);
  if (f == nullptr) Error("no key is called " + Quoted(name) + NearestKeyHint(name));
  return f;
}

std::string WhyNotOnOneLine(const std::string& value) {
  for (char c : value) {
    if (c == '\n' || c == '\r') return "holds a line break, and a value is one line";
    if (c == textconfig::kEndOfFileByte) {
      return "holds the byte " + Hex(static_cast<unsigned char>(c)) +
             ", which ends a configuration file for pergolt";
    }
  }
  return {};
}

// `line_keys` gets one entry for each line of the text, so a line number leads back to its key. A
// key whose line leaves a comment open has two entries in a row, the second for the closing line.
std::string AssignmentText(const std::vector<Assignment>& assignments,
                           std::vector<std::string>* line_keys) {
  std::string text;
  for (const Assignment& a : assignments) {
    std::string line = KeyLine(*a.field, a.value);
    text += line + "\n";
    if (line_keys != nullptr) line_keys->push_back(a.field->key);
    // A "/*" that the line leaves open would hide the lines after it.
    if (std::strlen(line.c_str()) == line.size() &&
        textconfig::ShapeOf(line.c_str()).comment_runs_on) {
      text += "*/\n";
      if (line_keys != nullptr) line_keys->push_back(a.field->key);
    }
  }
  return text;
}

// Runs the merge on a block that is thrown away; only what the observer recorded counts. The
// indexes come out in ascending order, which RowReadBack relies on.
std::vector<std::pair<std::size_t, std::string>> NotTakenAsWritten(
    const std::string& text, const std::vector<Assignment>& assignments, bool reveal_secrets) {
  Watch watch;
  image::ConfigBlock block;
  auto source = textconfig::Source::Memory(text.data(), text.size());
  merge::MergeConfiguration(source, block, nullptr, &watch);
  std::vector<std::pair<std::size_t, std::string>> not_taken;
  for (std::size_t i = 0; i < assignments.size(); ++i) {
    const Assignment& a = assignments[i];
    const Taken& t = watch.taken[image::IndexOf(*a.field)];
    // A key that the merge did not report, or that stopped it, is not listed here.
    if (!t.seen || t.stops) continue;
    // The result alone does not settle it: a value may be copied and still not be the one written,
    // so the texts are compared too.
    int wanted = a.value.empty() ? textconfig::kEmptyValue : textconfig::kValueCopied;
    if (t.result == wanted && t.value == a.value) continue;
    not_taken.push_back({i, Reason(a, t, a.field->secret && !reveal_secrets)});
  }
  return not_taken;
}

// Each key passes up to three tests: whether its value fits on a line, whether the merge reads it
// back as written, and CheckExport for those that pass both.
std::vector<Inexact> RowReadBack(const image::ConfigBlock& block,
                                 const std::vector<const image::Field*>& keys,
                                 bool reveal_secrets) {
  std::vector<Inexact> inexact;
  std::vector<Assignment> assignments;
  for (const image::Field* f : keys) {
    std::string value = FieldValue(*f, block);
    if (std::string why = WhyNotOnOneLine(value); !why.empty()) {
      inexact.push_back({f, "build -t refuses the cell, which " + why});
      continue;
    }
    assignments.push_back({f, value});
  }
  std::string text = AssignmentText(assignments);
  std::vector<const image::Field*> taken;
  auto refused = NotTakenAsWritten(text, assignments, reveal_secrets);
  // Walks both lists together, as `refused` is in ascending order. Of four assignments with 1 and
  // 3 refused, those two take refused[0] and refused[1], and 0 and 2 go to `taken`.
  for (std::size_t i = 0, next = 0; i < assignments.size(); ++i) {
    if (next < refused.size() && refused[next].first == i) {
      inexact.push_back(
          {assignments[i].field, "build -t refuses the cell, which " + refused[next++].second});
      continue;
    }
    taken.push_back(assignments[i].field);
  }
  for (const Inexact& item : CheckExport(text, block, &taken)) inexact.push_back(item);
  // In the order of the keys, as export names them; a stop of the merge last.
  auto order = [](const Inexact& item) {
    return item.field != nullptr ? image::IndexOf(*item.field) : image::kFieldCount;
  };
  // Stable, so that several entries for one key stay in the order they were found.
  std::stable_sort(inexact.begin(), inexact.end(),
                   [&](const Inexact& a, const Inexact& b) { return order(a) < order(b); });
  return inexact;
}

void ReadSiteTable(const std::string& name, const std::string& bytes, std::vector<Site>& sites,
                   std::vector<Finding>& findings, bool reveal_secrets) {
  std::vector<CsvRecord> records;
  CsvError error;
  if (!ParseCsv(bytes, records, error)) {
    findings.push_back({name, error.line, Severity::kError, error.message, kNoSite, nullptr, {}});
    return;
  }
  if (records.empty()) {
    findings.push_back({name,
                        0,
                        Severity::kError,
                        "the table is empty: it needs a header row",
                        kNoSite,
                        nullptr,
                        {}});
    return;
  }
  Columns columns = ReadHeader(name, records[0], findings);
  // Without a sound header it is not known which key a cell belongs to.
  if (!columns.ok) return;
  // A table with only a header adds no site and no finding.
  for (std::size_t r = 1; r < records.size(); ++r) {
    ReadRow(name, records[r], columns, reveal_secrets, sites, findings);
  }
}

}  // namespace pergolt_tool
