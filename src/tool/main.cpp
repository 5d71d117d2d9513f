/*
 * Runs the tool and turns its result into the process's exit status.
 */
#include "platform/exit_status.h"
#include "tool/driver.h"

int main(int argc, char** argv) { return platform::ExitStatus(RunPergolt(argc, argv)); }
