// The single reporting path for user-facing errors.
#include "scene/report.h"

#include <cstdio>

namespace {
void PrintToStderr(const char* message) { std::fprintf(stderr, "%s\n", message); }
void (*reporter)(const char*) = PrintToStderr;
}  // namespace

void ReportError(const char* message) { reporter(message); }

void SetErrorReporter(void (*r)(const char*)) { reporter = r ? r : PrintToStderr; }
