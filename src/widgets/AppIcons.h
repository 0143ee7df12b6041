#pragma once
// The icons of the shared components, as vector paths on a 24 by 24 grid, drawn in any colour
// and size by AppIcon.qml. An icon has a filled part and a stroked part (2 units wide); an
// unknown name draws nothing.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString fill(const QString &name);
    Q_INVOKABLE static QString stroke(const QString &name);
    Q_INVOKABLE static bool has(const QString &name);
    static QStringList names();
};

} // namespace vindral
