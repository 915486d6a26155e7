// Entry of tolvane-cli.
#include <cstdio>

#include "app/cli.h"

int main(int argc, char** argv) { return RunCli(argc, argv, stdout, stderr); }
