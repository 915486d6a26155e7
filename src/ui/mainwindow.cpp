// Stub: replaced by the main window.
