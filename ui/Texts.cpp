/*
 * Defines one QString per message key and a table pairing each key's name with its string, for
 * lookup by name and bulk clearing.
 */
#include "ui/Texts.h"

#include <cstring>

#define VELT_DEFINE_MESSAGE(key) QString key;
VELT_MESSAGE_KEYS(VELT_DEFINE_MESSAGE)
#undef VELT_DEFINE_MESSAGE

namespace {
struct MessageSlot {
    const char* key;
    QString* text;
};
#define VELT_MESSAGE_SLOT(key) {#key, &key},
const MessageSlot kSlots[] = {VELT_MESSAGE_KEYS(VELT_MESSAGE_SLOT)};
#undef VELT_MESSAGE_SLOT
} // namespace

QString* MessageByKey(const char* key)
{
    // Linear search; first matching name wins.
    for (const auto& slot : kSlots)
        if (std::strcmp(slot.key, key) == 0)
            return slot.text;
    return nullptr;
}

void ClearMessages()
{
    for (const auto& slot : kSlots)
        slot.text->clear();
}
