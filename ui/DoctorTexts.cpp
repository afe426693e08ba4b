/*
 * Fills a DoctorTexts with one text set's port doctor messages, copying each member from the
 * MessageRows row whose key its pair below names.
 */
#include "ui/DoctorTexts.h"

#include <cstring>

#include "ui/TextTable.h"

DoctorTexts DoctorTextsOfSet(int set)
{
    // Any set outside the table falls back to set 0, so -1 and TextSetCount both give set 0's
    // texts.
    if (set < 0 || set >= TextSetCount)
        set = 0;
    DoctorTexts t;
    const struct {
        const char* key;
        std::string DoctorTexts::*text;
    } fields[] = {
        {"msgPortNoPermission", &DoctorTexts::noPermission}, {"msgPortJoinGroup", &DoctorTexts::joinGroup},
        {"msgPortLogInAgain", &DoctorTexts::logInAgain},     {"msgPortOwnerOnly", &DoctorTexts::ownerOnly},
        {"msgPortBusy", &DoctorTexts::busy},                 {"msgPortLocked", &DoctorTexts::locked},
        {"msgPortMissing", &DoctorTexts::missing},           {"msgPortAdapters", &DoctorTexts::adapters},
        {"msgPortNoAdapters", &DoctorTexts::noAdapters},     {"msgPortFailed", &DoctorTexts::failed},
        {"msgNetUnresolved", &DoctorTexts::netUnresolved},   {"msgNetRefused", &DoctorTexts::netRefused},
        {"msgNetUnreachable", &DoctorTexts::netUnreachable}, {"msgNetHeld", &DoctorTexts::netHeld},
        {"msgNetOptionRefused", &DoctorTexts::netOptionRefused},
        {"msgNetFixedSpeed", &DoctorTexts::netFixedSpeed},
    };
    // Each row's key is checked against every pair; a member with no matching row keeps its
    // constructed value, and a key listed twice leaves the last row's text.
    for (const auto& row : MessageRows())
        for (const auto& f : fields)
            if (std::strcmp(row.key, f.key) == 0)
                t.*(f.text) = row.text[set];
    return t;
}
