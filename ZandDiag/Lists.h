// Entries shown in a list gadget (ListBox or ComboBox) and the calls that fill
// it and read its selection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/Gadgets.h"
#include "model/Node.h"
#include "model/Pool.h"

namespace diag {

// A list node of class 0 from the caller's pool: its value and its text inline.
struct NameEntry {
    model::Node node;
    uintptr_t value;
    char text[1];  // NUL-terminated, as long as the block allows
};

// Appends an entry for text (nothing when the pool is exhausted); returns the
// list's first entry.
NameEntry* ListAddName(model::ListHead* list, model::Pool* pool, uintptr_t value, const char* text);
// Shows the entries from first and selects the one whose value is value (else
// the first); an empty list disables the control and selects nothing
// (kEmptyListValue, index -1).
void BSetList(ListInfo* info, NameEntry* first, uintptr_t value);
void BSetListSel(ListInfo* info, NameEntry* first, uintptr_t value);
// BSetList keeping the current selection.
void BUpdateList(ListInfo* info, NameEntry* first);
// For the list's own command: takes the control's selection. Returns the value
// selected before the call.
uintptr_t BGetList(ListInfo* info, NameEntry* first, int32_t command);

} // namespace diag
