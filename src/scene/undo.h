// The undo history.
#pragma once

// Empties the history (a new scene was started or one was opened).
void DelPuffer();
