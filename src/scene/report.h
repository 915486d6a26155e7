// The ways out for the messages a user must see: errors, which the window shows in an error
// dialog and the command-line companion prints on standard error, and notes about an edit that
// was refused, which the window shows in its status bar.
#pragma once

// Shows the message through the installed reporter (standard error when none is set).
void ReportError(const char* message);

// Installs the reporter; nullptr restores the default.
void SetErrorReporter(void (*reporter)(const char* message));

// Shows a note about a refused edit through the installed status reporter (standard error when
// none is set). Never a dialog: the edit simply did not happen.
void ReportStatus(const char* message);

// Installs the status reporter; nullptr restores the default.
void SetStatusReporter(void (*reporter)(const char* message));
