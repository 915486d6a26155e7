// Entry of tolvane-cli, with the off-screen renderer.
#include <cstdio>

#include "app/cli.h"
#include "app/headless.h"

int main(int argc, char** argv) {
    clirenderer = RenderOffScreen;
    return RunCli(argc, argv, stdout, stderr);
}
