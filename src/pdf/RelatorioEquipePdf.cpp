/*
 * Turns a list of team members into a document holding one table. montar reads the chosen fields
 * in the same order twice, through rotulo for the head and through celula for each member's row,
 * so a heading and the cells below it stay in step. nomeSugerido stands apart and gives the file
 * name.
 */
#include "pdf/RelatorioEquipePdf.h"

#include "l10n/AppLocalizations.h"
#include "utils/NomeDeArquivo.h"

namespace vindral {

QString RelatorioEquipePdf::rotulo(Campo campo, const AppLocalizations &t)
{
    switch (campo) {
    case Campo::nome:
        return t.teamExportFieldName();
    case Campo::cpf:
        return t.teamExportFieldCPF();
    case Campo::cargo:
        return t.teamExportFieldRole();
    case Campo::vinculo:
        return t.teamExportFieldBond();
    case Campo::pix:
        return t.teamExportFieldPix();
    }
    // The switch has no default, which lets the compiler warn about a Campo left without a case;
    // the empty string is for values outside the enum.
    return {};
}

QString RelatorioEquipePdf::celula(const Colaborador &c, Campo campo)
{
    switch (campo) {
    case Campo::nome:
        return c.nome;
    case Campo::cpf:
        return c.cpf;
    case Campo::cargo:
        return c.cargo;
    case Campo::vinculo:
        // Whatever is not carteiraAssinada reads "Autônomo", a bond kind added later included.
        return c.vinculo == TipoVinculo::carteiraAssinada ? QStringLiteral("CLT") : QStringLiteral("Autônomo");
    case Campo::pix:
        // The optional is tested before it is read; an absent key and an empty one both give "-".
        return c.chavePix && !c.chavePix->isEmpty() ? *c.chavePix : QStringLiteral("-");
    }
    return {};
}

QString RelatorioEquipePdf::nomeSugerido(const QDateTime &agora)
{
    return nomeComData(QStringLiteral("Equipe_Vindral_"), agora, QStringLiteral(".pdf"));
}

PdfDocument RelatorioEquipePdf::montar(PdfDocument::Cabecalho cabecalho, const QList<Colaborador> &membros,
                                       const QList<Campo> &campos, const AppLocalizations &t)
{
    PdfDocument doc(std::move(cabecalho));
    doc.setMargem(56.69);
    doc.setSemFaixa(true);
    doc.setCabecalhoSoNaPrimeira(true);
    doc.espaco(20);
    if (campos.isEmpty())
        return doc;
    QStringList cabecalhoTabela;
    for (Campo c : campos)
        cabecalhoTabela.append(rotulo(c, t));
    QList<QStringList> linhas;
    for (const Colaborador &m : membros) {
        QStringList linha;
        for (Campo c : campos)
            linha.append(celula(m, c));
        linhas.append(linha);
    }
    PdfDocument::EstiloTabela estilo;
    estilo.tamanhoCabecalho = 10;
    estilo.tamanhoCorpo = 10;
    estilo.fundoCabecalho = QColor(0xFF0D47A1);
    estilo.alinhamentoCabecalho = Qt::AlignCenter;
    // One alignment per chosen field: three fields give a list of three.
    estilo.alinhamentos = QList<Qt::Alignment>(campos.size(), Qt::AlignLeft | Qt::AlignVCenter);
    estilo.grade = 1;
    estilo.corGrade = Qt::black;
    estilo.linhaInferior = 0.5;
    estilo.corLinha = QColor(0xFFE0E0E0);
    estilo.inset = 5;
    // No widths set: each column as its content asks, so that a Pix key (an e-mail, a phone) is
    // not cut inside a word while the words fit the page.
    estilo.larguraPeloConteudo = true;
    // The empty list is the missing widths, which larguraPeloConteudo stands in for.
    doc.tabela(cabecalhoTabela, linhas, {}, estilo);
    return doc;
}

} // namespace vindral
