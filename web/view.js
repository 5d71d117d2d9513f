// The page's elements: built from the core's field table, filled with what
// the core said, every value set as text. The view decides nothing about a
// value; it tells the controller what the user did.
"use strict";

const $ = (id) => document.getElementById(id);

function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

function setText(e, text) {
  if (e.textContent !== text) e.textContent = text;
}

class View {
  constructor(table, actions) {
    this.table = table;
    this.actions = actions;  // the controller's handlers, by name
    this.rows = new Map();   // key -> the field's elements
    this.reveal = false;
    this.pane = new ConfigPane($("config-text"), $("gutter"), table.max_config_bytes,
      (bytes) => actions.paneEdited(bytes), (length) => actions.refused(length));
    this.buildForm();
    this.buildTable();
    this.wire();
  }

  // The configuration's text in the pane, with the lines of secrets masked;
  // `later` lets the pane put off redrawing a large text.
  showConfig(bytes, masks, later) {
    this.pane.set(bytes, masks, later);
  }

  // A text so large that the core is asked only once the keys pause.
  configIsLarge() {
    return this.pane.large();
  }

  // Says to the page's tests that the page can be used.
  ready() {
    document.body.dataset.ready = "true";
  }

  // One folding group for each of the table's groups, in the table's order.
  buildForm() {
    const holder = $("field-groups");
    const groups = new Map();
    const names = this.table.groups || this.table.fields.map((f) => f.group);
    for (const name of names) {
      if (groups.has(name)) continue;
      const details = element("details", { open: "", class: "group" });
      details.append(element("summary", {}, name));
      groups.set(name, details);
      holder.append(details);
    }
    for (const field of this.table.fields) {
      groups.get(field.group).append(this.buildRow(field));
    }
    // A group that no field is in stays out of sight.
    for (const details of groups.values()) details.hidden = details.children.length === 1;
    this.groups = groups;
  }

  // The compact view: one row for each field, in the table's groups, the
  // field's own box moved into it while the view is on.
  buildTable() {
    const table = $("field-table");
    for (const [group, details] of this.groups) {
      if (details.hidden) continue;
      const body = element("tbody");
      const head = element("tr");
      head.append(element("th", { scope: "rowgroup", colspan: "4" }, group));
      body.append(head);
      for (const parts of this.rows.values()) {
        if (parts.field.group !== group) continue;
        const row = element("tr", { "data-key": parts.field.key });
        const name = element("th", { scope: "row" });
        parts.nameCell = name;
        parts.cell = element("td", { class: "value" });
        parts.tableStored = element("td", { class: "stored" });
        parts.tableImage = element("td", { class: "image" });
        row.append(name, parts.cell, parts.tableStored, parts.tableImage);
        parts.tableRow = row;
        body.append(row);
      }
      table.append(body);
    }
  }

  // Moves each field's label and box between its card and its row: one
  // label for each box, in the view that shows.
  setTableView(on) {
    this.tableView = on;
    $("view-table").setAttribute("aria-pressed", String(on));
    $("field-groups").hidden = on;
    $("field-table").hidden = !on;
    const focused = document.activeElement;
    for (const parts of this.rows.values()) {
      if (on) {
        parts.nameCell.append(parts.label);
        parts.cell.append(parts.entry);
      } else {
        parts.row.prepend(parts.label);
        parts.row.insertBefore(parts.entry, parts.limits);
      }
    }
    if (focused && focused.isConnected) focused.focus();
    this.applyFilter();
  }

  buildRow(field) {
    const id = "field-" + field.key;
    const row = element("div", { class: "field", "data-key": field.key });
    const label = element("label", { for: id });
    label.append(element("span", { class: "label" }, field.label),
      " ", element("code", { class: "key" }, field.key));
    const sentence = element("p", { class: "sentence", id: `${id}-sentence` }, field.about);
    const entry = element("div", { class: "entry" });
    const input = element("input", {
      id, type: field.secret ? "password" : "text", autocomplete: "off", spellcheck: "false",
      disabled: "", "aria-describedby":
        `${id}-sentence ${id}-limits ${id}-current ${id}-flags ${id}-feedback`,
    });
    if (field.min !== undefined) {
      // A box for any text, as pergolt reads any; the arrow keys step within
      // the range, which assistive technology is told.
      for (const [name, value] of Object.entries({
        inputmode: "numeric", role: "spinbutton", "aria-valuemin": field.min, "aria-valuemax": field.max,
      })) input.setAttribute(name, value);
      input.addEventListener("keydown", (e) => this.step(e, field, input));
    }
    entry.append(input);
    if (field.secret) {
      const reveal = element("button", {
        type: "button", class: "secondary", id: "reveal-password", "aria-pressed": "false",
        "aria-controls": id,
      }, "Show");
      reveal.addEventListener("click", () => this.actions.setReveal(!this.reveal));
      entry.append(reveal);
    }
    const revert = element("button", {
      type: "button", class: "secondary", id: `${id}-revert`, disabled: "",
      "aria-label": `Revert ${field.label}: its lines as the configuration had them when opened`,
    }, "Revert");
    revert.addEventListener("click", () => this.actions.revertField(field.key));
    entry.append(revert);
    const limits = element("p", { class: "limits", id: `${id}-limits` }, field.limits);
    const count = element("span", { class: "count", id: `${id}-count` });
    if (field.bytes !== undefined) limits.append(" ", count);
    const current = element("p", { class: "current", id: `${id}-current` });
    const flags = element("ul", { class: "flags", id: `${id}-flags` });
    const feedback = element("div", { class: "feedback", id: `${id}-feedback` });
    row.append(label, sentence, entry, limits);
    const parts = { field, row, input, revert, count, current, flags, feedback, entries: null, entry, limits, label };
    if (field.entries !== undefined) row.append(this.buildEntries(parts));
    row.append(current, flags, feedback);
    // A script's clear() of the box says "change" and no "input".
    for (const event of ["input", "change"]) {
      input.addEventListener(event, () => this.actions.fieldEdited(field.key, input.value));
    }
    this.rows.set(field.key, parts);
    return row;
  }

  // A path as a list of its callsigns, each in a box of its own. The boxes
  // are the view's: an empty one is a place to type in and no part of the
  // value, which is the others' texts joined.
  buildEntries(parts) {
    const { field } = parts;
    const holder = element("div", { class: "entries" });
    const list = element("ol", { id: `field-${field.key}-entries`, "aria-label": `${field.label}: callsigns` });
    const add = element("button", {
      type: "button", class: "secondary", tabindex: "-1", disabled: "",
      "aria-describedby": `field-${field.key}-entries-limit`,
    }, `Add a callsign to ${field.label}`);
    add.addEventListener("click", () => this.insertEntry(parts, parts.entries.texts.length));
    // Said where Enter or Add makes a box past the most, and while the boxes
    // are more than that.
    const limit = element("p", { class: "warning", id: `field-${field.key}-entries-limit`, hidden: "" },
      `${field.label} takes ${field.entries} callsigns: pergolt ignores any after the first ` +
      `${field.entries}, and each box past them is marked so.`);
    const keys = element("p", { class: "hint", id: `field-${field.key}-entries-keys` },
      "Down arrow from the path goes to its callsigns; Alt with an arrow moves one, Enter adds one, " +
      "Backspace in an empty one removes it, a comma starts the next.");
    holder.append(list, limit, add, keys);
    parts.entries = { list, add, limit, boxes: [], texts: [] };
    parts.input.addEventListener("keydown", (e) => {
      if (e.key !== "ArrowDown" || e.altKey) return;
      e.preventDefault();
      if (parts.entries.boxes.length) parts.entries.boxes[0].input.focus();
      else add.click();
    });
    return holder;
  }

  // The boxes' texts changed: the value follows, and the box `focus` (if
  // any) takes the caret at `caret`, its end unless given.
  entriesChanged(parts, focus, caret) {
    const texts = parts.entries.texts;
    this.drawEntries(parts);
    const value = texts.filter((t) => t !== "").join(this.table.separator);
    if (value !== parts.input.value) {
      parts.input.value = value;
      this.entriesEditing = parts;
      this.actions.fieldEdited(parts.field.key, value);
      this.entriesEditing = null;
    }
    this.updateEntryButtons(parts);
    if (focus === undefined) return;
    const box = parts.entries.boxes[focus];
    if (!box) { parts.input.focus(); return; }
    box.input.focus();
    const at = caret === undefined ? box.input.value.length : caret;
    box.input.setSelectionRange(at, at);
  }

  // Past the most that the image keeps too, as a typed comma does: what is
  // typed next is a callsign of its own, marked as ignored, and never runs
  // into the one before it. The field says why.
  insertEntry(parts, at) {
    parts.entries.texts.splice(at, 0, "");
    this.entriesChanged(parts, at);
    if (parts.entries.texts.length > parts.field.entries) parts.entries.limit.hidden = false;
  }

  // A box typed or pasted in: a separator in it starts the next box, so
  // that two callsigns never run into one.
  entryTyped(parts, n) {
    const { texts, boxes } = parts.entries;
    const input = boxes[n].input;
    const pieces = input.value.split(this.table.separator);
    texts.splice(n, 1, ...pieces);
    if (pieces.length === 1) {
      this.typingEntry = input;
      this.entriesChanged(parts);
      this.typingEntry = null;
      return;
    }
    // The caret stays before what followed it.
    const after = input.value.length - input.selectionEnd;
    this.entriesChanged(parts, n + pieces.length - 1, Math.max(0, pieces[pieces.length - 1].length - after));
  }

  // Makes as many boxes as there are texts and shows each text, but in the
  // box being typed in.
  drawEntries(parts) {
    const { list, boxes, texts } = parts.entries;
    const label = parts.field.label;
    while (boxes.length > texts.length) boxes.pop().item.remove();
    while (boxes.length < texts.length) {
      const n = boxes.length;
      const item = element("li");
      const input = element("input", {
        type: "text", autocomplete: "off", spellcheck: "false", tabindex: "-1",
        id: `field-${parts.field.key}-entry-${n + 1}`, "aria-label": `${label}, callsign ${n + 1}`,
        "aria-describedby": `field-${parts.field.key}-entries-keys field-${parts.field.key}-entries-limit`,
      });
      input.addEventListener("input", () => this.entryTyped(parts, n));
      input.addEventListener("keydown", (e) => this.entryKey(e, parts, n));
      const stored = element("span", { class: "stored" });
      const button = (text, name, move) => {
        const b = element("button", {
          type: "button", class: "secondary", tabindex: "-1",
          "aria-label": `${name} callsign ${n + 1} of ${label}`,
        }, text);
        b.addEventListener("click", () => this.moveEntry(parts, n, move));
        return b;
      };
      const up = button("\u2191", "Move up", -1), down = button("\u2193", "Move down", 1);
      const remove = button("\u2715", "Remove", 0);
      item.append(input, up, down, remove, stored);
      list.append(item);
      boxes.push({ item, input, stored, up, down, remove });
    }
    texts.forEach((text, n) => {
      if (this.typingEntry !== boxes[n].input && boxes[n].input.value !== text) boxes[n].input.value = text;
    });
    if (texts.length < parts.field.entries) parts.entries.limit.hidden = true;
  }

  updateEntryButtons(parts) {
    const { add, boxes } = parts.entries;
    const enabled = !parts.input.disabled;
    boxes.forEach((box, n) => {
      box.input.disabled = !enabled;
      box.up.disabled = !enabled || n === 0;
      box.down.disabled = !enabled || n === boxes.length - 1;
      box.remove.disabled = !enabled;
    });
    add.disabled = !enabled;
  }

  // The core's entries of `value`, the key's value as the core read it. The
  // boxes stay while their texts are the value (an empty box among them), or
  // while the value is the one that their own edit gave, which the reading
  // may have changed (a leading blank dropped): else they are made anew from
  // it. Each box that the value holds says what pergolt stores for it, or
  // that pergolt ignores it.
  renderEntries(parts, entries, enabled, value) {
    const e = parts.entries;
    if (this.entriesEditing === parts) e.gave = value;
    const filled = e.texts.filter((t) => t !== "");
    const same = (value !== null && value === e.gave) || (filled.length === entries.length &&
      filled.every((t, n) => Bytes.fromTyped(t) === entries[n].raw));
    if (!same) {
      e.texts = entries.map((entry) => Bytes.shown(entry.raw));
      e.gave = undefined;
    }
    this.drawEntries(parts);
    let next = 0;
    e.texts.forEach((text, n) => {
      const box = e.boxes[n];
      const entry = next < entries.length && text !== "" && text.includes(Bytes.shown(entries[next].raw))
        ? entries[next++] : null;
      const mark = !entry ? "" : entry.ignored ? `ignored: pergolt keeps the first ${parts.field.entries}`
        : entry.exact ? "" : `pergolt stores ${entry.stored}`;
      setText(box.stored, mark);
      box.input.setAttribute("aria-invalid", String(mark !== ""));
    });
    parts.input.disabled = !enabled;
    this.updateEntryButtons(parts);
  }

  // `move` -1 or 1 swaps the entry with a neighbour, 0 removes it.
  moveEntry(parts, n, move) {
    const texts = parts.entries.texts;
    if (move === 0) texts.splice(n, 1);
    else if (n + move >= 0 && n + move < texts.length) [texts[n], texts[n + move]] = [texts[n + move], texts[n]];
    else return;
    this.entriesChanged(parts, move === 0 ? Math.min(n, texts.length - 1) : n + move);
  }

  entryKey(event, parts, n) {
    const boxes = parts.entries.boxes;
    const go = (to) => (to < 0 ? parts.input : boxes[to] ? boxes[to].input : null);
    let target = null;
    if (event.altKey && (event.key === "ArrowUp" || event.key === "ArrowDown")) {
      this.moveEntry(parts, n, event.key === "ArrowUp" ? -1 : 1);
    } else if (event.key === "ArrowUp" || event.key === "ArrowDown") {
      target = go(n + (event.key === "ArrowUp" ? -1 : 1));
    } else if (event.key === "Enter") {
      this.insertEntry(parts, n + 1);
    } else if (event.key === "Backspace" && event.target.value === "") {
      parts.entries.texts.splice(n, 1);
      this.entriesChanged(parts, n - 1);
    } else {
      return;
    }
    event.preventDefault();
    if (target) target.focus();
  }

  // The arrow keys step a number within its range.
  step(event, field, input) {
    if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
    event.preventDefault();
    const now = /^\d+$/.test(input.value.trim()) ? Number(input.value.trim()) : field.min;
    const next = Math.min(field.max, Math.max(field.min, now + (event.key === "ArrowUp" ? 1 : -1)));
    input.value = String(next);
    this.actions.fieldEdited(field.key, input.value);
  }

  wire() {
    const a = this.actions;
    $("image-file").addEventListener("change", (e) => e.target.files[0] && a.openImage(e.target.files[0]));
    $("config-file").addEventListener("change", (e) => e.target.files[0] && a.openConfig(e.target.files[0]));
    const zone = $("drop-zone");
    zone.addEventListener("dragover", (e) => { e.preventDefault(); zone.classList.add("dragging"); });
    zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
    zone.addEventListener("drop", (e) => {
      e.preventDefault();
      zone.classList.remove("dragging");
      if (e.dataTransfer.files.length) a.openImage(e.dataTransfer.files[0]);
    });
    const editor = $("editor");
    editor.addEventListener("dragover", (e) => { e.preventDefault(); editor.classList.add("dragging"); });
    editor.addEventListener("dragleave", () => editor.classList.remove("dragging"));
    editor.addEventListener("drop", (e) => {
      e.preventDefault();
      e.stopPropagation();
      editor.classList.remove("dragging");
      if (e.dataTransfer.files.length) a.openConfig(e.dataTransfer.files[0]);
    });
    // The pane beside the form stays in view below the bar, however tall.
    new ResizeObserver(() => document.documentElement.style.setProperty(
      "--bar-height", `${$("bar").offsetHeight}px`)).observe($("bar"));
    // A file dropped beside the boxes must not make the browser leave the page.
    window.addEventListener("dragover", (e) => e.preventDefault());
    window.addEventListener("drop", (e) => e.preventDefault());
    $("save-image").addEventListener("click", () => a.saveImage());
    // The form's end is one key from the saves, rather than every field back.
    $("to-save").addEventListener("click", () => this.goToSave());
    $("save-config").addEventListener("click", () => a.saveConfig());
    $("export-config").addEventListener("click", () => a.exportAll());
    $("undo").addEventListener("click", () => a.undo());
    $("redo").addEventListener("click", () => a.redo());
    $("revert-all").addEventListener("click", () => a.revertAll());
    // A field that a link showed is hidden again once the user searches anew.
    const refilter = () => {
      this.linked = null;
      this.applyFilter();
    };
    $("field-search").addEventListener("input", refilter);
    $("filter-changed").addEventListener("change", refilter);
    $("view-table").addEventListener("click", () => this.setTableView(!this.tableView));
    // Undo and redo are the configuration's, but in the search box, whose
    // own they stay.
    // Ctrl+S (Command+S) saves the image, wherever the focus is.
    document.addEventListener("keydown", (e) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      if (e.target === $("field-search") && e.key.toLowerCase() !== "s") return;
      const key = e.key.toLowerCase();
      if (key === "s") {
        e.preventDefault();
        if (!$("save-image").disabled) a.saveImage();
        return;
      }
      if (key === "z" && !e.shiftKey) { e.preventDefault(); a.undo(); }
      if ((key === "z" && e.shiftKey) || key === "y") { e.preventDefault(); a.redo(); }
    });
    // The browser asks only after the user did something on the page; a page
    // driven by a script alone has nothing of the user's to lose.
    window.addEventListener("beforeunload", (e) => {
      const active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
      if (!active || !a.unsaved()) return;
      e.preventDefault();
      e.returnValue = "";
    });
  }

  // Shows the fields whose key, label, sentence or limits hold every word
  // searched for, and only the changed ones when asked, in both views; and
  // the field that a link went to, and the one being typed in, whatever
  // they hold.
  applyFilter() {
    const words = $("field-search").value.toLowerCase().split(/\s+/).filter(Boolean);
    const changedOnly = $("filter-changed").checked;
    const focused = document.activeElement;
    let shown = 0;
    for (const [group, details] of this.groups) {
      let any = false;
      for (const parts of this.rows.values()) {
        if (parts.field.group !== group) continue;
        const { key, label, about, limits } = parts.field;
        const haystack = `${key} ${label} ${about} ${limits}`.toLowerCase();
        const match = (words.every((w) => haystack.includes(w)) && (!changedOnly || parts.changed)) ||
          key === this.linked || parts.row.contains(focused) || parts.tableRow.contains(focused);
        parts.row.hidden = !match;
        if (parts.tableRow) parts.tableRow.hidden = !match;
        if (match) { any = true; ++shown; }
      }
      details.hidden = !any;
      if (any && words.length) details.open = true;
      const body = [...this.rows.values()].find((p) => p.field.group === group);
      if (body && body.tableRow) body.tableRow.parentElement.hidden = !any;
    }
    const filtered = words.length || changedOnly;
    setText($("search-status"), filtered ? `${shown} of ${this.rows.size} fields` : "");
  }

  configStatus(text, kind) {
    this.showMessage($("config-status"), text, kind);
  }

  exportReport(text) {
    setText($("export-report"), text);
  }

  confirm(question) {
    return window.confirm(question);
  }

  // A list drawn anew only when what it says changed, so that a link in it
  // stays the element that the pointer went down on.
  replaceList(list, items) {
    const same = items.length === list.children.length &&
      items.every((item, n) => item.outerHTML === list.children[n].outerHTML);
    if (!same) list.replaceChildren(...items);
  }

  // A live region is told only of what changed, not at every keystroke.
  showMessage(holder, text, kind) {
    const now = holder.firstChild;
    if (now ? now.textContent === text && now.className === kind : !text) return;
    holder.replaceChildren();
    if (text) holder.append(element("span", { class: kind }, text));
  }

  setReveal(on) {
    this.reveal = on;
    const button = $("reveal-password");
    button.setAttribute("aria-pressed", String(on));
    button.textContent = on ? "Hide" : "Show";
    for (const parts of this.rows.values()) {
      if (parts.field.secret) parts.input.type = on ? "text" : "password";
    }
  }

  // What the opened image holds: each field's value, and its oddities beside
  // it and in one list.
  showImage(name, length, listing, message) {
    const lines = [`${name}: ${this.table.firmware} image, ${length} bytes`];
    if (message) lines.push(message);
    this.showMessage($("image-status"), lines.join("\n"), message ? "warning" : "note");
    const odd = $("image-oddities");
    odd.replaceChildren();
    for (const entry of listing.fields) {
      const parts = this.rows.get(entry.key);
      parts.flags.replaceChildren(...entry.flags.map((f) => element("li", {}, `in the image: ${f}`)));
      for (const flag of entry.flags) {
        const item = element("li");
        const link = element("button", { type: "button", class: "link" }, parts.field.label);
        link.addEventListener("click", () => this.focusField(entry.key));
        item.append(link, ` (${entry.key}): ${flag}`);
        odd.append(item);
      }
    }
    $("oddities").hidden = odd.children.length === 0;
    setText($("oddities-title"), `What the image holds that no configuration writes (${odd.children.length})`);
  }

  refuseImage(message) {
    this.showMessage($("image-status"), message, "error");
    $("oddities").hidden = true;
    for (const parts of this.rows.values()) {
      parts.input.value = "";
      parts.flags.replaceChildren();
      parts.feedback.replaceChildren();
      setText(parts.current, "");
    }
  }

  // The focus on "Save the image", or on the bar, whose status says why
  // nothing can be saved yet.
  goToSave() {
    const save = $("save-image");
    (save.disabled ? $("bar") : save).focus();
  }

  // A link's field: shown, though the search or the filter hides it, and
  // focused.
  focusField(key) {
    const parts = this.rows.get(key);
    this.linked = key;
    this.applyFilter();
    parts.row.closest("details").open = true;
    parts.input.focus();
  }

  // Everything the core said of the configuration, and each field beside
  // what the image holds and what pergolt will store.
  render(model) {
    const { state, image, editing, all } = model;
    this.renderFindings(state.check.findings, state.check.count, state.check.marks);
    this.pane.setMasks(state.masks);
    const errors = [];
    for (const parts of this.rows.values()) {
      const key = parts.field.key;
      const enabled = image !== null;
      parts.input.disabled = !enabled;
      if (!enabled) {
        parts.revert.disabled = true;
        if (parts.entries) this.renderEntries(parts, [], false, null);
        continue;
      }
      const said = state.keys[key];
      const held = image.values[key];
      const value = Bytes.shown(said.value !== null ? said.value : said.stored);
      if (all || (editing !== key && document.activeElement !== parts.input)) parts.input.value = value;
      if (parts.field.min !== undefined) {
        if (/^\d+$/.test(said.stored)) parts.input.setAttribute("aria-valuenow", said.stored);
        parts.input.setAttribute("aria-valuetext", parts.input.value);
      }
      const typed = Bytes.fromTyped(parts.input.value);
      setText(parts.current, `in the image: ${this.shown(parts.field, held.shown)}`);
      setText(parts.tableImage, this.shown(parts.field, held.shown));
      parts.revert.disabled = !said.reverts;
      parts.row.classList.toggle("changed", said.changed);
      parts.tableRow.classList.toggle("changed", said.changed);
      if (parts.field.bytes !== undefined) {
        setText(parts.count, `${typed.length} of ${parts.field.bytes} bytes`);
        parts.count.classList.toggle("error", typed.length > parts.field.bytes);
      }
      if (parts.entries) this.renderEntries(parts, said.entries || [], true, said.value);
      const problem = this.renderFeedback(parts, said, typed, state.check.findings,
        !state.preview.can_save);
      parts.input.setAttribute("aria-invalid", String(problem !== null));
      // A warning and an error each have their own look.
      const boxes = parts.entries ? parts.entries.boxes.map((b) => b.input) : [];
      for (const input of [parts.input, ...boxes]) {
        if (problem !== null) input.dataset.severity = parts.severity;
        else delete input.dataset.severity;
      }
      setText(parts.tableStored, problem !== null ? problem : said.stored_shown);
      parts.tableStored.className = problem !== null ? `stored ${problem.split(":")[0]}` : "stored";
      parts.changed = said.changed || said.reverts;
      if (problem !== null) errors.push([parts, problem]);
    }
    this.renderErrors(errors);
    this.renderPreview(state, image);
    if ($("filter-changed").checked) this.applyFilter();
    return errors.length;
  }

  shown(field, text) {
    return field.secret && !this.reveal ? this.table.masked : text;
  }

  // The findings of the field's line, and where the field and the merge
  // part: pergolt stores something other than the line says, which the
  // field shows, typed there or in the pane alike, or the box cannot show
  // what the line says. That is the field's
  // problem, of the severity that check gives the line (a warning where
  // check says nothing); a value stored as it is written is none.
  // Where the run stops, pergolt writes nothing and the image keeps all.
  renderFeedback(parts, said, typed, findings, stops) {
    const out = [];
    let problem = null;
    let severity = null;
    const order = this.table.severities;
    for (const d of findings) {
      if (d.key !== parts.field.key || !d.line) continue;
      out.push(element("p", { class: d.severity }, `line ${d.line}: ${d.message}`));
      if (d.line === said.line && order.indexOf(d.severity) > order.indexOf(severity)) severity = d.severity;
    }
    const stored = stops ? `pergolt writes nothing, the image keeps ${said.stored_shown}`
      : `pergolt stores: ${said.stored_shown}`;
    if (said.line === 0 && typed !== said.stored) {
      problem = `no line of the configuration sets it: ${stored}`;
    } else if (said.differs || (said.value !== null && !this.showsAsIs(said.value))) {
      problem = said.value !== null && (said.value !== said.stored || !this.showsAsIs(said.value))
        ? `the configuration says ${said.value_shown}: ${stored}`
        : stored;
    }
    if (problem !== null && (severity === null || order.indexOf(severity) < 1)) severity = order[1];
    if (problem !== null) {
      out.push(element("p", { class: `${severity} stored` }, `${severity}: ${problem}`));
    } else if (said.value !== null && said.stored !== said.value) {
      out.push(element("p", { class: "note stored" }, stored));
    }
    if (!said.printable) {
      out.push(element("p", { class: "note" },
        `the firmware sends ${said.stored_shown} as it is, every byte: bytes outside printable ` +
        "ASCII, shown as \\xNN, look as the receiving terminal's character set has them (what you type is " +
        "written as UTF-8)"));
    }
    parts.severity = severity;
    const same = out.length === parts.feedback.children.length &&
      out.every((p, i) => p.outerHTML === parts.feedback.children[i].outerHTML);
    if (!same) parts.feedback.replaceChildren(...out);
    return problem === null ? null : `${severity}: ${problem}`;
  }

  // Whether a box shows `bytes` so that they come back as they are: a line
  // break cannot stand in it, and a byte that is no part of UTF-8 shows as
  // a character that would be typed as other bytes.
  showsAsIs(bytes) {
    if (!this.scratch) this.scratch = element("input");
    this.scratch.value = Bytes.shown(bytes);
    return Bytes.fromTyped(this.scratch.value) === bytes;
  }

  renderErrors(errors) {
    this.replaceList($("error-list"), errors.map(([parts, problem]) => {
      const item = element("li");
      const link = element("button", { type: "button", class: "link" }, parts.field.label);
      link.addEventListener("click", () => this.focusField(parts.field.key));
      item.append(link, ` (${parts.field.key}): ${problem}`);
      return item;
    }));
    $("error-summary").hidden = errors.length === 0;
    // The box is as grave as its gravest finding.
    const order = this.table.severities;
    const worst = errors.reduce((w, [parts]) => Math.max(w, order.indexOf(parts.severity)), 0);
    $("error-summary").dataset.severity = order[worst];
    setText($("error-title"), errors.length === 1 ? "1 field will not get what it shows"
      : `${errors.length} fields will not get what they show`);
  }

  // The first findings, and all of them when the user asks; every line's
  // worst severity in the gutter.
  renderFindings(findings, count, marks) {
    const list = $("diagnostics");
    if (marks) this.pane.setMarks(new Map(marks));
    // Hundreds of findings mostly stay as they were from one keystroke to
    // the next: they are drawn only when they changed.
    const said = JSON.stringify([findings, count]);
    if (said === this.findingsSaid) return;
    this.findingsSaid = said;
    const items = findings.map((d) => {
      const item = element("li", { class: d.severity });
      if (d.line) {
        const line = element("button", { type: "button", class: "link" }, `line ${d.line}`);
        line.addEventListener("click", () => this.pane.goToLine(d.line));
        item.append(line);
      } else {
        item.append("the file");
      }
      item.append(`: ${d.severity}: `);
      if (d.key) {
        const field = element("button", { type: "button", class: "link", title: `Go to ${d.key}` }, d.message);
        field.addEventListener("click", () => this.focusField(d.key));
        item.append(field);
      } else {
        item.append(d.message);
      }
      return item;
    });
    if (!count) items.push(element("li", { class: "note" }, "nothing to say"));
    if (count > findings.length) {
      const item = element("li", { class: "more" });
      const more = element("button", { type: "button", class: "secondary" }, `Show all ${count}`);
      more.addEventListener("click", () => this.actions.allFindings());
      item.append(`${count - findings.length} more findings. `, more);
      items.push(item);
    }
    this.replaceList(list, items);
  }

  renderPreview(state, image) {
    const preview = state.preview;
    setText($("preview"), image ? preview.text || "No field would change." : "");
    setText($("preview-report"), image ? preview.report || "pergolt-tool diff reports nothing more." : "");
    const changes = image ? preview.changes : 0;
    setText($("change-count"), changes === 1 ? "1 change" : `${changes} changes`);
  }

  setSaving(on, why, kind) {
    $("save-image").disabled = !on;
    $("save-config").disabled = !on;
    $("export-config").disabled = !on;
    this.showMessage($("save-status"), why, kind || (on ? "note" : "warning"));
  }

  // A history button pressed that has nothing more to do hands the focus
  // on, rather than drop it to the page's start: to the other of Undo and
  // Redo, which takes the step back, else to Revert all, else to the bar,
  // from which Tab goes on to the saves.
  setHistory(canUndo, canRedo, canRevert) {
    const focused = document.activeElement;
    const can = { undo: canUndo, redo: canRedo, "revert-all": canRevert };
    for (const [id, on] of Object.entries(can)) $(id).disabled = !on;
    const next = { undo: ["redo", "revert-all"], redo: ["undo", "revert-all"], "revert-all": ["undo", "redo"] };
    if (!focused || !Object.hasOwn(next, focused.id) || can[focused.id]) return;
    const to = next[focused.id].find((id) => can[id]);
    $(to || "bar").focus();
  }

  download(bytes, name) {
    const url = URL.createObjectURL(new Blob([Bytes.toArray(bytes)], { type: "application/octet-stream" }));
    const link = element("a", { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
}
