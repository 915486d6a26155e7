// The ways out for the messages a user must see: errors, which the window shows in an error
// dialog and the command-line companion prints on standard error, and notes about an edit that
// was refused or a save that was made, which the window shows in its status bar.
#pragma once

// Shows the message through the installed reporter (standard error when none is set), with
// no detail.
void ReportError(const char* message);

// Shows the message with `detail` below it: why it happened, such as the system's message for
// a file that could not be read ("No such file or directory") or the line of a scene file the
// reader refused. The window shows it as the error box's secondary text, the command-line
// companion on a second line. An empty or null detail is as none.
void ReportError(const char* message, const char* detail);

// Installs the reporter, which is given the message and the detail ("" for none); nullptr
// restores the default.
void SetErrorReporter(void (*reporter)(const char* message, const char* detail));

// Shows a note through the installed status reporter (standard error when none is set): an
// edit that was refused (never a dialog: the edit simply did not happen), a save that was made.
void ReportStatus(const char* message);

// Installs the status reporter; nullptr restores the default.
void SetStatusReporter(void (*reporter)(const char* message));
