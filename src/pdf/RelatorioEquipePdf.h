#pragma once
// The team list: a portrait document with 2 cm margins and no side band, the frame's header on
// the first page only and its footer on every page, then one table whose columns are the chosen
// fields (name, tax document, job title, bond, Pix key) in that fixed order, each column bound to
// its field whatever the language of its head.

#include "domain/equipe/Colaborador.h"
#include "pdf/PdfDocument.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace vindral {

class AppLocalizations;

class RelatorioEquipePdf
{
public:
    // The report fields, in their fixed order.
    enum class Campo { nome, cpf, cargo, vinculo, pix };
    static QList<Campo> todosOsCampos() { return {Campo::nome, Campo::cpf, Campo::cargo, Campo::vinculo, Campo::pix}; }
    static bool padrao(Campo campo) { return campo == Campo::nome || campo == Campo::cpf || campo == Campo::cargo; }
    static QString rotulo(Campo campo, const AppLocalizations &t);
    // A member's cell: "CLT" or "Autônomo" for the bond, "-" for a missing Pix key.
    static QString celula(const Colaborador &c, Campo campo);

    // "Equipe_Vindral_" + the local date and time as yyyyMMdd_HHmm + ".pdf".
    static QString nomeSugerido(const QDateTime &agora);
    // The document. `cabecalho`: the frame's header for the first page. With no field chosen the
    // table is left out.
    static PdfDocument montar(PdfDocument::Cabecalho cabecalho, const QList<Colaborador> &membros,
                              const QList<Campo> &campos, const AppLocalizations &t);
};

} // namespace vindral
