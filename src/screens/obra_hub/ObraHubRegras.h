#pragma once
// The hub's decisions that depend on who the user is in the project, each a pure function: the
// role fixed when the hub opens, the section a role opens on, the refusals of section changes and
// project actions (as catalogue keys), what each section's body shows, and which action bar the
// section gets.

#include <QString>

namespace vindral {

class Obra;

// The signed-in user in the project open in the hub. At most one of the four roles is set; none
// for a user the project does not name. The super administrator flag is separate.
struct PapelHub
{
    bool dono = false;
    bool gestor = false;
    bool equipe = false;
    bool cliente = false;
    bool superAdmin = false;

    // The owner and the managers run the project (stages, edit, general report).
    bool gere() const { return dono || gestor; }
    bool semPapel() const { return !dono && !gestor && !equipe && !cliente; }
};

namespace hubregras {

// The sections, by the index the side menu and the body use.
enum Secao {
    Cronograma = 0,
    Diarios = 1,
    Financeiro = 2,
    Membros = 3,
    Arquivos = 4,
    Galeria = 5,
    Almoxarifado = 6,
    Suprimentos = 7,
    Ocorrencias = 8,
    Relatorios = 9,
    Notas = 10,
};
constexpr int NumeroDeSecoes = 11;

// The role from the project document as it was opened: the owner by `usuario_id` (else the older
// `uid_proprietario`), else the words of the user's entry in `membros` (found by uid or by the
// e-mail, trimmed and in small letters); `superAdmin` as the backend said of the user.
PapelHub classificar(const Obra &dadosObra, const QString &uid, const QString &email, bool superAdmin);

// A team member opens on the daily reports, everybody else on the schedule.
int secaoInicial(const PapelHub &papel);

// "completo", "resumido" or "bloqueado" (also when absent) of the merged project.
QString permissaoFinanceira(const Obra &obra);

// The catalogue key of the refusal of a change to section `secao`; empty when it is allowed.
QString recusaDaSecao(const PapelHub &papel, int secao, const Obra &obra);

// What a section's body shows for the role.
struct Corpo
{
    enum Tipo {
        Vista,     // the section's own view
        Texto,     // a centred text (`chave`)
        Cadeado,   // the lock panel with the title and a text (`chave`)
        Carregando // an index outside the sections
    };
    Tipo tipo = Carregando;
    QString chave;
    // The finance view in its summary form (a client whose finance access is "resumido").
    bool resumo = false;
};
Corpo corpoDaSecao(const PapelHub &papel, int secao, const Obra &obra);

// The action bar of a section: nothing, the add button, or the add and save buttons.
enum class Barra { Nenhuma, Adicionar, AdicionarESalvar };
Barra barraDaSecao(const PapelHub &papel, int secao);

// The project actions of the header and the reports section.
enum class Acao { Editar, Excluir, AcessoCliente, RelatorioGeral, NovaEtapa, AlterarStatus };
// The catalogue key of the refusal of an action; empty when the role may run it.
QString recusaDaAcao(const PapelHub &papel, Acao acao);

// The sections a role may not change things in get the restricted form of their view (files,
// gallery, supplies): everybody but the owner and the managers.
inline bool vistaRestrita(const PapelHub &papel)
{
    return !papel.gere();
}

} // namespace hubregras
} // namespace vindral
