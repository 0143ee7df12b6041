#pragma once
// Haptic feedback (a selection click, a light impact). The desktop has no vibration motor: both
// are no-operations, kept so that the screens say where a phone would answer a tap.

namespace vindral {

class Haptics
{
public:
    static void selectionClick() {}
    static void lightImpact() {}
};

} // namespace vindral
