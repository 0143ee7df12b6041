/*
 * Passes each QML call straight to the device's haptics and keeps no state itself.
 */
#include "widgets/HapticFeedback.h"

#include "device/Haptics.h"

namespace vindral {

void HapticFeedback::selectionClick() const
{
    Haptics::selectionClick();
}

void HapticFeedback::lightImpact() const
{
    Haptics::lightImpact();
}

} // namespace vindral

#include "moc_HapticFeedback.cpp"
