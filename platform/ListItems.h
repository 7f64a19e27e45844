// The item list of list boxes and combo boxes: texts with a data word, kept in
// insertion or sorted order, searched without regard to case. Only platform/
// sources include this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct ListItem {
    std::string text;
    uintptr_t data = 0;
};

struct ItemList {
    std::vector<ListItem> items;

    // Index of the new item: at `at` (-1 the end), or in sorted place.
    int insert(const std::string& text, int at, bool sorted);
    bool erase(int index);
    // First item after `start` (-1 from the top), wrapping, whose text begins
    // with (or, exact, equals) `text`; -1 when none.
    int find(const std::string& text, int start, bool exact) const;
    int count() const { return static_cast<int>(items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    // Length of an item's text, or err when there is no such item.
    intptr_t textLength(int index, intptr_t err) const;
    // Copies an item's text with its NUL into out; its length, or err.
    intptr_t copyText(int index, char* out, intptr_t err) const;
};

} // namespace platform
