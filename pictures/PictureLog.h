// Log messages of the picture library, written only while its verbosity is
// above a level (0 for the ordinary messages, 1 for the detailed ones).
#pragma once

namespace pictures {

// True when messages of the level would be written.
bool PictureLogOn(int level = 0);

void PictureLogAt(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PictureLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace pictures
