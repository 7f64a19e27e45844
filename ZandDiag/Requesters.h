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

// The font chooser (TrueType screen fonts, starting from the last choice) and
// the contours of the chosen font's characters 32..127; null when cancelled or
// out of memory.
FontOutlineSet* FontRequester(DisplayInfo* owner);
// The font the next font requester starts from.
const win::LOGFONTA& FontChoiceNow();
// The pool of the font requester's outline sets and their point arrays.
model::Pool* FontPool();
// Frees the record (its point arrays stay in the font pool until the program
// ends); 0 for null, else 1.
int FreeFontOutlineSet(FontOutlineSet* set);

// The colour chooser on components 0..1 (values outside are clamped); the
// chosen colour goes into the ring of 16 custom colours. Nonzero on OK.
int ColorRequester(DisplayInfo* owner, const char* title, double* red, double* green, double* blue);
// The chooser's starting colour of components 0..1: trunc(255 v) within 0..255.
win::COLORREF RequesterColor(double red, double green, double blue);
// The ring of custom colours and the index of the next one replaced.
const win::COLORREF* CustomColors();
int CustomColorNext();

// Test hooks: the font choice and its font back to the start (freeing the
// font pool), the custom colours black again.
void ResetFontRequester();
void ResetColorRequester();

} // namespace diag
