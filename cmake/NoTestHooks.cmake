# Fails when PROGRAM carries (EXPECT=absent) or lacks (EXPECT=present) the file
# layer's test hook, by its name among the program's symbols.
file(STRINGS "${PROGRAM}" hits REGEX "SetFaultHook")
if(EXPECT STREQUAL "absent" AND hits)
  message(FATAL_ERROR "${PROGRAM} carries the test hook")
elseif(EXPECT STREQUAL "present" AND NOT hits)
  message(FATAL_ERROR "${PROGRAM} shows no test hook: this check could not see one")
endif()
