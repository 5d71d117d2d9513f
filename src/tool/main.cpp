#include "tool/driver.h"

int main(int argc, char** argv) { return RunPergolt(argc, argv); }
