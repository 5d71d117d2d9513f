/*
 * Computes what is reported of an image as it would lie on its chip, and writes the records as
 * JSON. MakeSheetRow lays the image out over the whole chip and takes the sums, hash and label
 * from those bytes; SheetRowJson then only formats the row. VerifyJson does the same for a
 * comparison made elsewhere. Names and other free text go through JsonString, while numbers and
 * fixed words are joined in directly.
 */
#include "toolcore/chip_report.h"

#include <utility>

#include "image/fields.h"
#include "sha256/sha256.h"
#include "toolcore/render.h"

namespace pergolt_tool {

std::string BytesFromBase(LoadedImage& loaded) {
  // Moved, not copied, so loaded.text must not be read afterwards, nor this be called twice for
  // the same file.
  if (loaded.format == loadfile::Format::kBinary) return std::move(loaded.text);
  // Sized to the full length first, since ImageBytes writes into the string's own memory.
  std::string bytes(static_cast<std::size_t>(loaded.length), '\0');
  ImageBytes(loaded, 0, bytes.size(), 0xFF, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

bool MakeSheetRow(const std::string& name, const std::string& bytes,
                  const image::ConfigBlock& block, const ChipChoice& choice, SheetRow& row) {
  row.image = name;
  row.image_bytes = bytes.size();
  // Must come first: it sets the chip and layout that everything below uses. After false the row
  // is only partly filled.
  if (!ChipFor(name, row.image_bytes, choice, row.chip, row.layout)) return false;
  const std::string chip_bytes = chip::ChipBytes(bytes, row.layout);
  row.sum16 = chip::Sum16(chip_bytes);
  row.sum16_outside_block = chip::Sum16OutsideBlock(chip_bytes, row.image_bytes, row.layout.mirror);
  row.sha256 = sha256::HexOf(chip_bytes);
  row.callsign = FieldValue(image::kFields[image::kCallsignField], block);
  // Last, since the label is made from the callsign, the chip and the sum.
  row.label = chip::Label(row.callsign, *row.chip, row.sum16);
  return true;
}

std::string SheetRowJson(const SheetRow& r) {
  // With --mirror the fill is null, since the repeats leave nothing to fill.
  return "{\"image\": " + JsonString(r.image) + ", \"chip\": \"" + r.chip->name +
         "\", \"chip_bytes\": " + std::to_string(r.chip->bytes) +
         ", \"image_bytes\": " + std::to_string(r.image_bytes) +
         ", \"fill\": " + (r.layout.mirror ? "null" : std::to_string(r.layout.fill)) +
         ", \"mirror\": " + (r.layout.mirror ? "true" : "false") +
         ", \"sum16\": " + std::to_string(r.sum16) +
         ", \"sum16_outside_block\": " + std::to_string(r.sum16_outside_block) +
         ", \"sha256\": \"" + r.sha256 + "\", \"callsign\": " + JsonString(r.callsign) +
         ", \"label\": " + JsonString(r.label) + "}";
}

std::string VerifyJson(const VerifyRecord& r) {
  const chip::Comparison& c = r.comparison;
  const bool identical = c.verdict == chip::Verdict::kIdentical;
  std::string fields;
  for (std::size_t i : c.fields) {
    // The first key opens with a quote alone and later ones with a comma before it, so no comma
    // trails; no fields give [].
    fields += std::string(fields.empty() ? "\"" : ", \"") + image::kFields[i].key + "\"";
  }
  // Whether it can be burned over the chip is asked of one image only.
  const bool one = r.candidates == 1;
  // `nearest` is named whatever the verdict; `matches` repeats it only when the two are identical.
  return "{\"dump\": " + JsonString(r.dump) +
         ", \"matches\": " + (identical ? JsonString(r.nearest) : "null") +
         ", \"nearest\": " + JsonString(r.nearest) + ", \"verdict\": \"" +
         chip::VerdictName(c.verdict) + "\", \"fields\": [" + fields +
         "], \"bytes_differing\": " + std::to_string(c.bytes_differing) +
         ", \"outside_block_bytes\": " + std::to_string(c.outside_block_bytes) +
         ", \"programmable_over\": " + (one ? (c.programmable_over ? "true" : "false") : "null") +
         ", \"bytes_needing_erase\": " + (one ? std::to_string(c.bytes_needing_erase) : "null") +
         "}\n";
}

}  // namespace pergolt_tool
