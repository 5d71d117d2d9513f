// The page renders what the core's commands say and collects what the user
// types; every rule of the image, the file format and the merge stays in the
// core, which this script calls through the functions of its module.
"use strict";

const GROUPS = [
  ["Station", ["DigipeaterCallsign", "DigipeaterAlias"]],
  ["Beacons", ["BeaconDestination", "Beacon1Path", "Beacon2Path", "Beacon3Path", "Beacon1Text",
    "Beacon2Text", "Beacon3Text", "AuxDestination", "AuxPath"]],
  ["Digipeating paths and lists", ["NorthPath", "SouthPath", "EastPath", "WestPath", "BudList",
    "TalvenCall", "UIFloodCall", "UITraceCall", "PreemptCalls", "PreemptAdd"]],
  ["Numbers", []],
  ["Texts", ["InfoText"]],
  ["Password", ["SysopPassword"]],
];

const page = {
  core: null,
  fields: [],          // the core's field table
  firmware: "",        // the firmware's name, what a hidden value shows and an empty one,
  masked: "",          // in the core's words
  empty: "",
  rows: new Map(),     // key -> the field's elements
  image: null,         // {name, shown: key -> show's entry}
  configText: "",
  reveal: false,
};

const $ = (id) => document.getElementById(id);

function element(tag, attributes, text) {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

// Bytes as characters of the same numbers, so that every byte of a file
// comes back unchanged; a character above 0xFF becomes its UTF-8 bytes.
function bytesToText(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

function textToBytes(text) {
  const out = [];
  for (const c of text) {
    const code = c.codePointAt(0);
    if (code < 0x100) out.push(code);
    else out.push(...new TextEncoder().encode(c));
  }
  return new Uint8Array(out);
}

// One call of the core: its status and what it wrote.
function call(name, types, values) {
  const status = page.core.ccall(name, "number", types || [], values || []);
  const read = (file) => bytesToText(page.core.FS.readFile("/web/" + file));
  return { status, out: read("stdout"), err: read("stderr") };
}

function writeConfig() {
  page.core.FS.writeFile("/web/config.cfg", textToBytes(page.configText));
}

function outputName(extension) {
  const name = page.image ? page.image.name : "image";
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : name;
  const ext = extension !== undefined ? extension : dot > 0 ? name.slice(dot) : "";
  return stem + "-configured" + ext;
}

function groupOf(field) {
  for (const [title, keys] of GROUPS) if (keys.includes(field.key)) return title;
  if (field.kind === "number8" || field.kind === "number16") return "Numbers";
  if (field.kind === "text") return "Texts";
  return "Digipeating paths and lists";
}

function buildForm() {
  const holder = $("field-groups");
  const sets = new Map();
  for (const [title] of GROUPS) {
    const set = element("fieldset");
    set.append(element("legend", {}, title));
    sets.set(title, set);
    holder.append(set);
  }
  for (const field of page.fields) {
    const id = "field-" + field.key;
    const row = element("div", { class: "field" });
    const label = element("label", { for: id }, field.key);
    const entry = element("div", { class: "entry" });
    const input = element("input", {
      id, type: field.secret ? "password" : "text", autocomplete: "off",
      spellcheck: "false", disabled: "",
      "aria-describedby": `${id}-limits ${id}-current ${id}-flags ${id}-feedback`,
    });
    entry.append(input);
    if (field.secret) {
      const reveal = element("button", {
        type: "button", class: "secondary", id: "reveal-password", "aria-pressed": "false",
        "aria-controls": id,
      }, "Show");
      reveal.addEventListener("click", () => setReveal(!page.reveal));
      entry.append(reveal);
    }
    const limits = element("p", { class: "limits", id: `${id}-limits` },
      `${field.kind}: ${field.limits}`);
    const current = element("p", { class: "current", id: `${id}-current` });
    const flags = element("ul", { class: "flags", id: `${id}-flags` });
    const feedback = element("div", { class: "feedback", id: `${id}-feedback`, "aria-live": "polite" });
    row.append(label, entry, limits, current, flags, feedback);
    sets.get(groupOf(field)).append(row);
    input.addEventListener("input", () => editField(field.key, input.value));
    page.rows.set(field.key, { field, input, current, flags, feedback });
  }
}

function setReveal(on) {
  page.reveal = on;
  const button = $("reveal-password");
  button.setAttribute("aria-pressed", String(on));
  button.textContent = on ? "Hide" : "Show";
  for (const row of page.rows.values()) {
    if (row.field.secret) row.input.type = on ? "text" : "password";
  }
  showImageValues();
  refresh();
}

function showMessage(holder, text, kind) {
  holder.replaceChildren();
  if (text) holder.append(element("span", { class: kind }, text));
}

async function openImage(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  page.core.FS.writeFile("/web/upload", bytes);
  const shown = call("pergolt_web_open", ["string"], [file.name]);
  page.image = null;
  const status = $("image-status");
  if (shown.status !== 0) {
    showMessage(status, shown.err.trim() || `${file.name} cannot be read`, "error");
    for (const row of page.rows.values()) {
      row.input.value = "";
      row.input.disabled = true;
      row.current.textContent = "";
      row.flags.replaceChildren();
      row.feedback.replaceChildren();
    }
    refresh();
    return;
  }
  const listing = JSON.parse(shown.out);
  const entries = new Map(listing.fields.map((f) => [f.key, f]));
  // The name the core keeps the image under, which the saved files follow.
  page.image = { name: listing.image, entries };
  const lines = [`${file.name}: ${page.firmware} image, ${bytes.length} bytes`];
  if (shown.err) lines.push(shown.err.trim());
  showMessage(status, lines.join("\n"), shown.err ? "warning" : "note");
  for (const row of page.rows.values()) {
    row.input.disabled = false;
    row.input.classList.remove("edited");
    const entry = entries.get(row.field.key);
    row.input.value = String(entry.value);
    row.flags.replaceChildren(...entry.flags.map((f) => element("li", {}, `in the image: ${f}`)));
  }
  showImageValues();
  page.configText = "";
  $("config-text").value = "";
  refresh();
}

function shownValue(key, value) {
  if (page.rows.get(key).field.secret && !page.reveal) return page.masked;
  return value === "" ? page.empty : String(value);
}

function showImageValues() {
  if (!page.image) return;
  for (const row of page.rows.values()) {
    const entry = page.image.entries.get(row.field.key);
    row.current.textContent = `in the image: ${shownValue(row.field.key, entry.value)}`;
  }
}

// A form edit changes the line that pergolt reads for the key, by the core.
function editField(key, value) {
  if (!page.image) return;
  page.configText = $("config-text").value;
  writeConfig();
  page.core.FS.writeFile("/web/value", textToBytes(value));
  const result = call("pergolt_web_set_key", ["string"], [key]);
  if (result.status !== 0) return;
  page.configText = bytesToText(page.core.FS.readFile("/web/config.cfg"));
  $("config-text").value = page.configText;
  page.rows.get(key).input.classList.add("edited");
  refresh();
}

// After the text itself changed: the form shows what it would set.
function configEdited() {
  page.configText = $("config-text").value;
  refresh();
  if (!page.image) return;
  const after = page.after || new Map();
  for (const row of page.rows.values()) {
    const key = row.field.key;
    const value = after.has(key) ? after.get(key) : page.image.entries.get(key).value;
    if (document.activeElement !== row.input) row.input.value = String(value);
    row.input.classList.toggle("edited", after.has(key));
  }
}

function renderGutter(count, marks) {
  const gutter = $("gutter");
  gutter.replaceChildren();
  for (let n = 1; n <= count; ++n) {
    const mark = marks.get(n);
    gutter.append(element("span", mark ? { class: mark } : {}, String(n)), "\n");
  }
  gutter.scrollTop = $("config-text").scrollTop;
}

function refresh() {
  writeConfig();
  const lineCount = page.configText.split("\n").length;
  const checked = JSON.parse(call("pergolt_web_check").out);
  const marks = new Map();
  const list = $("diagnostics");
  list.replaceChildren();
  const rank = { note: 0, warning: 1, error: 2 };
  for (const d of checked.diagnostics) {
    const where = d.line ? `line ${d.line}` : "the file";
    list.append(element("li", { class: d.severity }, `${where}: ${d.severity}: ${d.message}`));
    if (d.line && (rank[d.severity] || 0) >= (rank[marks.get(d.line)] || 0)) {
      marks.set(d.line, d.severity);
    }
  }
  if (!checked.diagnostics.length) list.append(element("li", { class: "note" }, "nothing to say"));
  renderGutter(lineCount, marks);
  if (!page.image) {
    page.after = new Map();
    $("preview").textContent = "";
    $("preview-report").textContent = "";
    setSaving(false, "Open an image first: there is nothing to save.");
    return;
  }
  const lines = JSON.parse(call("pergolt_web_key_lines").out);
  const json = call("pergolt_web_diff", ["number", "number"], [1, 1]);
  const diff = JSON.parse(json.out);
  page.after = new Map(diff.changes.map((c) => [c.key, c.new]));
  const text = call("pergolt_web_diff", ["number", "number"], [0, page.reveal ? 1 : 0]);
  $("preview").textContent = text.out || "No field would change.";
  $("preview-report").textContent = text.err || "pergolt-tool diff reports nothing more.";
  for (const row of page.rows.values()) renderFeedback(row, lines, checked.diagnostics);
  if (diff.stopped_at !== null) {
    setSaving(false, `Saving is off: pergolt would stop at ${diff.stopped_at.key} and write ` +
      `nothing.\n${text.err.trim()}`);
  } else {
    setSaving(true, "");
  }
}

function renderFeedback(row, lines, diagnostics) {
  const key = row.field.key;
  row.feedback.replaceChildren();
  const line = lines[key];
  if (!line) return;
  for (const d of diagnostics) {
    if (d.line === line) row.feedback.append(element("p", { class: d.severity }, `line ${line}: ${d.message}`));
  }
  const stored = page.after.has(key) ? page.after.get(key) : page.image.entries.get(key).value;
  if (String(stored) !== row.input.value) {
    row.feedback.append(element("p", { class: "warning" },
      `pergolt stores: ${shownValue(key, stored)}`));
  }
}

function setSaving(on, why) {
  $("save-image").disabled = !on;
  $("save-config").disabled = !on;
  showMessage($("save-status"), why, on ? "note" : "warning");
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = element("a", { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// pergolt's own run on a fresh copy of the opened bytes.
function applied() {
  writeConfig();
  const name = outputName();
  const result = call("pergolt_web_apply", ["string"], [name]);
  if (result.status !== 0) {
    showMessage($("save-status"), `pergolt stopped (status ${result.status}):\n${result.err}`, "error");
    return null;
  }
  return { name, result };
}

function saveImage() {
  const done = applied();
  if (!done) return;
  download(page.core.FS.readFile("/web/" + done.name), done.name);
  const said = done.result.err.trim();
  showMessage($("save-status"), `Saved ${done.name}.` + (said ? `\npergolt reported:\n${said}` : ""), "note");
}

function saveConfig() {
  const done = applied();
  if (!done) return;
  const exported = call("pergolt_web_export", ["string"], [done.name]);
  if (exported.status > 1) {
    showMessage($("save-status"), exported.err, "error");
    return;
  }
  const name = outputName(".cfg");
  download(textToBytes(exported.out), name);
  $("export-report").textContent = exported.err;
  showMessage($("save-status"), `Saved ${name}` +
    (exported.status === 1 ? ": some fields will not come back exactly (below)." : "."), "note");
}

async function openConfig(file) {
  page.configText = bytesToText(new Uint8Array(await file.arrayBuffer()));
  $("config-text").value = page.configText;
  configEdited();
}

function wire() {
  $("image-file").addEventListener("change", (e) => e.target.files[0] && openImage(e.target.files[0]));
  $("config-file").addEventListener("change", (e) => e.target.files[0] && openConfig(e.target.files[0]));
  const zone = $("drop-zone");
  zone.addEventListener("dragover", (e) => { e.preventDefault(); zone.classList.add("dragging"); });
  zone.addEventListener("dragleave", () => zone.classList.remove("dragging"));
  zone.addEventListener("drop", (e) => {
    e.preventDefault();
    zone.classList.remove("dragging");
    if (e.dataTransfer.files.length) openImage(e.dataTransfer.files[0]);
  });
  // A file dropped beside the box must not make the browser leave the page.
  window.addEventListener("dragover", (e) => e.preventDefault());
  window.addEventListener("drop", (e) => e.preventDefault());
  const text = $("config-text");
  text.addEventListener("input", configEdited);
  text.addEventListener("scroll", () => { $("gutter").scrollTop = text.scrollTop; });
  $("save-image").addEventListener("click", saveImage);
  $("save-config").addEventListener("click", saveConfig);
}

PergoltCore().then((core) => {
  page.core = core;
  const table = JSON.parse(call("pergolt_web_fields").out);
  page.fields = table.fields;
  page.firmware = table.firmware;
  page.masked = table.masked;
  page.empty = table.empty;
  buildForm();
  wire();
  refresh();
  document.body.dataset.ready = "true";
});
