// Carries a text configuration file into the parameter block, key by key in
// the order of the field table, and warns when callsign and alias agree.
#ifndef PERGOLT_MERGE_MERGE_H_
#define PERGOLT_MERGE_MERGE_H_

#include <cstdio>

#include "image/config_block.h"

// 0 when all 51 keys were read (text keys that kept their default included);
// 1 when a path value without any entry stopped the merge. Messages go to
// `messages`, or nowhere when it is null.
int MergeConfiguration(const char* file_name, ConfigBlock& block, std::FILE* messages);
// The run's own block, messages on standard output.
int MergeConfiguration(const char* file_name);

// 1, after printing a warning, when the callsign's six characters equal the
// alias's without regard to ASCII case; 0 otherwise.
int WarnCallEqualsAlias(const ConfigBlock& block, std::FILE* messages);
int WarnCallEqualsAlias();

#endif  // PERGOLT_MERGE_MERGE_H_
