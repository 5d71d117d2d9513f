// sheet: what a club burns and writes on each chip: the chip an image goes
// on, the sum that the programmer shows, and a label.
#include <cstdio>

#include "chip/chip.h"
#include "pergolt_tool/commands.h"
#include "toolcore/chip_files.h"
#include "toolcore/chip_report.h"
#include "toolcore/csv.h"
#include "toolcore/render.h"

namespace pergolt_tool {
namespace {

// The mirror flag is tested first, so a fill byte is named only for an image that is neither
// repeated nor as long as the chip.
std::string RestText(const SheetRow& r) {
  if (r.layout.mirror) return "the image repeated";
  if (r.image_bytes == r.chip->bytes) return "none";
  return "filled with " + Hex(r.layout.fill);
}

void PrintText(const std::vector<SheetRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SheetRow& r = rows[i];
    std::printf("%s%s\n", i == 0 ? "" : "\n", printable::Escaped(r.image).c_str());
    std::printf("  chip:      %s, %u bytes\n", r.chip->name, r.chip->bytes);
    // printf converts no arguments, so the size is cast to the exact type that %llu reads.
    std::printf("  image:     %llu bytes; the rest of the chip: %s\n",
                static_cast<unsigned long long>(r.image_bytes), RestText(r).c_str());
    std::printf("  sum:       %s (bytes added, carry dropped); without the block %s\n",
                chip::SumHex(r.sum16).c_str(), chip::SumHex(r.sum16_outside_block).c_str());
    std::printf("  SHA-256:   %s\n", r.sha256.c_str());
    std::printf("  callsign:  %s\n", printable::Escaped(r.callsign).c_str());
    std::printf("  label:     %s\n", printable::Escaped(r.label).c_str());
  }
}

// Empty for a mirrored image. Unlike RestText, an image as long as its chip still gets the fill
// byte here.
std::string FillText(const SheetRow& r) { return r.layout.mirror ? "" : Hex(r.layout.fill); }

void PrintCsv(const std::vector<SheetRow>& rows) {
  std::string text =
      "image,chip,chip_bytes,image_bytes,fill,mirror,sum16,sum16_outside_block,sha256,callsign,"
      "label\n";
  for (const SheetRow& r : rows) {
    // The values must keep the header's order. Only the image name, callsign and label pass
    // through CsvField; the others go in bare, so a chip's name must hold no comma or quote.
    text += CsvField(r.image, false) + "," + r.chip->name + "," + std::to_string(r.chip->bytes) +
            "," + std::to_string(r.image_bytes) + "," + FillText(r) + "," +
            (r.layout.mirror ? "yes" : "no") + "," + chip::SumHex(r.sum16) + "," +
            chip::SumHex(r.sum16_outside_block) + "," + r.sha256 + "," +
            CsvField(r.callsign, false) + "," + CsvField(r.label, false) + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintJson(const std::vector<SheetRow>& rows) {
  std::string text = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The comma goes before each row but the first, so none trails; with no rows the output is
    // still a valid empty array.
    text += std::string(i == 0 ? "" : ",") + "\n  " + SheetRowJson(rows[i]);
  }
  text += "\n]\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int RunSheet(const Args& args) {
  if (args.csv && args.json) {
    Error("sheet takes --csv or --json, not both");
    return kUsageError;
  }
  ChipChoice choice;
  if (!ParseChipChoice(args.chip, args.fill, args.mirror, choice)) return kUsageError;
  std::vector<SheetRow> rows;
  // Rows are gathered before anything is printed: if one image fails, kFailed is returned and no
  // partial sheet goes out. Each row holds its chip by pointer, which must stay valid until the
  // printing below.
  bool fits = ForEachImage(args.files, args.base, [&](const ChipImage& image) {
    SheetRow row;
    if (!MakeSheetRow(image.name, image.bytes, image.block, choice, row)) return false;
    rows.push_back(row);
    return true;
  });
  if (!fits) return kFailed;
  if (args.csv) {
    PrintCsv(rows);
  } else if (args.json) {
    PrintJson(rows);
  } else {
    PrintText(rows);
  }
  return kClean;
}

}  // namespace pergolt_tool
