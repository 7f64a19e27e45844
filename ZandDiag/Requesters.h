// The system requesters wrapped for the program: the file requester for
// opening and saving, and the font outline sets of the font requester.
#pragma once

#include <cstddef>

#include "ZandDiag/DisplayInfo.h"
#include "ZandDiag/FontOutline.h"
#include "model/Paths.h"

namespace diag {

// The chosen full path (in the file requester's buffer, overwritten by the next
// request) or null when cancelled; with split set, directory and fileName
// (buffers of directorySize and nameSize bytes) receive its two halves.
const char* LoadRequester(DisplayInfo* owner, const char* title, char* directory, char* fileName, int split,
                          size_t directorySize = model::kPathMax, size_t nameSize = model::kPathMax);
const char* SaveRequester(DisplayInfo* owner, const char* title, char* directory, char* fileName, int split,
                          size_t directorySize = model::kPathMax, size_t nameSize = model::kPathMax);

// The pool of the font requester's outline sets and their point arrays.
model::Pool* FontPool();
// Frees the record (its point arrays stay in the font pool until the program
// ends); 0 for null, else 1.
int FreeFontOutlineSet(FontOutlineSet* set);

} // namespace diag
