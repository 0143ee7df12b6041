#pragma once
// What a timeline tile of the client's schedule shows of one stage (its end date, percentage,
// name and state) and its details dialog: the stage's progress and its sub-stages with their
// completion and a delay tag. It only reads the stage.

#include "domain/obras/Etapa.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vindral {

class AppContext;
class AppLocalizations;

// The stage details dialog of a tile.
struct DetalhesFase
{
    QString titulo;
    QString progresso;
    bool vazio = true;
    // Per sub-stage: its line ("Name - 45%", or the plain line) and whether it is late.
    QStringList textos;
    QList<bool> atrasadas;
};

class TimelineNeonTileState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY atualizado)
    Q_PROPERTY(vindral::Etapa etapa READ etapa WRITE setEtapa NOTIFY atualizado)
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
    const Etapa &etapa() const { return m_etapa; }
    void setEtapa(const Etapa &etapa);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);

    QString dataTexto() const { return dataTexto(m_etapa, m_localeName); }
    QString percentualTexto() const { return percentualTexto(concluido(), m_localeName); }
    QString nome() const;
    double concluido() const;
    bool concluida() const { return concluido() >= 100.0; }
    bool temSubEtapas() const;

    // "--/--" without an end date; "Mar 05" in English, "05/mar" otherwise.
    static QString dataTexto(const Etapa &etapa, const QString &localeName);
    // 45.5 -> "45,5%" in Portuguese, "45.5%" in English; 45 -> "45%".
    static QString percentualTexto(double concluido, const QString &localeName);
    // A sub-stage is late: an end date (a timestamp), below 99.9, and today after its end's date.
    static bool subEtapaAtrasada(const SubEtapa &sub, const QDate &hoje);
    // The details dialog.
    static DetalhesFase detalhes(const Etapa &etapa, const QDate &hoje, const AppLocalizations &t);

    // The details dialog's properties for this tile's stage today.
    DetalhesFase detalhes() const;
    // Opens the stage details dialog.
    Q_INVOKABLE void mostrarDetalhesEtapa();
    static QUrl modalDetalhesUrl();

Q_SIGNALS:
    void atualizado();

private:
    QDate hoje() const;

    QPointer<AppContext> m_app;
    Etapa m_etapa;
    QString m_localeName = QStringLiteral("pt_BR");
};

} // namespace vindral
