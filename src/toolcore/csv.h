// Tables as spreadsheets write them: comma-separated cells, a record a line,
// a cell in double quotes keeping commas, quotes ("" stands for one), blanks
// and line breaks.
#ifndef PERGOLT_TOOLCORE_CSV_H_
#define PERGOLT_TOOLCORE_CSV_H_

#include <cstdint>
#include <string>
#include <vector>

namespace pergolt_tool {

struct CsvCell {
  std::string text;
  bool quoted = false;  // written in quotes: "" is an empty cell that says so
};

struct CsvRecord {
  std::uint32_t line;  // where it begins
  std::vector<CsvCell> cells;
};

struct CsvError {
  std::uint32_t line = 0;
  std::string message;
};

// The records of `bytes`; a record ends at a line feed or a carriage return
// and line feed outside quotes, and the last one may end without. Lines that
// hold nothing at all are passed over. False with `error` set for a quote
// that opens inside a cell, text after a closing quote, or a quote that the
// file leaves open.
bool ParseCsv(const std::string& bytes, std::vector<CsvRecord>& records, CsvError& error);

// A cell as a record writes it: in quotes when it holds a comma, a quote, a
// line break or blanks at either end, or when it is empty and `quote_empty`.
std::string CsvField(const std::string& text, bool quote_empty);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CSV_H_
