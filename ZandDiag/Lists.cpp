/*
 * Builds linked lists of named values, shows them in list and combo boxes, and reads the user's
 * choice back. ListAddName appends entries to a list, and BSetList fills the control from its
 * first entry. The control holds the strings alone, so a selection is turned into a value by
 * counting entries from the head. BGetList therefore needs the same unchanged list that filled the
 * control. Index and value of the selection are kept in the ListInfo between calls.
 */
#include "ZandDiag/Lists.h"

#include <cstring>

#include "platform/Controls.h"
#include "platform/Window.h"

namespace diag {

namespace {

NameEntry* Next(NameEntry* e) { return reinterpret_cast<NameEntry*>(e->node.next.get()); }

} // namespace

NameEntry* ListAddName(model::ListHead* list, model::Pool* pool, uintptr_t value, const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // The text is stored inside the entry, so one block holds both: the offset of text, the
    // characters and the terminator. A null text becomes an empty one.
    const size_t size = offsetof(NameEntry, text) + length + 1;
    auto* e = size <= UINT32_MAX ? static_cast<NameEntry*>(model::MemAlloc(pool, static_cast<uint32_t>(size))) : nullptr;
    if (e) {
        model::InitNode(&e->node, 0, static_cast<int32_t>(size));
        e->value = value;
        if (length)
            std::memcpy(e->text, text, length);
        e->text[length] = '\0';
        model::ListAddTail(list, &e->node);
    }
    // Returns the head of the list, not the new entry. After a failed allocation that is the old
    // head, or null for an empty list.
    return reinterpret_cast<NameEntry*>(list->first.get());
}

void BSetList(ListInfo* info, NameEntry* first, uintptr_t value)
{
    if (!info || !info->window)
        return;
    const bool listBox = info->isListBox;
    win::SendMessageA(info->window, listBox ? win::LB_RESETCONTENT : win::CB_RESETCONTENT, 0, 0);
    info->first = first;
    if (!first) {
        info->value = kEmptyListValue;
        info->index = -1;
        win::EnableWindow(info->window, win::FALSE);
        return;
    }
    win::EnableWindow(info->window, win::TRUE);
    // The first entry is the fallback when no entry has the wanted value.
    info->value = first->value;
    info->index = 0;
    int32_t index = 0;
    for (NameEntry* e = first; e; e = Next(e), ++index) {
        win::SendMessageA(info->window, listBox ? win::LB_ADDSTRING : win::CB_ADDSTRING, 0,
                          reinterpret_cast<win::LPARAM>(e->text));
        // The loop runs on after a match, so the last duplicate wins: values 5, 7, 7 with 7 wanted
        // select index 2.
        if (e->value == value) {
            info->value = value;
            info->index = index;
        }
    }
    NameEntry* selected = first;
    for (int32_t i = 0; i < info->index; ++i)
        selected = Next(selected);
    // The search begins after the given index, so index - 1 starts it at the chosen entry, and -1
    // starts it at the top. LB_SETCURSEL or CB_SETCURSEL then settles the selection by index.
    win::SendMessageA(info->window, listBox ? win::LB_SELECTSTRING : win::CB_SELECTSTRING,
                      static_cast<win::WPARAM>(info->index - 1), reinterpret_cast<win::LPARAM>(selected->text));
    win::SendMessageA(info->window, listBox ? win::LB_SETCURSEL : win::CB_SETCURSEL,
                      static_cast<win::WPARAM>(info->index), 0);
    if (!listBox)
        win::SendMessageA(info->window, win::CB_LIMITTEXT, 256, 0);
}

void BSetListSel(ListInfo* info, NameEntry* first, uintptr_t value) { BSetList(info, first, value); }

void BUpdateList(ListInfo* info, NameEntry* first)
{
    // Keeps the current selection if its value is still in the list; otherwise BSetList falls back
    // to the first entry.
    if (info)
        BSetList(info, first, info->value);
}

uintptr_t BGetList(ListInfo* info, NameEntry* first, int32_t command)
{
    if (!info)
        return kEmptyListValue;
    // The old value is returned so that a caller can compare it with info->value and see whether
    // the choice changed.
    const uintptr_t previous = info->value;
    if (command != info->id || !info->window)
        return previous;
    const win::LRESULT index =
        win::SendMessageA(info->window, info->isListBox ? win::LB_GETCURSEL : win::CB_GETCURSEL, 0, 0);
    info->index = static_cast<int32_t>(index);
    // With nothing selected the index is negative: it is stored, but the value stays as it was.
    NameEntry* e = index >= 0 ? first : nullptr;
    for (win::LRESULT i = 0; e && i < index; ++i)
        e = Next(e);
    if (e)
        info->value = e->value;
    return previous;
}

} // namespace diag
