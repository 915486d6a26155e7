// One way out for the messages a user must see: the window shows them in an error dialog,
// the command-line companion prints them on standard error.
#pragma once

// Shows the message through the installed reporter (standard error when none is set).
void ReportError(const char* message);

// Installs the reporter; nullptr restores the default.
void SetErrorReporter(void (*reporter)(const char* message));
