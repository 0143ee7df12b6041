#pragma once
// The schedule's stage dialogs as the hub opens them: a new stage, an edit of one, the delete
// confirmation and the read-only details. Each dialog is a module file shown by the dialog host;
// the new and edit dialogs keep their fields in EtapaDialogoState, and their answer is read here
// into the six values the hub applies to its working list. Nothing here writes the database.

#include "domain/obras/Etapa.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class DialogHost;

// What the details dialog shows of a stage, in the catalogue's locale; its sub-stage rows as
// parallel lists, one element per stored sub-stage.
struct DetalhesEtapa
{
    Q_GADGET
    QML_VALUE_TYPE(detalhesEtapa)
    Q_PROPERTY(QString titulo MEMBER titulo)
    Q_PROPERTY(QString investimento MEMBER investimento)
    Q_PROPERTY(QString peso MEMBER peso)
    Q_PROPERTY(QString inicio MEMBER inicio)
    Q_PROPERTY(QString fim MEMBER fim)
    Q_PROPERTY(QStringList subTextos MEMBER subTextos)
    Q_PROPERTY(QList<bool> subPonderadas MEMBER subPonderadas)
    Q_PROPERTY(QStringList subPesos MEMBER subPesos)
    Q_PROPERTY(QStringList subDatas MEMBER subDatas)
public:
    // The name in capitals.
    QString titulo;
    // Money.
    QString investimento;
    // "12.50%".
    QString peso;
    // "dd/MM/yyyy", empty when the date does not read.
    QString inicio;
    QString fim;
    // Per sub-stage: its name or the plain line; a weighted row of a micromanaged stage; its
    // weight ("50.0%", empty on a plain row); its dates ("dd/MM/yyyy até dd/MM/yyyy" or empty).
    QStringList subTextos;
    QList<bool> subPonderadas;
    QStringList subPesos;
    QStringList subDatas;
};

class CronogramaActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // What a saved stage dialog answers.
    struct EtapaEditada
    {
        QString nome;
        double valorOrcado = 0.0;
        // Plain lines in simple mode, weighted and dated sub-stages in micromanagement mode.
        QList<SubEtapa> subEtapas;
        std::optional<QDateTime> dataInicio;
        std::optional<QDateTime> dataFim;
        bool microgerenciamento = false;
    };

    static QUrl modalEtapaUrl();
    static QUrl modalExclusaoUrl();
    static QUrl modalDetalhesUrl();

    // The new-stage dialog with the unallocated balance; none when left without saving.
    static QCoro::Task<std::optional<EtapaEditada>> mostrarDialogoNovaEtapa(DialogHost *dialogs, double saldo);
    // The edit dialog over the stage, with the unallocated balance of all stages (this one's own
    // budget is added to it as the value limit); none when left without saving.
    static QCoro::Task<std::optional<EtapaEditada>> mostrarDialogoEditarEtapa(DialogHost *dialogs, Etapa etapa,
                                                                             double saldo);
    // The delete confirmation naming the stage: true when confirmed.
    static QCoro::Task<bool> mostrarDialogoExclusao(DialogHost *dialogs, QString nome);
    // The read-only details.
    static QCoro::Task<> mostrarDialogoDetalhes(DialogHost *dialogs, Etapa etapa);

    // A dialog's answer as C++ values: a JavaScript object or array handed to the dialog host
    // becomes a map or a list.
    static QVariant respostaNormal(const QVariant &resposta);
    // A saved dialog's answer (the stage dialog answers a stage record) as the six values; none
    // for anything else.
    static std::optional<EtapaEditada> lerResposta(const QVariant &resposta);

    // What the details dialog shows of a stage record (anything else reads as a stage of
    // defaults).
    Q_INVOKABLE static vindral::DetalhesEtapa detalhes(const QVariant &etapa, const QString &localeName);
    static DetalhesEtapa detalhes(const Etapa &etapa, const QString &localeName);
};

} // namespace vindral
