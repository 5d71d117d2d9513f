// The one caller of the compiled core: its functions, its file system and
// the names of the files that the page and the core hand each other. What
// goes in and out is bytes, held as "binary strings" (one character per
// byte, of the byte's number), so that no byte is ever changed on the way.
"use strict";

const Bytes = {
  fromArray(array) {
    let text = "";
    for (let i = 0; i < array.length; i += 8192) {
      text += String.fromCharCode.apply(null, array.subarray(i, i + 8192));
    }
    return text;
  },

  toArray(text) {
    const array = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) array[i] = text.charCodeAt(i);
    return array;
  },

  // What the user typed, as the bytes the page writes for it: UTF-8, the
  // one encoding of everything typed, in a field or in the pane.
  fromTyped(text) {
    if (!/[^\x00-\x7f]/.test(text)) return text;
    return Bytes.fromArray(new TextEncoder().encode(text));
  },

  // A script's text as bytes: a character up to 0xFF is the byte of its
  // number, any other its UTF-8 bytes.
  fromScript(text) {
    if (!/[^\x00-\xff]/.test(text)) return text;
    let out = "";
    for (const c of text) out += c.codePointAt(0) < 0x100 ? c : Bytes.fromTyped(c);
    return out;
  },

  // The length of the UTF-8 sequence that starts at byte `i`, or 1 where
  // none does (an ASCII byte, or one that starts no whole sequence).
  sequence(bytes, i) {
    const b = bytes.charCodeAt(i);
    if (b < 0xc2 || b > 0xf4) return 1;
    const n = b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    const low = b === 0xe0 ? 0xa0 : b === 0xf0 ? 0x90 : 0x80;
    const high = b === 0xed ? 0x9f : b === 0xf4 ? 0x8f : 0xbf;
    for (let k = 1; k < n; ++k) {
      const c = bytes.charCodeAt(i + k);
      if (!(c >= (k === 1 ? low : 0x80) && c <= (k === 1 ? high : 0xbf))) return 1;
    }
    return n;
  },

  // Bytes as the page shows them: a UTF-8 sequence as its character, any
  // other byte as the character of its number, so that none is lost.
  shown(bytes) {
    if (!/[\x80-\xff]/.test(bytes)) return bytes;
    let out = "";
    for (let i = 0; i < bytes.length;) {
      const n = Bytes.sequence(bytes, i);
      if (n === 1) {
        out += bytes[i++];
        continue;
      }
      let code = bytes.charCodeAt(i) & (0xff >> (n + 1));
      for (let k = 1; k < n; ++k) code = (code << 6) | (bytes.charCodeAt(i + k) & 0x3f);
      out += String.fromCodePoint(code);
      i += n;
    }
    return out;
  },

  // Messages are ASCII but for the file names in them, which are UTF-8.
  utf8(text) {
    return new TextDecoder().decode(Bytes.toArray(text));
  },
};

const Core = (() => {
  // The files the page and the core hand each other, and the folder of the
  // image and its configured copies (see core_main.cpp).
  const folder = "/web/";
  const images = folder + "image/";
  let module = null;

  function read(path) {
    try {
      return Bytes.fromArray(module.FS.readFile(path));
    } catch (e) {
      return "";
    }
  }

  // One call: its status, what it wrote to standard output (bytes) and its
  // messages (text).
  function call(name, types, values) {
    const status = module.ccall(name, "number", types || [], values || []);
    return { status, out: read(folder + "stdout"), err: Bytes.utf8(read(folder + "stderr")).trim() };
  }

  function write(name, bytes) {
    module.FS.writeFile(folder + name, Bytes.toArray(bytes));
  }

  function reply(result) {
    return result.out ? JSON.parse(result.out) : null;
  }

  // The configuration as "config.cfg" holds it: a large one is written only
  // when it changed, and an edit by the core comes back as the change alone.
  let written = null;

  function writeConfig(config) {
    if (config === written) return;
    write("config.cfg", config);
    written = config;
  }

  // `config` as the core's edit of it left "config.cfg" (see "edit" in
  // web_api.h); as it was where the edit failed, when the file is no longer
  // known.
  function edited(config, result) {
    if (result.status !== 0) {
      written = null;
      return config;
    }
    const edit = read(folder + "edit");
    const head = edit.indexOf("\n");
    const [at, removed] = edit.slice(0, head).split(" ").map(Number);
    written = config.slice(0, at) + edit.slice(head + 1) + config.slice(at + removed);
    return written;
  }

  return {
    // The field table, each field with what its control takes.
    async start() {
      module = await PergoltCore();
      const table = reply(call("pergolt_web_fields"));
      table.fields = table.fields.map((f) => ({ ...f, ...table.controls[f.key] }));
      return table;
    },

    // Show's listing of the image, or null and why not.
    open(name, bytes) {
      write("upload", bytes);
      const result = call("pergolt_web_open", ["string"], [name]);
      return { listing: reply(result), message: result.err };
    },

    // Check, preview and the stored value of every key, for `config`.
    update(config, reveal) {
      writeConfig(config);
      return reply(call("pergolt_web_state", ["number"], [reveal ? 1 : 0]));
    },

    // Every one of check's records, where update() gives the first few.
    check(config, reveal) {
      writeConfig(config);
      return reply(call("pergolt_web_check", ["number"], [reveal ? 1 : 0])).findings;
    },

    // `config` with `key` set to `value` by the core, and the state of the
    // result.
    setKey(config, key, value, reveal) {
      writeConfig(config);
      write("value", value);
      const result = call("pergolt_web_set_key", ["string", "number"], [key, reveal ? 1 : 0]);
      return { config: edited(config, result), state: reply(result) };
    },

    // `config` is the configuration as opened: Revert gives its lines back.
    opened(config) {
      write("opened.cfg", config);
      call("pergolt_web_opened");
    },

    // `config` with the lines of `key` as they were opened, and its state.
    revertKey(config, key, reveal) {
      writeConfig(config);
      const result = call("pergolt_web_revert_key", ["string", "number"], [key, reveal ? 1 : 0]);
      return { config: edited(config, result), state: reply(result) };
    },

    // pergolt's run on a copy of the opened image, called `name`: its bytes
    // (null when pergolt wrote nothing) and what pergolt said.
    apply(config, name) {
      writeConfig(config);
      const result = call("pergolt_web_apply", ["string"], [name]);
      const done = reply(result);
      return { image: done && done.saved ? read(images + name) : null, message: result.err };
    },

    // The export of the copy that apply made: its text, whether it brings
    // every byte back, and what export said.
    exportConfig(name) {
      const result = call("pergolt_web_export", ["string"], [name]);
      return { ...reply(result), message: result.err };
    },

    // The burn sheet's record of the copy that apply made (the chip, the
    // sum, the label), or null and why not.
    sheet(name) {
      const result = call("pergolt_web_sheet", ["string"], [name]);
      return { row: reply(result), message: result.err };
    },

    // verify's record of a chip read back, the file `dump`, against the copy
    // that apply made, or null and why not.
    verify(bytes, name, dump) {
      write("readback", bytes);
      const result = call("pergolt_web_verify", ["string", "string"], [name, dump]);
      return { record: reply(result), message: result.err };
    },
  };
})();
