// The dialogs of the animation records: Animation Options, Track Edit, the
// target chooser and the path shape asked for by the new-track creators.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "ZandDiag/Lists.h"
#include "model/Records.h"

namespace edit {

// Path values last entered in the path dialog, used for the next new track.
struct PathTemplate {
    int32_t degree = 3;
    int32_t count = 8;
    int32_t closed = 0;
};
PathTemplate& TrackTemplate();

// Dialog 295 on the world's Animation record; 0 when it cannot be opened. A
// "Reference" that does not read as a number is refused (shown again).
int AnimOptionsDialog(diag::DisplayInfo* owner, model::Animation* animation);
// Dialog 296 on the track; 0 when it cannot be opened. An end time before the
// start is refused.
int TrackDialog(diag::DisplayInfo* owner, model::TrackNode* track);
// Dialog 297: the world's objects, lights and camera positions that flags
// (0x100, 0x200, 0x400; all three when none) select. OK copies the chosen name
// into name (kTrackTargetSize bytes); with nothing chosen, or on Cancel, name
// stays. 0 when it cannot be opened.
int ChooseTarget(diag::DisplayInfo* owner, char* name, int32_t flags);

// Target-list entries: the kind letter ('O', 'L', 'C', either case) in the
// text's second character, the target's name from its third.
// Track flags of the kinds of the entries named so.
int32_t TargetFlags(const diag::NameEntry* first, const char* name);
// The last entry named so (null when none); every entry's value becomes its name.
diag::NameEntry* TargetListSelect(diag::NameEntry* first, const char* name);

// Dialog 288: degree 1..31, control points degree + 1..32 and the closed flag,
// all in and out. 1 for OK, 0 for Cancel or when it cannot be opened (a beep).
int PathDialog(int32_t* degree, int32_t* count, int32_t* closed);

// Control points of the track's path for its count and degree: Move and
// Rotate an open diagonal line or a closed circle of radius 20; Scale tracks
// unit scale.
void DefaultPath(model::TrackNode* track);

// A new track of the kind from the world pool, path as the path dialog asks,
// then Track Edit on it; null on Cancel of the path dialog or without memory.
model::Node* NewMoveTrack();
model::Node* NewRotateTrack();
model::Node* NewScaleTrack();

} // namespace edit
