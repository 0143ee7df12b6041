#pragma once
// RdoLista: the rules of the project's report list and of its cards, apart from any screen: the
// weather visuals and labels, the values a card shows, the local filters (search text and weather
// chip), the bounds of a date range, the paging trigger and who may use the batch export.

#include "domain/diarios/Rdo.h"
#include "domain/obras/Obra.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QObject>

#include <optional>
#include <utility>

namespace vindral {

class AppLocalizations;

// What a card of the project's report list shows: the day, month and weekday in the list's
// language, the weather as stored with its label, icon and gradient, the workers, the photos and
// whether it has observations. The client's report list fills the same card with the weather in
// capitals and no label.
struct CartaoRdo
{
    Q_GADGET
    Q_PROPERTY(QString dia MEMBER dia)
    Q_PROPERTY(QString mes MEMBER mes)
    Q_PROPERTY(QString diaSemana MEMBER diaSemana)
    Q_PROPERTY(QString clima MEMBER clima)
    Q_PROPERTY(QString climaRotulo MEMBER climaRotulo)
    Q_PROPERTY(QString icone MEMBER icone)
    Q_PROPERTY(QColor corInicio MEMBER corInicio)
    Q_PROPERTY(QColor corFim MEMBER corFim)
    Q_PROPERTY(int trabalhadores MEMBER trabalhadores)
    Q_PROPERTY(int fotos MEMBER fotos)
    Q_PROPERTY(bool temObservacoes MEMBER temObservacoes)

public:
    QString dia;
    QString mes;
    QString diaSemana;
    QString clima;
    QString climaRotulo;
    QString icone;
    QColor corInicio;
    QColor corFim;
    int trabalhadores = 0;
    int fotos = 0;
    bool temObservacoes = false;
    bool operator==(const CartaoRdo &) const = default;
};

class RdoLista
{
public:
    static constexpr int TamanhoPagina = 10;
    // A scroll that ends this close to the end of the content fetches the next page.
    static constexpr double MargemPaginacao = 200.0;
    static inline const QString Todos = QStringLiteral("Todos");
    static inline const QString Sistema = QStringLiteral("Sistema");
    // The function of a member who may use the batch export besides the owner.
    static inline const QString FuncaoEngenheiroAdmin = QStringLiteral("Engenheiro (Admin)");

    struct ClimaVisual
    {
        QString icone;
        QColor inicio;
        QColor fim;
    };

    // The weather chips in display order: "Todos", "Sistema", then the five stored weather values.
    static QStringList opcoesStatus();
    // The visual of a weather text: trimmed, then the first rule whose words it contains.
    static ClimaVisual climaVisual(const QString &clima);
    // The label of a stored weather or status value by exact equality; any other value unchanged.
    static QString traduzirStatus(const QString &valor, const AppLocalizations &l);
    // The cards read the report's keys as stored: older forms and values outside the record's
    // fields show as they are.
    // The weather a card shows: `clima`, else the legacy `clima_manha`, else "Ensolarado".
    static QString climaDe(const Rdo &rdo);
    // Workers: the entries of `equipe_presente` plus the head counts of `mao_obra`.
    static int trabalhadores(const Rdo &rdo);
    // Photos: the length of `fotos` when it is a list, else 0 (no badge).
    static int fotos(const Rdo &rdo);
    // Observations: present and not blank in their text form.
    static bool temObservacoes(const Rdo &rdo);
    // Everything a card shows. A report without a readable `data` shows `agora`.
    static CartaoRdo valoresCartao(const Rdo &rdo, const QDateTime &agora, const QLocale &locale,
                                   const AppLocalizations &l);

    // The search text (already lower-cased) and the chip against `clima` and `status_dia`.
    static bool passaFiltros(const Rdo &rdo, const QString &termo, const QString &filtro);
    // From the start day's local midnight up to, not including, the midnight after the end day.
    static std::pair<QDateTime, QDateTime> limitesPeriodo(const QDate &inicio, const QDate &fim);
    // A scroll that ended at `posicao` of `maximo` is near enough to the end to fetch a page.
    static bool pertoDoFim(double posicao, double maximo);
    // Whether the signed-in user (uid, e-mail) may not use the batch export, from the project
    // document (none when it does not exist: nobody is restricted then). The owner (`usuario_id`)
    // never is; a member is unless the `funcao` of the first entry of `membros` with that e-mail
    // is exactly "Engenheiro (Admin)".
    static bool acessoRestrito(const std::optional<Obra> &obra, const QString &uid, const QString &email);
};

} // namespace vindral
