/*
 * Turns values held by QML into what the shared components show, and merges deferred JavaScript
 * calls. The static helpers keep no state; picture and imageState both go through imageAddress, so
 * they agree on which address counts as absent. Only later and callWaiting share state: the list
 * of waiting functions, which one queued call empties.
 */
#include "widgets/WidgetLogic.h"

#include "theme/LocaleService.h"
#include "utils/CountryFormats.h"
#include "widgets/PictureImageProvider.h"

#include <QDebug>
#include <QTextDocumentFragment>
#include <QUrl>

#include <utility>

namespace vindral {

bool WidgetLogic::requiredFieldFails(const QString &text, bool password)
{
    return !password && text.isEmpty();
}

void WidgetLogic::later(const QJSValue &function)
{
    if (!function.isCallable())
        return;
    for (const QJSValue &w : std::as_const(m_waiting))
        if (w.strictlyEquals(function))
            return;
    m_waiting.append(function);
    // Only the first entry posts a call; functions added before it runs join the list it will
    // drain.
    if (m_waiting.size() == 1)
        QMetaObject::invokeMethod(this, &WidgetLogic::callWaiting, Qt::QueuedConnection);
}

void WidgetLogic::callWaiting()
{
    // Emptied before the first call, so a function that calls later again, even with itself, goes
    // into a fresh list and posts a new event instead of growing the list being walked.
    const QList<QJSValue> waiting = std::exchange(m_waiting, {});
    for (QJSValue f : waiting) {
        const QJSValue result = f.call();
        if (result.isError())
            qWarning().noquote() << result.property(QStringLiteral("stack")).toString() << result.toString();
    }
}

QString WidgetLogic::plainText(const QString &styledText)
{
    return QTextDocumentFragment::fromHtml(styledText).toPlainText().simplified();
}

QString WidgetLogic::imageAddress(const QVariant &address)
{
    if (!address.isValid() || address.isNull())
        return {};
    const QString text = address.typeId() == QMetaType::QUrl ? address.toUrl().toString() : address.toString();
    return text.trimmed();
}

QString WidgetLogic::picture(const QVariant &address)
{
    const QString text = imageAddress(address);
    if (text.isEmpty() || text.startsWith(QLatin1String("qrc:")) || text.startsWith(QLatin1String(":/"))
        || text.startsWith(QLatin1String("image:")))
        return text;
    QUrl url(text);
    if (url.scheme().isEmpty() && text.startsWith(QLatin1Char('/')))
        url = QUrl::fromLocalFile(text);
    // This Base64 alphabet has no slash, plus or padding, so the whole address stays one path
    // segment after the provider's name.
    return QStringLiteral("image://") + QLatin1String(PictureImageProvider::Id) + QLatin1Char('/')
           + QString::fromLatin1(url.toString(QUrl::FullyEncoded).toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

WidgetLogic::ImageState WidgetLogic::imageState(const QVariant &address, int imageStatus)
{
    if (imageAddress(address).isEmpty())
        return Placeholder;
    // The values of QQuickImageBase::Status.
    switch (imageStatus) {
    case 1:
        return Ready;
    case 3:
        return Failed;
    default:
        return Loading; // Loading, or Null before the first request starts
    }
}

int WidgetLogic::placeholderIconSize(qreal width)
{
    return (width <= 0 || width >= 50) ? 30 : 20;
}

QString WidgetLogic::flagUrl(const QString &serviceUrl, const QString &flagCode)
{
    return CountryFormats::flagUrl(serviceUrl, flagCode, 40);
}

LanguageOption WidgetLogic::languageOption(const QString &key)
{
    for (const LanguageOption &o : LocaleService::languageTable()) {
        if (o.key == key)
            return o;
    }
    return {};
}

} // namespace vindral

#include "moc_WidgetLogic.cpp"
