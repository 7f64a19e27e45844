// The editors of the program, registered with the editor switch.
#pragma once

namespace edit {

// Registers the Scene and Camera editors, the Object editor's shape
// operations, and the work they need when a world
// is discarded or set up; called once at start-up.
void RegisterEditors();

} // namespace edit
