import QtQuick
import Qt5Compat.GraphicalEffects

// The purchase form blurred under the layer shown while the purchase is saved. A file of its own,
// loaded only while saving: the blur needs the effects library, which nothing else here does.
//   source (the form).
FastBlur {
    radius: 10
}
