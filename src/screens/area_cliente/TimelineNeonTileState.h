#pragma once
// What a timeline tile of the client's schedule shows of one stage (its end date, percentage,
// name and state) and its details dialog: the stage's progress and its sub-stages with their
// completion and a delay tag. It only reads the stage map.

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppContext;
class AppLocalizations;

class TimelineNeonTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY atualizado)
    Q_PROPERTY(QVariantMap etapa READ etapa WRITE setEtapa NOTIFY atualizado)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY atualizado)
    Q_PROPERTY(QString dataTexto READ dataTexto NOTIFY atualizado)
    Q_PROPERTY(QString percentualTexto READ percentualTexto NOTIFY atualizado)
    Q_PROPERTY(QString nome READ nome NOTIFY atualizado)
    Q_PROPERTY(double concluido READ concluido NOTIFY atualizado)
    Q_PROPERTY(bool concluida READ concluida NOTIFY atualizado)
    Q_PROPERTY(bool temSubEtapas READ temSubEtapas NOTIFY atualizado)

public:
    explicit TimelineNeonTileState(QObject *parent = nullptr);

    AppContext *app() const;
    void setApp(AppContext *app);
    QVariantMap etapa() const { return m_etapa; }
    void setEtapa(const QVariantMap &etapa);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);

    QString dataTexto() const { return dataTexto(m_etapa, m_localeName); }
    QString percentualTexto() const { return percentualTexto(concluido()); }
    QString nome() const;
    double concluido() const;
    bool concluida() const { return concluido() >= 100.0; }
    bool temSubEtapas() const;

    // "--/--" without an end date; "Mar 05" in English, "05/mar" otherwise.
    static QString dataTexto(const QVariantMap &etapa, const QString &localeName);
    // 45.5 -> "45.5%", 45 -> "45%".
    static QString percentualTexto(double concluido);
    // A sub-stage is late: an end date (a timestamp), below 99.9, and today after its end's date.
    static bool subEtapaAtrasada(const QVariantMap &sub, const QDate &hoje);
    // The details dialog: {titulo, progresso, vazio, itens: [{texto, atrasada}]}.
    static QVariantMap detalhes(const QVariantMap &etapa, const QDate &hoje, const AppLocalizations &t);

    // The details dialog's properties for this tile's stage today.
    QVariantMap detalhes() const;
    // Opens the stage details dialog.
    Q_INVOKABLE void mostrarDetalhesEtapa();
    static QUrl modalDetalhesUrl();

Q_SIGNALS:
    void atualizado();

private:
    QDate hoje() const;

    QPointer<AppContext> m_app;
    QVariantMap m_etapa;
    QString m_localeName = QStringLiteral("pt_BR");
};

} // namespace vindral
