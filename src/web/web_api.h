// The calls that the browser page makes into the core, and the only ones it
// exports. Each runs the real pergolt-tool code on files in one folder and
// leaves its answer, one JSON document unless said otherwise, in the file
// "stdout" there and its messages, as the command line words them, in
// "stderr"; the opened image and the copies pergolt writes live in the
// folder's "image" folder.
#ifndef PERGOLT_WEB_WEB_API_H_
#define PERGOLT_WEB_WEB_API_H_

// Kept and exported by the linker, so that the page finds each call by its
// name: this list is the one list of them.
#define PERGOLT_WEB_CALL __attribute__((used))

extern "C" {

// Makes `folder` (which must exist) the folder of the calls' files.
PERGOLT_WEB_CALL void pergolt_web_init(const char* folder);

// The field table for people: each key's label, group, sentence and limits
// as show --json has them, what each control takes beyond its text
// ("controls"), and the core's words for masked and empty values.
PERGOLT_WEB_CALL int pergolt_web_fields();

// Takes the bytes that the page wrote to "upload" as the image called
// `name` (one that is no plain file name becomes "image.img"); then
// 'show NAME --json --reveal-secrets' and its status.
PERGOLT_WEB_CALL int pergolt_web_open(const char* name);

// Everything the page shows of the configuration "config.cfg" against the
// opened image, secrets masked unless `reveal` is not 0 (see page_state.h).
PERGOLT_WEB_CALL int pergolt_web_state(int reveal);

// 'check config.cfg --json', with --reveal-secrets when `reveal` is not 0:
// every record, where the state holds the first few.
PERGOLT_WEB_CALL int pergolt_web_check(int reveal);

// Sets `key` in "config.cfg" to the bytes that the page wrote to "value"
// (see WithKey in page_state.h); then the state as pergolt_web_state gives
// it. What changed in the text is in the file "edit": "AT REMOVED", a line
// feed, and the bytes that now stand at byte AT in place of REMOVED bytes.
// Status 64 for an unknown key.
PERGOLT_WEB_CALL int pergolt_web_set_key(const char* key, int reveal);

// Takes "opened.cfg" for the configuration as it was opened, whose lines of
// a key pergolt_web_revert_key gives back; the state says of each key
// whether its lines differ from those.
PERGOLT_WEB_CALL int pergolt_web_opened();

// Gives `key`'s lines in "config.cfg" back as "opened.cfg" has them (see
// WithLinesOf in key_lines.h); then the state, and the change in "edit" as
// pergolt_web_set_key writes it. Status 64 for an unknown key.
PERGOLT_WEB_CALL int pergolt_web_revert_key(const char* key, int reveal);

// Copies the image to `name` and runs 'apply NAME config.cfg' on the copy:
// pergolt's own steps on the bytes that were opened. {"saved": true} when
// pergolt wrote the copy. A name that is not a plain file name, or the
// image's own, is refused with status 64.
PERGOLT_WEB_CALL int pergolt_web_apply(const char* name);

// 'export NAME', NAME as given to pergolt_web_apply: {"text": the export,
// "exact": whether it brings every field back, "secrets": the labels of the
// secrets it holds}, or nothing when export failed.
PERGOLT_WEB_CALL int pergolt_web_export(const char* name);

// What the burn sheet says of NAME, as given to pergolt_web_apply: one
// object of 'sheet NAME --json', the chip it goes on, its sum and label.
PERGOLT_WEB_CALL int pergolt_web_sheet(const char* name);

// The bytes that the page wrote to "readback", a chip read back, held
// against NAME as given to pergolt_web_apply: 'verify --json' of them, the
// read-back called `dump`. Status 0 identical, 1 it differs.
PERGOLT_WEB_CALL int pergolt_web_verify(const char* name, const char* dump);
}

#endif  // PERGOLT_WEB_WEB_API_H_
