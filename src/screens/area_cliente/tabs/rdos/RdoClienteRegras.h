#pragma once
// The rules of the client's report views, apart from any screen: the weather visuals and labels,
// the values of a list card, the photo addresses of the viewer's strip, the activities text, the
// workforce tally and whether the project shows its workforce to the client.

#include "domain/diarios/Rdo.h"
#include "domain/obras/Obra.h"
#include "models/RdoLista.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vindral {

class AppLocalizations;

// The client's views read the report's keys as stored (Rdo::armazenado): older forms and values
// outside the record's fields show as they are.
class RdoClienteRegras
{
public:
    static constexpr int TamanhoPagina = 20;
    // A scroll this close to the end of the list asks for the next page.
    static constexpr double MargemPaginacao = 200.0;

    enum class Clima { Ensolarado, Pancadas, Chuvoso, Nublado, Variavel, Outro };
    struct ClimaVisual
    {
        Clima classe = Clima::Outro;
        QString icone;
        QColor inicio;
        QColor fim;
    };

    // The weather text trimmed, then the first row whose words it contains (case-sensitive):
    // sunny, showers, rainy, cloudy, variable; anything else is "other".
    static ClimaVisual climaVisual(const QString &clima);
    // The viewer's label: the class's catalogue text; for "other" the text itself in capitals,
    // "N/A" when it is empty.
    static QString rotuloClima(const QString &clima, const AppLocalizations &t);
    // The report's date: `data` when it holds one, else `agora`.
    static QDateTime dataDe(const Rdo &rdo, const QDateTime &agora);
    // What a list card shows, names in the language `idioma` ("pt").
    static CartaoRdo valoresCartao(const Rdo &rdo, const QDateTime &agora, const QString &idioma);
    // The strip's addresses, full size first: `url_original`, else `url_thumb`, else `url` of a
    // map, the text of anything else; null elements, blanks and the text "null" are skipped, so a
    // photo kept only on the writer's machine never shows.
    static QStringList enderecosFotos(const Rdo &rdo);
    // The activities: a text unchanged; a list as "• " lines with a blank line between them (the
    // `descricao` of a map); an empty list and anything else their catalogue texts.
    static QString conteudoAtividades(const Rdo &rdo, const AppLocalizations &t);
    // Observations shown in the viewer: present, not null, text form not empty (blanks kept).
    static std::optional<QString> observacoes(const Rdo &rdo);
    // The workforce by role in order of first appearance: the counts of `mao_obra`, then 1 per
    // entry of `equipe_presente` under its `cargo` ("Colaborador" without one).
    static QList<CargoQuantidade> efetivo(const Rdo &rdo);
    // Whether the client sees the workforce: the project's `exibir_efetivo_rdo`, absent or null
    // (or no project document) meaning yes.
    static bool exibirEfetivo(const std::optional<Obra> &obra);
};

} // namespace vindral
