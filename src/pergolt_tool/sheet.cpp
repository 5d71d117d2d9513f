// sheet: what a club burns and writes on each chip: the chip an image goes
// on, the sum that the programmer shows, and a label.
#include <cstdio>

#include "chip/chip.h"
#include "pergolt_tool/chip_choice.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/csv.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/render.h"
#include "sha256/sha256.h"

namespace pergolt_tool {
namespace {

struct Row {
  std::string image;
  const chip::Chip* chip = nullptr;
  chip::Layout layout;
  std::uint64_t image_bytes = 0;
  std::uint16_t sum16 = 0;
  std::uint16_t sum16_outside_block = 0;
  std::string sha256;
  std::string callsign;
  std::string label;
};

bool MakeRow(const std::string& name, const ChipImage& image, const ChipChoice& choice, Row& row) {
  row.image = name;
  row.image_bytes = image.bytes.size();
  if (!ChipFor(name, row.image_bytes, choice, row.chip, row.layout)) return false;
  const std::string chip_bytes = chip::ChipBytes(image.bytes, row.layout);
  row.sum16 = chip::Sum16(chip_bytes);
  row.sum16_outside_block = chip::Sum16OutsideBlock(chip_bytes, row.image_bytes, row.layout.mirror);
  row.sha256 = sha256::HexOf(chip_bytes);
  row.callsign = FieldValue(image::kFields[image::kCallsignField], image.block);
  row.label = chip::Label(row.callsign, *row.chip, row.sum16);
  return true;
}

std::string RestText(const Row& r) {
  if (r.layout.mirror) return "the image repeated";
  if (r.image_bytes == r.chip->bytes) return "none";
  return "filled with " + Hex(r.layout.fill);
}

void PrintText(const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::printf("%s%s\n", i == 0 ? "" : "\n", printable::Escaped(r.image).c_str());
    std::printf("  chip:      %s, %u bytes\n", r.chip->name, r.chip->bytes);
    std::printf("  image:     %llu bytes; the rest of the chip: %s\n",
                static_cast<unsigned long long>(r.image_bytes), RestText(r).c_str());
    std::printf("  sum:       %s (bytes added, carry dropped); without the block %s\n",
                chip::SumHex(r.sum16).c_str(), chip::SumHex(r.sum16_outside_block).c_str());
    std::printf("  SHA-256:   %s\n", r.sha256.c_str());
    std::printf("  callsign:  %s\n", printable::Escaped(r.callsign).c_str());
    std::printf("  label:     %s\n", printable::Escaped(r.label).c_str());
  }
}

std::string FillText(const Row& r) { return r.layout.mirror ? "" : Hex(r.layout.fill); }

void PrintCsv(const std::vector<Row>& rows) {
  std::string text =
      "image,chip,chip_bytes,image_bytes,fill,mirror,sum16,sum16_outside_block,sha256,callsign,"
      "label\n";
  for (const Row& r : rows) {
    text += CsvField(r.image, false) + "," + r.chip->name + "," + std::to_string(r.chip->bytes) +
            "," + std::to_string(r.image_bytes) + "," + FillText(r) + "," +
            (r.layout.mirror ? "yes" : "no") + "," + chip::SumHex(r.sum16) + "," +
            chip::SumHex(r.sum16_outside_block) + "," + r.sha256 + "," +
            CsvField(r.callsign, false) + "," + CsvField(r.label, false) + "\n";
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintJson(const std::vector<Row>& rows) {
  std::printf("[");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::printf(
        "%s\n  {\"image\": %s, \"chip\": \"%s\", \"chip_bytes\": %u, \"image_bytes\": %llu, ",
        i == 0 ? "" : ",", JsonString(r.image).c_str(), r.chip->name, r.chip->bytes,
        static_cast<unsigned long long>(r.image_bytes));
    if (r.layout.mirror) {
      std::printf("\"fill\": null, ");
    } else {
      std::printf("\"fill\": %u, ", unsigned{r.layout.fill});
    }
    std::printf(
        "\"mirror\": %s, \"sum16\": %u, \"sum16_outside_block\": %u, \"sha256\": \"%s\", "
        "\"callsign\": %s, \"label\": %s}",
        r.layout.mirror ? "true" : "false", unsigned{r.sum16}, unsigned{r.sum16_outside_block},
        r.sha256.c_str(), JsonString(r.callsign).c_str(), JsonString(r.label).c_str());
  }
  std::printf("\n]\n");
}

}  // namespace

int RunSheet(const Args& args) {
  if (args.csv && args.json) {
    Error("sheet takes --csv or --json, not both");
    return kUsageError;
  }
  ChipChoice choice;
  if (!ParseChipChoice(args, choice)) return kUsageError;
  std::vector<Row> rows;
  bool fits = ForEachImage(args.files, args.base, [&](const ChipImage& image) {
    Row row;
    if (!MakeRow(image.name, image, choice, row)) return false;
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
