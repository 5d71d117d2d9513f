/*
 * Reads CSV text into records of cells and writes single cells back. The parser goes through the
 * bytes once, with `at_` and `line_` shared by its methods: Run finds the records, Record the
 * cells, and Cell or QuotedCell the text. Each cell ends with `at_` on a comma, a line end or the
 * end of the bytes, which is what Record relies on. CsvField quotes the texts that this grammar
 * could not read back bare.
 */
#include "toolcore/csv.h"

#include "ascii/ascii.h"

namespace pergolt_tool {
namespace {

class Parser {
 public:
  Parser(const std::string& bytes, std::vector<CsvRecord>& records, CsvError& error)
      : bytes_(bytes), records_(records), error_(error) {}

  bool Run() {
    while (at_ < bytes_.size()) {
      if (AtLineEnd()) {
        SkipLineEnd();  // a line of nothing
        continue;
      }
      if (!Record()) return false;
    }
    return true;
  }

 private:
  bool AtLineEnd() const {
    // A '\r' without '\n' behind it is no line end but part of the cell.
    return bytes_[at_] == '\n' ||
           (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n');
  }
  void SkipLineEnd() {
    at_ += bytes_[at_] == '\r' ? 2 : 1;
    ++line_;
  }
  bool Fail(std::uint32_t line, const std::string& message) {
    error_ = {line, message};
    return false;
  }

  bool Record() {
    // Takes the line where the record begins, since a quoted cell may move `line_` on.
    CsvRecord record{line_, {}};
    for (;;) {
      CsvCell cell;
      if (!Cell(cell)) return false;
      record.cells.push_back(std::move(cell));
      if (at_ == bytes_.size()) break;
      if (bytes_[at_] == ',') {
        // After a comma another cell is always read, so "a," gives two cells, the second empty.
        ++at_;
        continue;
      }
      SkipLineEnd();
      break;
    }
    records_.push_back(std::move(record));
    return true;
  }

  bool Cell(CsvCell& cell) {
    if (at_ < bytes_.size() && bytes_[at_] == '"') return QuotedCell(cell);
    while (at_ < bytes_.size() && bytes_[at_] != ',' && !AtLineEnd()) {
      if (bytes_[at_] == '"') {
        return Fail(line_,
                    "a quote inside a cell that does not begin with one; write the cell "
                    "in quotes and the quote twice");
      }
      cell.text += bytes_[at_++];
    }
    return true;
  }

  bool QuotedCell(CsvCell& cell) {
    cell.quoted = true;
    // An unclosed quote is noticed only at the end of the bytes, so the line where it opened is
    // kept for the message.
    std::uint32_t opened = line_;
    ++at_;
    for (;;) {
      if (at_ == bytes_.size()) return Fail(opened, "a quote opens a cell that never closes");
      char c = bytes_[at_++];
      if (c == '\n') ++line_;
      if (c != '"') {
        cell.text += c;
        continue;
      }
      // A doubled quote stands for one: "a""b" in quotes reads as a"b.
      if (at_ < bytes_.size() && bytes_[at_] == '"') {
        cell.text += '"';
        ++at_;
        continue;
      }
      if (at_ == bytes_.size() || bytes_[at_] == ',' || AtLineEnd()) return true;
      return Fail(line_, "text after the quote that closes a cell");
    }
  }

  const std::string& bytes_;
  std::vector<CsvRecord>& records_;
  CsvError& error_;
  std::size_t at_ = 0;
  std::uint32_t line_ = 1;
};

}  // namespace

// After a failure the records completed before it remain in `records`.
bool ParseCsv(const std::string& bytes, std::vector<CsvRecord>& records, CsvError& error) {
  return Parser(bytes, records, error).Run();
}

std::string CsvField(const std::string& text, bool quote_empty) {
  // Emptiness is asked first because front() and back() need a character.
  bool quote = text.empty() ? quote_empty
                            : text.find_first_of(",\"\r\n") != std::string::npos ||
                                  ascii::IsBlank(text.front()) || ascii::IsBlank(text.back());
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace pergolt_tool
