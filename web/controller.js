// Joins the core and the view: holds the configuration's bytes, the opened
// image and the history of edits, hands each edit to the core once and the
// core's answer to the view.
"use strict";

class Controller {
  constructor(table) {
    this.table = table;
    this.config = "";       // the configuration's bytes
    this.baseline = "";     // as it was opened: what "revert all" goes back to
    this.saved = "";        // as it was when last saved or opened
    this.image = null;      // {name, length, values: key -> {value, shown}}
    this.reveal = false;
    this.history = [""];    // configurations, oldest first
    this.at = 0;            // the one shown
    this.lastEdit = null;   // what the newest history entry was made by
    this.errors = 0;
    this.later = null;      // a pending update, see paneEdited()
    this.view = new View(table, this.actions());
    this.chip = new ChipPanel(table, this);
    this.update();
  }

  actions() {
    const names = ["openImage", "openConfig", "fieldEdited", "paneEdited", "setReveal", "revertField",
      "revertAll", "undo", "redo", "saveImage", "saveConfig", "exportAll", "unsaved", "refused",
      "allFindings"];
    return Object.fromEntries(names.map((n) => [n, (...args) => this[n](...args)]));
  }

  // The core's answer for the configuration as it is; `state` when an edit
  // brought it already.
  // `editing`: the key whose field the user types in, which keeps what it
  // shows; `all`: every field shows the configuration, the focused one too.
  update(state, editing, all) {
    this.state = state || Core.update(this.config, this.reveal);
    this.errors = this.view.render({ state: this.state, image: this.image, editing, all });
    this.view.setHistory(this.at > 0, this.at < this.history.length - 1, this.config !== this.baseline);
    const preview = this.state.preview;
    if (!this.image) {
      this.view.setSaving(false, "Open an image first: there is nothing to save.");
    } else if (!preview.can_save) {
      this.view.setSaving(false, `Saving is off: ${preview.why_not}`);
    } else if (this.errors) {
      this.view.setSaving(true, `${this.storesOtherwise()}: see the list above the fields.`, "warning");
    } else {
      this.view.setSaving(true, "");
    }
  }

  // How many fields will not get what they show, in words.
  storesOtherwise() {
    return this.errors === 1 ? "1 field stores something other than it shows"
      : `${this.errors} fields store something other than they show`;
  }

  // An edit's new configuration: into the history (one entry for a run of
  // edits of one field or of the pane, and one for each revert, which would
  // else write over the step that Undo or Redo had just gone to), then to
  // the view.
  edited(config, by) {
    this.config = config;
    if (by === null || by !== this.lastEdit || this.at !== this.history.length - 1) {
      this.history.splice(this.at + 1);
      this.history.push(config);
      this.at = this.history.length - 1;
      if (this.history.length > 100) this.history.shift(), --this.at;
    } else {
      this.history[this.at] = config;
    }
    this.lastEdit = by;
  }

  // `typed` when the user typed it in the field, which then keeps what it
  // shows while the user types.
  fieldEdited(key, text, typed = true) {
    if (!this.image) return;
    // Leaving a field says "change" for what "input" brought already: asked
    // again, the core's answer would be drawn anew under the pointer, and a
    // link clicked then would be gone before its click.
    const bytes = Bytes.fromTyped(text);
    if (this.lastSet && this.lastSet.key === key && this.lastSet.bytes === bytes &&
        this.lastSet.config === this.config) return;
    this.later = null;
    const done = Core.setKey(this.config, key, bytes, this.reveal);
    this.lastSet = { key, bytes, config: done.config };
    this.edited(done.config, key);
    this.view.showConfig(done.config, done.state.masks, true);
    this.update(done.state, typed ? key : undefined);
  }

  // Typing into a large text asks the core once the keys pause, so that
  // each key stays quick; saving asks at once.
  paneEdited(bytes) {
    this.view.configStatus("", "note");
    this.edited(bytes, "pane");
    clearTimeout(this.later);
    if (this.view.configIsLarge()) this.later = setTimeout(() => this.settle(), 300);
    else this.update();
  }

  settle() {
    if (this.later === null) return;
    clearTimeout(this.later);
    this.later = null;
    this.update();
  }

  refused(length) {
    this.view.configStatus(this.tooLarge(length), "error");
  }

  allFindings() {
    const all = Core.check(this.config, this.reveal);
    this.view.renderFindings(all, all.length, null);
  }

  tooLarge(length) {
    return `That configuration is ${length} bytes; pergolt-tool takes at most ` +
      `${this.table.max_config_bytes} bytes, so it was not taken.`;
  }

  // The key's lines as they were opened: an added one taken out, one
  // edited in place as it was.
  revertField(key) {
    const done = Core.revertKey(this.config, key, this.reveal);
    this.edited(done.config, null);
    this.lastEdit = null;
    this.view.showConfig(done.config, done.state.masks, true);
    this.update(done.state);
    this.view.focusField(key);
  }

  revertAll() {
    this.restore(this.baseline, true);
  }

  undo() {
    if (this.at > 0) this.restore(this.history[--this.at], false);
  }

  redo() {
    if (this.at < this.history.length - 1) this.restore(this.history[++this.at], false);
  }

  restore(config, remember) {
    if (remember) this.edited(config, null);
    this.config = config;
    this.lastEdit = null;
    const state = Core.update(config, this.reveal);
    this.view.showConfig(config, state.masks);
    this.update(state, undefined, true);
  }

  setReveal(on) {
    this.reveal = on;
    this.view.setReveal(on);
    this.update();
  }

  unsaved() {
    return this.config !== this.saved;
  }

  async openImage(file) {
    const bytes = Bytes.fromArray(new Uint8Array(await file.arrayBuffer()));
    const opened = Core.open(file.name, bytes);
    this.chip.opened();
    if (!opened.listing) {
      this.image = null;
      this.view.refuseImage(opened.message || `${file.name} cannot be read`);
      this.update();
      return;
    }
    const values = {};
    for (const f of opened.listing.fields) {
      const value = String(f.value);
      values[f.key] = { value, shown: value === "" ? this.table.empty : Bytes.shown(value) };
    }
    // The configuration and its history stay: they are the user's work.
    this.image = { name: file.name, length: bytes.length, values };
    this.view.showImage(file.name, bytes.length, opened.listing, opened.message);
    this.update();
  }

  async openConfig(file) {
    if (file.size > this.table.max_config_bytes) {
      this.view.configStatus(this.tooLarge(file.size), "error");
      return;
    }
    const bytes = Bytes.fromArray(new Uint8Array(await file.arrayBuffer()));
    this.view.configStatus(`${file.name}: ${bytes.length} bytes`, "note");
    this.baseline = bytes;
    Core.opened(bytes);
    this.saved = bytes;
    this.restore(bytes, true);
  }

  // NAME-configured.EXT for the image; the configuration's own name must
  // differ from it, also when the image is called *.cfg. Made from the name
  // the browser gave, so that every character of it stays.
  outputNames() {
    const name = this.image.name;
    const dot = name.lastIndexOf(".");
    const stem = dot > 0 ? name.slice(0, dot) : name;
    const image = stem + "-configured" + (dot > 0 ? name.slice(dot) : "");
    let config = stem + "-configured.cfg";
    if (config.toLowerCase() === image.toLowerCase()) config = stem + "-configured.settings.cfg";
    return { image, config, export: stem + "-exported.cfg" };
  }

  applied() {
    const names = this.outputNames();
    const done = Core.apply(this.config, names.image);
    if (done.image === null) {
      this.view.setSaving(true, `pergolt stopped and wrote nothing:\n${done.message}`, "error");
      return null;
    }
    return { ...done, names };
  }

  saveImage() {
    this.settle();
    if (this.errors && !this.view.confirm(
      `${this.storesOtherwise()} (see the list above the fields). Save the image all the same?`)) {
      return;
    }
    const done = this.applied();
    if (!done) return;
    this.view.download(done.image, done.names.image);
    this.chip.saved(done.names.image);
    this.saved = this.config;
    this.view.setSaving(true, `Saved ${done.names.image}.` +
      (done.message ? `\npergolt reported:\n${done.message}` : ""), "note");
  }

  // The configuration as it stands, every byte as it was opened, pasted or
  // typed.
  saveConfig() {
    this.settle();
    const names = this.outputNames();
    this.view.download(this.config, names.config);
    this.saved = this.config;
    // The core masks the values of secret keys: those are in the file.
    const secrets = this.table.fields.filter((f) => f.secret).map((f) => f.label).join(", ");
    const holds = this.state.masks.length > 0 || (this.reveal && /\S/.test(this.config) &&
      Core.update(this.config, false).masks.length > 0);
    this.view.setSaving(true, `Saved ${names.config}.` + (holds ? ` It holds the ${secrets} in ` +
      "clear text: keep it where only you can read it." : ""), "note");
  }

  // Every field of the image that pergolt would write, as export writes
  // them.
  exportAll() {
    const done = this.applied();
    if (!done) return;
    const exported = Core.exportConfig(done.names.image);
    if (exported.text === undefined) {
      this.view.setSaving(true, exported.message, "error");
      return;
    }
    this.view.download(exported.text, done.names.export);
    this.view.exportReport(exported.message);
    this.view.setSaving(true, `Saved ${done.names.export}` +
      (exported.exact ? "." : ": some fields will not come back exactly (below).") +
      (exported.secrets.length ? ` It holds ${exported.secrets.join(", ")} in clear text: keep ` +
        "it where only you can read it." : ""), "note");
  }
}

Core.start().then((table) => {
  new Controller(table).view.ready();
});
