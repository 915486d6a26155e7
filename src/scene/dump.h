// Text dump of one shape's records, a diagnostic aid.
#pragma once

// Writes the records of shapes[index] in model space to the file. Does nothing when the
// index is not a shape; returns false when the file cannot be written (nothing is left).
bool SaveShapeInTxt(int index, const char* path);
