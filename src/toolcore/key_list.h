// The field table's words for people (label, group, sentence, limits) in
// each form that shows them: a terminal's list, the manual page, JSON.
#ifndef PERGOLT_TOOLCORE_KEY_LIST_H_
#define PERGOLT_TOOLCORE_KEY_LIST_H_

#include <string>

#include "image/fields.h"

namespace pergolt_tool {

// Every key under its group's name, groups in the order they are shown,
// for a terminal.
std::string KeysAsText();

// The same as a manual page section: one .SS a group, one .TP a key.
std::string KeysAsRoff();

// The field's words as JSON members, without braces: "label", "group",
// "about" and "limits".
std::string WordsAsJsonMembers(const image::Field& f);

// The groups' names in the order they are shown, as a JSON array.
std::string GroupsAsJson();

// Every field of the table, in the merge's order, as a JSON array of
// objects: "key", "kind", "secret" and the words, as show --json has them.
std::string FieldsAsJson();

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_KEY_LIST_H_
