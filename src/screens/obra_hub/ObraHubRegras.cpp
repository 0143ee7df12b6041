/*
 * Decides what a user may see and do in the hub from a role record, a section index and, for
 * finance, the project's own permission; nothing is kept between calls. The role is derived first
 * and handed to the other functions, which answer with a catalogue key, a body or a bar. Refusing
 * a change of section and choosing a section's body are separate decisions, so a section that is
 * shown without a menu change, such as the one the hub opens on, still gets its own restricted
 * body.
 */
#include "screens/obra_hub/ObraHubRegras.h"

#include "backend/ProjectRoles.h"
#include "domain/obras/Obra.h"

namespace vindral::hubregras {

PapelHub classificar(const Obra &dadosObra, const QString &uid, const QString &email, bool superAdmin)
{
    PapelHub papel;
    const QString endereco = email.trimmed().toLower();
    papel.superAdmin = superAdmin;
    switch (projectroles::roleIn(dadosObra.toDocument(), uid, endereco)) {
    case ProjectRole::Owner:
        papel.dono = true;
        break;
    case ProjectRole::Manager:
        papel.gestor = true;
        break;
    case ProjectRole::Team:
        papel.equipe = true;
        break;
    case ProjectRole::Client:
        papel.cliente = true;
        break;
    // Leaves the four role flags false, so semPapel() holds; superAdmin may still be true.
    case ProjectRole::None:
        break;
    }
    return papel;
}

int secaoInicial(const PapelHub &papel)
{
    return papel.equipe ? Diarios : Cronograma;
}

QString permissaoFinanceira(const Obra &obra)
{
    return obra.permissaoFinanceiroCliente();
}

QString recusaDaSecao(const PapelHub &papel, int secao, const Obra &obra)
{
    // Handled first so that the team gets its own wording. For Ocorrencias and Relatorios a team
    // member is refused here even as super administrator, before the check below is reached.
    if (papel.equipe) {
        switch (secao) {
        case Cronograma:
            return QStringLiteral("hubBlockSchedule");
        case Financeiro:
            return QStringLiteral("hubBlockFinance");
        case Membros:
            return QStringLiteral("hubBlockMembers");
        case Ocorrencias:
        case Relatorios:
            return QStringLiteral("hubBlockReportsTeam");
        default:
            break;
        }
    }
    // Holds for the owner and the managers as well: running the project does not open these two
    // sections.
    if ((secao == Ocorrencias || secao == Relatorios) && !papel.superAdmin)
        return QStringLiteral("hubBlockDev");
    // Only a manager is stopped at the menu here. A client passes and meets the restricted text
    // that corpoDaSecao gives for Membros.
    if (papel.gestor && secao == Membros)
        return QStringLiteral("hubBlockMembersEngineer");
    // For those who do not run the project, finance needs both the client role and a permission
    // other than blocked. A user without a role is refused even when the permission is "completo".
    if (secao == Financeiro && !papel.gere()
        && (!papel.cliente || permissaoFinanceira(obra) == Obra::FinanceiroBloqueado))
        return QStringLiteral("hubBlockFinanceClient");
    return {};
}

Corpo corpoDaSecao(const PapelHub &papel, int secao, const Obra &obra)
{
    Corpo corpo;
    // Starts as the section's own view; the branches below replace it where the role is
    // restricted.
    corpo.tipo = Corpo::Vista;
    switch (secao) {
    case Cronograma:
        if (!papel.gere())
            corpo = {Corpo::Texto, QStringLiteral("hubAccessRestrictedSchedule"), false};
        return corpo;
    case Financeiro: {
        if (papel.gere())
            return corpo;
        if (papel.cliente) {
            const QString permissao = permissaoFinanceira(obra);
            if (permissao == Obra::FinanceiroBloqueado)
                return {Corpo::Cadeado, QStringLiteral("hubAccessRestrictedFinanceView"), false};
            // A client with "resumido" gets the view with resumo set; with "completo" the same
            // view comes with it unset.
            corpo.resumo = permissao == Obra::FinanceiroResumido;
            return corpo;
        }
        return {Corpo::Cadeado, QStringLiteral("hubAccessRestrictedFinanceManager"), false};
    }
    case Membros:
        if (!papel.dono)
            corpo = {Corpo::Texto, QStringLiteral("hubAccessRestrictedMembers"), false};
        return corpo;
    case Relatorios:
        if (!papel.superAdmin)
            corpo = {Corpo::Texto, QStringLiteral("hubAccessRestrictedReports"), false};
        return corpo;
    // These views do not depend on the role here; the menu's limits on them, such as the one on
    // Ocorrencias, are in recusaDaSecao.
    case Diarios:
    case Arquivos:
    case Galeria:
    case Almoxarifado:
    case Suprimentos:
    case Ocorrencias:
    case Notas:
        return corpo;
    default:
        return {Corpo::Carregando, QStringLiteral("hubLoadingUser"), false};
    }
}

Barra barraDaSecao(const PapelHub &papel, int secao)
{
    // Tested first, so a client gets no bar on Diarios either, where the other roles get the add
    // button.
    if (papel.cliente)
        return Barra::Nenhuma;
    if (secao == Cronograma)
        return papel.equipe ? Barra::Nenhuma : Barra::AdicionarESalvar;
    if (secao == Diarios)
        return Barra::Adicionar;
    return Barra::Nenhuma;
}

QString recusaDaAcao(const PapelHub &papel, Acao acao)
{
    // Has no default, so a compiler that warns about unhandled enumerators points here when Acao
    // gains a value.
    switch (acao) {
    case Acao::Editar:
        return papel.gere() ? QString() : QStringLiteral("hubBlockEditProject");
    case Acao::Excluir:
        return papel.dono ? QString() : QStringLiteral("hubBlockDeleteProject");
    case Acao::AcessoCliente:
        return papel.dono ? QString() : QStringLiteral("hubBlockClientConfig");
    case Acao::RelatorioGeral:
        return papel.gere() ? QString() : QStringLiteral("hubBlockReportsTeam");
    case Acao::NovaEtapa:
        return papel.gere() ? QString() : QStringLiteral("hubBlockStepCreation");
    case Acao::AlterarStatus:
        // The status editor is for those who run the project, as on the home's cards; the rules
        // refuse anybody else's write.
        return papel.gere() ? QString() : QStringLiteral("hubBlockEditProject");
    }
    return {};
}

} // namespace vindral::hubregras
