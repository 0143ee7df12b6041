#pragma once
// The schedule's stage dialogs as the hub opens them: a new stage, an edit of one, the delete
// confirmation and the read-only details. Each dialog is a module file shown by the dialog host;
// the new and edit dialogs keep their fields in EtapaDialogoState, and their answer is read here
// into the six values the hub applies to its working list. Nothing here writes the database.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace vindral {

class DialogHost;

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
        // Texts in simple mode, sub-stage maps in micromanagement mode.
        QVariantList subEtapas;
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
    static QCoro::Task<std::optional<EtapaEditada>> mostrarDialogoEditarEtapa(DialogHost *dialogs, QVariantMap etapa,
                                                                             double saldo);
    // The delete confirmation naming the stage: true when confirmed.
    static QCoro::Task<bool> mostrarDialogoExclusao(DialogHost *dialogs, QString nome);
    // The read-only details.
    static QCoro::Task<> mostrarDialogoDetalhes(DialogHost *dialogs, QVariantMap etapa);

    // A dialog's answer as C++ values: a JavaScript object or array handed to the dialog host
    // becomes a map or a list.
    static QVariant respostaNormal(const QVariant &resposta);
    // A saved dialog's answer as the six values; none for anything else.
    static std::optional<EtapaEditada> lerResposta(const QVariant &resposta);

    // What the details dialog shows of a stage, in the catalogue's locale: {titulo (the name in
    // capitals), investimento (money), peso ("12.50%"), inicio and fim ("dd/MM/yyyy", empty when
    // the date does not read), subEtapas: [{ponderada (a weighted row of a micromanaged stage),
    // texto (its name or the plain line), peso ("50.0%"), datas ("dd/MM/yyyy até dd/MM/yyyy" or
    // empty)}]}.
    Q_INVOKABLE static QVariantMap detalhes(const QVariantMap &etapa, const QString &localeName);
    // A stored stage date as "dd/MM/yyyy"; "-" without one.
    Q_INVOKABLE static QString dataParaTexto(const QVariant &valor);
};

} // namespace vindral
