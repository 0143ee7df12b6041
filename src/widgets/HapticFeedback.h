#pragma once
// Haptic feedback for QML: HapticFeedback.selectionClick(), HapticFeedback.lightImpact().

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class HapticFeedback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE void selectionClick() const;
    Q_INVOKABLE void lightImpact() const;
};

} // namespace vindral
