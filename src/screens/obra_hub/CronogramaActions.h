#pragma once
// The schedule's stage dialogs as the hub opens them: a new stage, an edit of one, the delete
// confirmation and the read-only details. Each dialog is a module file shown by the dialog host;
// its answer is read here into the six values the hub applies to its working list.
//
// The dialogs check their own fields (CronogramaActions.validar): a name, a planned value not
// above the limit the hub gives (the value not yet allocated; for an edit the stage's own value
// counts as available too), and an end not before the start.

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

    // What a confirmed stage dialog answers.
    struct EtapaEditada
    {
        QString nome;
        double valorOrcado = 0.0;
        QVariantList subEtapas;
        std::optional<QDateTime> dataInicio;
        std::optional<QDateTime> dataFim;
        bool microgerenciamento = false;
    };

    static QUrl modalEtapaUrl();
    static QUrl modalExclusaoUrl();
    static QUrl modalDetalhesUrl();

    // The new-stage dialog with the limit of the planned value; none when cancelled.
    static QCoro::Task<std::optional<EtapaEditada>> mostrarDialogoNovaEtapa(DialogHost *dialogs, double saldo);
    // The edit dialog, started from the stage's values; none when cancelled.
    static QCoro::Task<std::optional<EtapaEditada>> mostrarDialogoEditarEtapa(DialogHost *dialogs, QVariantMap etapa,
                                                                             double saldo);
    // The delete confirmation naming the stage: true when confirmed.
    static QCoro::Task<bool> mostrarDialogoExclusao(DialogHost *dialogs, QString nome);
    // The read-only details.
    static QCoro::Task<> mostrarDialogoDetalhes(DialogHost *dialogs, QVariantMap etapa);

    // A dialog's answer as C++ values: a JavaScript object or array handed to the dialog host
    // becomes a map or a list.
    static QVariant respostaNormal(const QVariant &resposta);

    // A dialog's answer as the six values; none for anything but a confirmed answer.
    static std::optional<EtapaEditada> lerResposta(const QVariant &resposta);

    // For the dialogs: the catalogue key of the first problem of the fields, empty when they are
    // fine. `valorCentavos` is the planned value in cents; dates "yyyy-MM-dd" or empty.
    Q_INVOKABLE static QString validar(const QString &nome, qint64 valorCentavos, double limite,
                                       const QString &inicio, const QString &fim);
    // A stored date as "yyyy-MM-dd" for the dialog's fields; empty without one.
    Q_INVOKABLE static QString dataParaCampo(const QVariant &valor);
    // A stored date as "dd/MM/yyyy"; "-" without one.
    Q_INVOKABLE static QString dataParaTexto(const QVariant &valor);
};

} // namespace vindral
