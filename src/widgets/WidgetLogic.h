#pragma once
// The decisions of the shared components (GlassCard, NeonTextField, EstadoVazio, ImagemSegura,
// LanguageSelector), kept out of their QML files; a QML singleton of plain functions, and the
// helpers QML needs where Qt 6.4's tools cannot type the built-in ones.

#include "theme/LocaleService.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class WidgetLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // What ImagemSegura shows.
    enum ImageState {
        Placeholder, // no address: the replacement, or a grey box with a person icon
        Loading, // the replacement, or a light grey box with a progress indicator
        Failed, // the replacement, or the grey box with an image-not-supported icon
        Ready, // the image, faded in
    };
    Q_ENUM(ImageState)

    using QObject::QObject;

    // Calls `function` once the event loop runs again, as Qt.callLater does: a function already
    // waiting is not queued twice, so a burst of changes costs one call.
    Q_INVOKABLE void later(const QJSValue &function);
    // The place of `value` in `list`; -1 when it is not there.
    Q_INVOKABLE static int indexIn(const QStringList &list, const QString &value) { return int(list.indexOf(value)); }
    // Whether `value` is in `list`.
    Q_INVOKABLE static bool includes(const QList<int> &list, int value) { return list.contains(value); }

    // NeonTextField's check: an empty field fails, except a password field (checked elsewhere).
    Q_INVOKABLE static bool requiredFieldFails(const QString &text, bool password);

    // ImagemSegura: the address as text ("" for an absent one: null, undefined or blank).
    Q_INVOKABLE static QString imageAddress(const QVariant &address);
    // The source of an Image showing a stored or picked picture (a download address, a local
    // file): the same address through the picture provider (PictureImageProvider), decoded as
    // JPEG or PNG only; "" for an absent one, the application's own files ("qrc:") as they are.
    Q_INVOKABLE static QString picture(const QVariant &address);
    // The state for an address and the Image status (Image.Null, Ready, Loading, Error).
    Q_INVOKABLE static vindral::WidgetLogic::ImageState imageState(const QVariant &address, int imageStatus);
    // The placeholder's icon: 30 when the width is unknown (0 or less) or at least 50, else 20.
    Q_INVOKABLE static int placeholderIconSize(qreal width);

    // The flag image of a flag code, 40 pixels wide: from the flag service when one is
    // configured, else the flag shipped with the application ("" for a code it does not ship:
    // the caller then shows its globe).
    Q_INVOKABLE static QString flagUrl(const QString &serviceUrl, const QString &flagCode);
    // What a styled text reads as, for its accessible name: the words without tags, entities
    // turned into their characters, runs of blanks as one blank.
    Q_INVOKABLE static QString plainText(const QString &styledText);

    // The selector's entry of a table key; an empty one for an unknown key.
    Q_INVOKABLE static vindral::LanguageOption languageOption(const QString &key);

private:
    void callWaiting();

    QList<QJSValue> m_waiting;
};

} // namespace vindral
