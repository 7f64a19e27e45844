/*
 * Builds a table from the message list in Messages.h at compile time. Both public functions search
 * it by message value and answer with the row's name or origin, or with a fallback when no row
 * matches.
 */
#include "platform/Messages.h"

namespace platform {
namespace {

struct MessageRow {
    win::UINT value;
    const char* name;
    MessageOrigin origin;
};

#define OMBRIX_MESSAGE_ROW(name, value, origin) {value, #name, MessageOrigin::origin},
constexpr MessageRow kMessages[] = {OMBRIX_WINDOW_MESSAGES(OMBRIX_MESSAGE_ROW)};
#undef OMBRIX_MESSAGE_ROW

const MessageRow* Find(win::UINT message)
{
    for (const MessageRow& row : kMessages)
        if (row.value == message)
            return &row;
    return nullptr;
}

} // namespace

const char* MessageName(win::UINT message)
{
    const MessageRow* row = Find(message);
    return row ? row->name : nullptr;
}

MessageOrigin MessageOriginOf(win::UINT message)
{
    const MessageRow* row = Find(message);
    return row ? row->origin : MessageOrigin::Unknown;
}

} // namespace platform
