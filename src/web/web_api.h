// The few calls that the browser page makes into the core. Each one runs the
// real pergolt-tool command on files in one folder and leaves the command's
// standard output and error stream in the files "stdout" and "stderr" there,
// so that the page shows exactly what the command line would.
#ifndef PERGOLT_WEB_WEB_API_H_
#define PERGOLT_WEB_WEB_API_H_

extern "C" {

// Makes `folder` (which must exist) the working folder of the calls: it
// holds the opened image under its own name, the configuration
// "config.cfg" and the outputs, so that messages name the files as a run of
// the command line in that folder would.
void pergolt_web_init(const char* folder);

// Takes the bytes that the page wrote to "upload" as the image called
// `name`; a name that is no plain file name, or that the calls use for
// their own files, becomes "image.img". Then 'show NAME --json
// --reveal-secrets'; its status.
int pergolt_web_open(const char* name);

// The field table as JSON: key, kind and the limits a person is told.
int pergolt_web_fields();

// 'check CONFIG --json': the same records as check's lines, as the manual
// page describes them.
int pergolt_web_check();

// 'diff IMAGE CONFIG', with --json when `json` is not 0 and with
// --reveal-secrets when `reveal` is not 0.
int pergolt_web_diff(int json, int reveal);

// Which line of the configuration pergolt reads for each key, as JSON
// {"Key": N, ...}; keys without a line are left out.
int pergolt_web_key_lines();

// Copies the image to `name` in the folder and runs 'apply NAME CONFIG' on
// the copy: pergolt's own steps on the bytes that were opened. A name that
// is not a plain file name, or the image's own, is refused with status 64.
int pergolt_web_apply(const char* name);

// 'export NAME', NAME as given to pergolt_web_apply.
int pergolt_web_export(const char* name);

// Sets `key` to the bytes that the page wrote to "value": the line that
// pergolt reads for the key is replaced by "Key = value", written as an
// export writes it, or the line is added at the end when the file has none.
// Status 64 for an unknown key.
int pergolt_web_set_key(const char* key);
}

#endif  // PERGOLT_WEB_WEB_API_H_
