#pragma once
// RdoLista: the rules of the project's report list and of its cards, apart from any screen: the
// weather visuals and labels, the values a card shows, the local filters (search text and weather
// chip), the bounds of a date range, the paging trigger and who may use the batch export.

#include "domain/obras/Obra.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace vindral {

class AppLocalizations;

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
    // The weather a card shows: `clima`, else the legacy `clima_manha`, else "Ensolarado".
    static QString climaDe(const QVariantMap &dados);
    // Workers: the entries of `equipe_presente` plus the head counts of `mao_obra`.
    static int trabalhadores(const QVariantMap &dados);
    // Photos: the length of `fotos` when it is a list, else 0 (no badge).
    static int fotos(const QVariantMap &dados);
    // Observations: present and not blank in their text form.
    static bool temObservacoes(const QVariantMap &dados);
    // Everything a card shows: dia, mes, diaSemana, clima, climaRotulo, icone, corInicio, corFim,
    // trabalhadores, fotos, temObservacoes. A report without a readable `data` shows `agora`.
    static QVariantMap valoresCartao(const QVariantMap &dados, const QDateTime &agora, const QLocale &locale,
                                     const AppLocalizations &l);

    // The search text (already lower-cased) and the chip against `clima` and `status_dia`.
    static bool passaFiltros(const QVariantMap &dados, const QString &termo, const QString &filtro);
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
