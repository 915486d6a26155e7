// The reporting paths for user-facing errors and notes.
#include "scene/report.h"

#include <cstdio>

namespace {
void PrintToStderr(const char* message) { std::fprintf(stderr, "%s\n", message); }
void (*reporter)(const char*) = PrintToStderr;
void (*statusreporter)(const char*) = PrintToStderr;
}  // namespace

void ReportError(const char* message) { reporter(message); }

void SetErrorReporter(void (*r)(const char*)) { reporter = r ? r : PrintToStderr; }

void ReportStatus(const char* message) { statusreporter(message); }

void SetStatusReporter(void (*r)(const char*)) { statusreporter = r ? r : PrintToStderr; }
