/*
 * Changes and searches the item vector by index for the controls that own it. An index that names
 * no item gives false or the caller's error value, except in insert, where it means the end.
 */
#include "platform/ListItems.h"

#include <strings.h>

#include <algorithm>

namespace platform {

int ItemList::insert(const std::string& text, int at, bool sorted)
{
    int index = count();
    if (sorted) {
        index = 0;
        // Passing equal texts as well puts a new duplicate behind the older ones.
        while (index < count() && strcasecmp(items[index].text.c_str(), text.c_str()) <= 0)
            ++index;
    } else if (at >= 0 && at < count()) {
        index = at;
    }
    items.insert(items.begin() + index, ListItem{text, 0});
    return index;
}

bool ItemList::erase(int index)
{
    if (!valid(index))
        return false;
    items.erase(items.begin() + index);
    return true;
}

int ItemList::find(const std::string& text, int start, bool exact) const
{
    int n = count();
    if (n == 0)
        return -1;
    // All n items are tried, the start item last: with 5 items and start 3 the order is 4, 0, 1,
    // 2, 3.
    int from = valid(start) ? start + 1 : 0;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::string& t = items[i].text;
        bool match = exact ? strcasecmp(t.c_str(), text.c_str()) == 0
                           : t.size() >= text.size() && strncasecmp(t.c_str(), text.c_str(), text.size()) == 0;
        if (match)
            return i;
    }
    return -1;
}

intptr_t ItemList::textLength(int index, intptr_t err) const
{
    return valid(index) ? static_cast<intptr_t>(items[index].text.size()) : err;
}

intptr_t ItemList::copyText(int index, char* out, intptr_t err) const
{
    // The caller's buffer must hold textLength() + 1 characters; no size is checked here.
    if (!valid(index) || !out)
        return err;
    const std::string& t = items[index].text;
    std::copy(t.begin(), t.end(), out);
    out[t.size()] = '\0';
    return static_cast<intptr_t>(t.size());
}

} // namespace platform
