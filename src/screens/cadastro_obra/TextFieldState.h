#pragma once
// The text of one field of a form, kept by the form's state so that the state can fill, read and
// change it (the view shows it and writes back what the user types).

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class TextFieldState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString &text);
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
};

} // namespace vindral
