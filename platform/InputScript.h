// Input scripts: a text file of input events and screenshot points that the
// headless presenter plays one line at a time whenever the program waits for
// input. One event a line, words separated by blanks, '#' starts a comment:
//   move X Y              mouse to a screen point
//   down B / up B         button B: left, right or middle
//   click X Y [B]         move, press and release (left by default)
//   key K / keydown K / keyup K
//                         virtual key K: a number (0x.. allowed), a letter or
//                         digit, or a name: RETURN ESCAPE TAB BACK SPACE DELETE
//                         LEFT RIGHT UP DOWN HOME END SHIFT CONTROL MENU F1..F12
//   type TEXT             the rest of the line as typed text
//   screenshot PATH       the screen as a PNG (PATH ends in .png) or PPM file
#pragma once

#include <string>

namespace platform {

// Queues the script's events; false with a message naming the line for the
// first line that cannot be read (nothing is queued then).
bool QueueInputScript(const std::string& text, std::string* error);
bool QueueInputScriptFile(const std::string& path, std::string* error);

} // namespace platform
