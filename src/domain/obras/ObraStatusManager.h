#pragma once
// A project's status: the four stored values, the automatic status that follows the progress,
// and the label and icon every status display uses (its colour: theme/CoresDeEstado).

#include <QString>
#include <QStringList>

#include <functional>

namespace vindral {

class Obra;

class ObraStatusManager
{
public:
    // The values stored in the project's "status".
    static const QString aIniciar;
    static const QString emAndamento;
    static const QString paralisada;
    static const QString concluida;
    // The four, in the order status pickers list them.
    static QStringList valores();

    // A project without a stored status counts as completed from this progress on: the hub from
    // 0.999, the project cards only from 1.
    static constexpr double LimiarConcluidaHub = 0.999;
    static constexpr double LimiarConcluidaCartao = 1.0;

    // The status a project should have for its progress (a fraction up to 1, else a percentage).
    static QString calcularStatusAutomatico(const QString &statusAtual, double progresso);

    // The stored "status" of a project; when there is none, "concluida" from a "progresso"
    // (missing: 0) of `limiarConcluida` on, otherwise "em_andamento".
    static QString statusDaObra(const Obra &obra, double limiarConcluida);
    // The same over the two values: an empty stored status is none.
    static QString statusDaObra(const QString &statusArmazenado, double progresso, double limiarConcluida);

    // The catalogue key of a status's label: statusAIniciar, statusEmAndamento, statusParalisada,
    // statusConcluida, and statusDesconhecido for any other value.
    static QString chaveRotulo(const QString &status);
    // The label of a status, looked up by its key in the current text catalogue.
    static QString getLabel(const QString &status, const std::function<QString(const QString &chave)> &catalogue);

    // Material icon name of a status; empty for unknown values.
    static QString icone(const QString &status);
};

} // namespace vindral
