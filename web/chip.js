// Burning the chip: the chip that the saved image goes on, its sum and its
// label, and the verdict on a chip read back, as sheet and verify give them.
"use strict";

const kVerdictWords = {
  identical: "the chip holds the image",
  blank: "the chip is erased: every byte is 0xFF",
  "not-programmed": "every difference is a bit that reads 1 where the image has 0: the " +
    "programming did not take",
  "not-erased": "every difference is a bit that reads 0 where the image has 1: the chip was " +
    "not erased before it was programmed",
  different: "the chip holds something else",
};

function bytesText(n) {
  return n === 1 ? "1 byte" : `${n} bytes`;
}

class ChipPanel {
  // `controller` knows the open image and makes it as it is saved.
  constructor(table, controller) {
    this.labels = new Map(table.fields.map((f) => [f.key, f.label]));
    this.controller = controller;
    this.hint = $("chip-sheet").textContent;
    const picker = $("verify-file");
    picker.addEventListener("change", () => {
      const file = picker.files[0];
      if (file) this.verify(file).finally(() => { picker.value = ""; });
    });
  }

  // Another image: what was said of the last one no longer holds.
  opened() {
    setText($("chip-sheet"), this.hint);
    this.show([]);
  }

  // After "Save the image": what to burn and write on the chip.
  saved(name) {
    const { row, message } = Core.sheet(name);
    if (!row) {
      setText($("chip-sheet"), message);
      return;
    }
    const sum = row.sum16.toString(16).toUpperCase().padStart(4, "0");
    const rest = row.image_bytes === row.chip_bytes ? "" : ", the rest filled with 0xFF";
    setText($("chip-sheet"), `${name} goes on a ${row.chip} (${row.chip_bytes} bytes${rest}). ` +
      `The programmer's sum (the bytes added, the carry dropped): ${sum}. ` +
      `Label: ${row.label}`);
  }

  show(lines) {
    $("verify-status").replaceChildren(...lines.map((line) => element("p", {}, line)));
  }

  // A chip read back, against the image as this configuration saves it.
  async verify(file) {
    if (!this.controller.image) {
      this.show(["Open an image first: there is nothing to hold the chip against."]);
      return;
    }
    const done = this.controller.applied();
    if (!done) {
      this.show(["pergolt writes no image with this configuration: see the message above."]);
      return;
    }
    const bytes = Bytes.fromArray(new Uint8Array(await file.arrayBuffer()));
    const { record, message } = Core.verify(bytes, done.names.image, file.name);
    if (!record) {
      this.show([message]);
      return;
    }
    const lines = [`${file.name} against ${done.names.image}: ${record.verdict} ` +
      `(${kVerdictWords[record.verdict]}).`];
    if (record.verdict !== "identical") {
      lines.push(`${bytesText(record.bytes_differing)} of the chip differ, ` +
        `${record.outside_block_bytes} of them outside the settings block.`);
      if (record.fields.length) {
        lines.push("Fields that differ: " +
          record.fields.map((key) => this.labels.get(key) || key).join(", ") + ".");
      }
      lines.push(record.programmable_over
        ? "The image can be programmed over this chip without an erase."
        : `Programming the image over this chip needs an erase first: ${
          bytesText(record.bytes_needing_erase)} with a 0 where the image has a 1.`);
    }
    this.show(lines);
  }
}
