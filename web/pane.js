// The configuration pane: the configuration's bytes, and a text box that
// shows them so that every byte can be seen and none is changed. A text box
// keeps no carriage return of its own and hides control bytes, so the box
// shows a picture for each control byte (a carriage return as U+240D),
// shows the CR LF of a file whose every line ends so as a plain line end,
// shows each UTF-8 sequence as its character (and any other byte as the
// character of its number), and masks the bytes the core names secret. Edits are spliced into the
// bytes: nothing the user did not touch is ever rebuilt from the box.
//
// Scripts see the bytes too: the box's `value` is the configuration, one
// character per byte, and setting it sets the bytes so (a character beyond
// 0xFF as its UTF-8), as a file would.
"use strict";

class ConfigPane {
  constructor(box, gutter, limit, onEdit, onRefused) {
    this.box = box;
    this.gutter = gutter;
    this.limit = limit;         // the most bytes a configuration may have
    this.onEdit = onEdit;       // (bytes) after the user changed them
    this.onRefused = onRefused; // (length) when they would be too many
    this.refused = 0;
    this.pending = null;        // a redraw of the box put off, see set()
    this.bytes = "";
    this.reported = "";         // the bytes last handed to onEdit or set from outside
    this.crlf = false;          // every line ends with CR LF: the box shows LF alone
    this.wide = false;          // a byte beyond ASCII: offsets are counted
    this.masks = [];            // [start, end) byte ranges shown as bullets
    this.display = "";          // what the box shows
    this.lines = 1;
    this.marks = new Map();     // line -> severity
    this.native = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value");
    const pane = this;
    Object.defineProperty(box, "value", {
      configurable: true,
      get() { return pane.bytes; },
      set(text) {
        const bytes = String(text).length > pane.limit ? null : Bytes.fromScript(String(text));
        if (bytes === null || bytes.length > pane.limit) pane.refused = String(text).length;
        else pane.show(bytes, [], true);
      },
    });
    this.numbers = document.createElement("div");
    gutter.append(this.numbers);
    box.addEventListener("input", () => this.typed());
    box.addEventListener("change", () => this.typed());
    box.addEventListener("paste", (e) => this.pasted(e));
    box.addEventListener("scroll", () => this.drawGutter());
    box.addEventListener("focus", () => this.flush());
    new ResizeObserver(() => this.drawGutter()).observe(box);
  }

  // New bytes from outside the box: a file, the core's edit, undo. A large
  // text is drawn again only once the edits pause (the box takes a long
  // time over it), or as soon as the user turns to the box.
  set(bytes, masks, later) {
    this.reported = bytes;
    if (later && bytes.length > LARGE_TEXT) {
      this.bytes = bytes;
      this.masks = masks || [];
      clearTimeout(this.pending);
      this.pending = setTimeout(() => this.flush(), 500);
      return;
    }
    clearTimeout(this.pending);
    this.pending = null;
    this.show(bytes, masks, true);
  }

  large() {
    return this.bytes.length > LARGE_TEXT;
  }

  flush() {
    if (this.pending === null) return;
    clearTimeout(this.pending);
    this.pending = null;
    this.show(this.bytes, this.masks, true);
  }

  setMasks(masks) {
    if (JSON.stringify(masks) === JSON.stringify(this.masks)) return;
    if (this.pending !== null) this.masks = masks;
    else this.show(this.bytes, masks, false);
  }

  // `fresh` bytes decide anew how the box shows line ends; an edit keeps
  // what the user sees.
  show(bytes, masks, fresh) {
    const caret = this.toByte(this.box.selectionEnd);
    const focused = document.activeElement === this.box;
    this.bytes = bytes;
    if (fresh) this.crlf = bytes.includes("\n") && !/(^|[^\r])\n/.test(bytes);
    this.wide = /[\x80-\xff]/.test(bytes);
    this.masks = masks || [];
    this.display = this.render(bytes);
    this.native.set.call(this.box, this.display);
    this.lines = countLines(this.display);
    if (focused) {
      const at = this.toDisplay(Math.min(caret, bytes.length));
      this.box.setSelectionRange(at, at);
    }
    this.drawGutter();
  }

  renderPart(bytes) {
    return Bytes.shown(this.crlf ? bytes.replace(/\r\n/g, "\n") : bytes).replace(CONTROL_BYTES, pictureOf);
  }

  render(bytes) {
    let shown = this.renderPart(bytes);
    for (const [start, end] of this.masks) {
      const from = this.toDisplayIn(bytes, start), to = this.toDisplayIn(bytes, end);
      shown = shown.slice(0, from) + "\u2022".repeat(to - from) + shown.slice(to);
    }
    return shown;
  }

  // Byte offsets and the box's offsets: one character each, but for the
  // line end of a CR LF file and a character of several UTF-8 bytes.
  toByte(at) {
    if (this.wide) return this.walk(this.bytes, (shown) => shown >= at)[1];
    if (!this.crlf) return at;
    return at + countLines(this.display.slice(0, at)) - 1;
  }

  // Goes over `bytes` as the box shows them until `stop(box offset, byte
  // offset)`; both offsets then.
  walk(bytes, stop) {
    let i = 0, shown = 0;
    while (i < bytes.length && !stop(shown, i)) {
      if (this.crlf && bytes[i] === "\r" && bytes[i + 1] === "\n") {
        i += 2;
        ++shown;
        continue;
      }
      const n = Bytes.sequence(bytes, i);
      i += n;
      shown += n === 4 ? 2 : 1;
    }
    return [shown, i];
  }

  toDisplay(at) {
    return this.toDisplayIn(this.bytes, at);
  }

  toDisplayIn(bytes, at) {
    if (/[\x80-\xff]/.test(bytes)) return this.walk(bytes, (shown, i) => i >= at)[0];
    if (!this.crlf) return at;
    return at - countLines(bytes.slice(0, at)) + 1;
  }

  typed() {
    if (this.refused) {
      const length = this.refused;
      this.refused = 0;
      this.onRefused(length);
      return;
    }
    this.flush();
    const now = this.native.get.call(this.box);
    if (now !== this.display) this.splice(now, this.box.selectionEnd);
    this.report();
  }

  report() {
    if (this.bytes === this.reported) return;
    this.reported = this.bytes;
    this.onEdit(this.bytes);
  }

  // The part of the box that changed, from the caret's place, as bytes in
  // place of the bytes it replaced.
  splice(now, caret) {
    const old = this.display;
    const suffix = sameRun(old, now, Math.min(old.length, now.length - caret), true);
    const prefix = sameRun(old, now, Math.min(old.length, now.length) - suffix, false);
    const typed = now.slice(prefix, now.length - suffix);
    this.replace(this.toByte(prefix), this.toByte(old.length - suffix), this.fromBox(typed),
      typed, now);
  }

  // Bytes `from` to `to` become `inserted`; `typed` is what the box shows of
  // them already, `now` the whole box (null: nothing shown yet).
  replace(from, to, inserted, typed, now) {
    const delta = inserted.length - (to - from);
    const touched = this.masks.some(([start, end]) => start <= to && end >= from);
    this.masks = this.masks.map(([start, end]) => end < from ? [start, end]
      : start > to ? [start + delta, end + delta]
        : [Math.min(start, from), Math.max(end + delta, from + inserted.length)]);
    this.bytes = this.bytes.slice(0, from) + inserted + this.bytes.slice(to);
    // Bytes beyond ASCII beside the edit may make one character with it.
    const high = (at) => at >= 0 && this.bytes.charCodeAt(at) >= 0x80;
    const apart = !high(from - 1) && !high(from + inserted.length);
    this.wide = this.wide || /[\x80-\xff]/.test(inserted);
    if (now !== null && !touched && apart && this.renderPart(inserted) === typed) {
      this.display = now;
      this.lines = countLines(now);
      this.drawGutter();
      return;
    }
    this.show(this.bytes, this.masks, false);
    const at = this.toDisplay(from + inserted.length);
    this.box.setSelectionRange(at, at);
  }

  // What the user put into the box, as bytes: the pictures back into their
  // control bytes, a line end as the file ends its lines.
  fromBox(text) {
    let out = "";
    for (const c of text) {
      const code = c.codePointAt(0);
      if (c === "\n") out += this.crlf ? "\r\n" : "\n";
      else if (code >= 0x2400 && code < 0x2420) out += String.fromCharCode(code - 0x2400);
      else if (code === 0x2421) out += "\x7f";
      else out += Bytes.fromTyped(c);
    }
    return out;
  }

  // A paste keeps every byte, carriage returns too, which the box itself
  // would turn into line ends.
  pasted(event) {
    const text = event.clipboardData && event.clipboardData.getData("text/plain");
    if (!text) return;
    event.preventDefault();
    const from = this.toByte(this.box.selectionStart), to = this.toByte(this.box.selectionEnd);
    const lineEnd = this.crlf ? "\r\n" : "\n";
    const bytes = Bytes.fromTyped(this.crlf ? text.replace(/\r\n/g, "\n") : text)
      .replace(/\n/g, lineEnd);
    if (this.bytes.length - (to - from) + bytes.length > this.limit) {
      this.onRefused(this.bytes.length - (to - from) + bytes.length);
      return;
    }
    this.replace(from, to, bytes, null, null);
    this.report();
  }

  setMarks(marks) {
    this.marks = marks;
    this.drawGutter();
  }

  // Only the numbers in view are drawn, each where its line stands.
  drawGutter() {
    const style = getComputedStyle(this.box);
    const height = parseFloat(style.lineHeight) || 18;
    const top = this.box.scrollTop;
    const first = Math.floor(top / height);
    const rows = Math.ceil(this.box.clientHeight / height) + 1;
    const numbers = [];
    for (let n = first + 1; n <= Math.min(this.lines, first + rows); ++n) {
      const span = document.createElement("span");
      span.textContent = String(n);
      const mark = this.marks.get(n);
      if (mark) span.className = mark;
      numbers.push(span);
    }
    this.numbers.style.transform = `translateY(${first * height - top}px)`;
    this.numbers.replaceChildren(...numbers);
  }

  // Puts the caret on line `n`, the whole line selected, in view.
  goToLine(n) {
    this.flush();
    let start = 0;
    for (let line = 1; line < n && start >= 0; ++line) {
      start = this.display.indexOf("\n", start);
      if (start >= 0) ++start;
    }
    if (start < 0) return;
    let end = this.display.indexOf("\n", start);
    if (end < 0) end = this.display.length;
    this.box.focus();
    this.box.setSelectionRange(start, end);
    const height = parseFloat(getComputedStyle(this.box).lineHeight) || 18;
    this.box.scrollTop = Math.max(0, (n - 1) * height - this.box.clientHeight / 3);
    this.drawGutter();
  }
}

// Bytes beyond which the box is not drawn again at every keystroke.
const LARGE_TEXT = 1 << 18;

// Every control byte but the tab and the line feed.
const CONTROL_BYTES = /[\x00-\x08\x0b-\x1f\x7f]/g;

function pictureOf(c) {
  const code = c.charCodeAt(0);
  return String.fromCharCode(code === 0x7f ? 0x2421 : 0x2400 + code);
}

// How many characters `a` and `b` have in common from their starts (from
// their ends when `fromEnd`), at most `most`: compared a block at a time by
// the engine, which takes a megabyte in well under a millisecond, then
// character by character.
function sameRun(a, b, most, fromEnd) {
  const part = (text, at, n) => fromEnd ? text.slice(text.length - at - n, text.length - at)
    : text.slice(at, at + n);
  const BLOCK = 4096;
  let n = 0;
  while (n + BLOCK <= most && part(a, n, BLOCK) === part(b, n, BLOCK)) n += BLOCK;
  const at = (text, k) => fromEnd ? text[text.length - 1 - k] : text[k];
  while (n < most && at(a, n) === at(b, n)) ++n;
  return n;
}

function countLines(text) {
  let count = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) ++count;
  return count;
}
