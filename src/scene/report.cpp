// The reporting paths for user-facing errors and notes.
#include "scene/report.h"

#include <cstdio>

namespace {
void PrintToStderr(const char* message) { std::fprintf(stderr, "%s\n", message); }
void PrintErrorToStderr(const char* message, const char* detail) {
    // With an empty detail the message goes out alone, without a blank second line.
    if (*detail) std::fprintf(stderr, "%s\n%s\n", message, detail);
    else PrintToStderr(message);
}
// Neither pointer is ever null, since the setters put the default back for nullptr; the Report
// functions therefore call through them unchecked.
void (*reporter)(const char*, const char*) = PrintErrorToStderr;
void (*statusreporter)(const char*) = PrintToStderr;
}  // namespace

void ReportError(const char* message) { reporter(message, ""); }

// Null becomes "" because reporters may read the detail's first character.
void ReportError(const char* message, const char* detail) { reporter(message, detail ? detail : ""); }

void SetErrorReporter(void (*r)(const char*, const char*)) { reporter = r ? r : PrintErrorToStderr; }

void ReportStatus(const char* message) { statusreporter(message); }

void SetStatusReporter(void (*r)(const char*)) { statusreporter = r ? r : PrintToStderr; }
