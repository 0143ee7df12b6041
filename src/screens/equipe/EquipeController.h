#pragma once
// The state of the team screen (EquipeHomeScreen.qml): the collaborators of one manager followed
// live, filtered by the search text and the inactive filter; the right to edit them (always the
// owner's; a guest's while the owner's list of allowed guests names them: followed live on the
// owner's user document, and asked of the backend when the screen opens and before each edit);
// the owner's list of allowed guests and the guests to choose from; and the writes the cards, the
// form and the permission sheet ask for.

#include "domain/DocumentRepository.h"
#include "domain/equipe/Colaborador.h"
#include "domain/equipe/EquipeRepository.h"
#include "widgets/TypedListModel.h"
#include "widgets/ScreenState.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace vindral {

class ColaboradorService;

// A member's card as the team list shows it.
struct CartaoColaborador
{
    QString id;
    QString nome;
    QString cargo; // upper case
    QString inicial;
    bool ativo = true;
    QString fotoUrl;
    // The rate with the pay basis's suffix.
    QString valorTexto;
    bool operator==(const CartaoColaborador &) const = default;
};

// The members shown. Roles: docId, nome, cargo, inicial, ativo, fotoUrl, valorTexto.
class CartoesColaboradorModel : public TypedListModel<CartaoColaborador>
{
public:
    enum Role { NomeRole = FirstRole, CargoRole, InicialRole, AtivoRole, FotoUrlRole, ValorTextoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const CartaoColaborador &c, int role) const override;
};

// A guest of the permission sheet.
struct ConvidadoEquipe
{
    QString id; // the address
    QString funcao;
    bool cliente = false;
    // On the owner's list of allowed guests (a client never).
    bool permitido = false;
    bool operator==(const ConvidadoEquipe &) const = default;
};

// The guests. Roles: docId, email, funcao, cliente, permitido.
class ConvidadosEquipeModel : public TypedListModel<ConvidadoEquipe>
{
public:
    enum Role { EmailRole = FirstRole, FuncaoRole, ClienteRole, PermitidoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const ConvidadoEquipe &c, int role) const override;
};

class EquipeController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    // The owner whose team is shown; empty: the signed-in user.
    Q_PROPERTY(QString ownerUid READ ownerUid WRITE setOwnerUid NOTIFY ownerUidChanged)
    // The members shown.
    Q_PROPERTY(vindral::TypedListModelBase *filtrados READ filtradosParaTela CONSTANT)
    // The guests of the permission sheet.
    Q_PROPERTY(vindral::TypedListModelBase *convidados READ convidadosParaTela CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY changed)
    Q_PROPERTY(bool carregandoConvidados READ carregandoConvidados NOTIFY changed)
    Q_PROPERTY(bool mostrarInativos READ mostrarInativos NOTIFY changed)
    Q_PROPERTY(bool podeEditar READ podeEditar NOTIFY changed)
    Q_PROPERTY(bool visaoDono READ visaoDono NOTIFY changed)
    Q_PROPERTY(int quantidade READ quantidade NOTIFY changed)
    // The owner's sign-up country (`pais`), which the collaborator form's masks follow: read from
    // the owner's own profile, or for a guest answered with the right to edit; empty until known.
    Q_PROPERTY(QString paisDono READ paisDono NOTIFY paisDonoChanged)

public:
    explicit EquipeController(QObject *parent = nullptr);
    ~EquipeController() override;

    QString ownerUid() const { return m_ownerUid; }
    void setOwnerUid(const QString &uid);
    CartoesColaboradorModel *filtradosParaTela() const { return m_filtradosModelo; }
    ConvidadosEquipeModel *convidadosParaTela() const { return m_convidadosModelo; }
    bool carregando() const { return m_carregando; }
    bool carregandoConvidados() const { return m_carregandoConvidados; }
    bool mostrarInativos() const { return m_mostrarInativos; }
    bool podeEditar() const { return m_podeEditar; }
    // No owner given, or the signed-in user's own uid.
    bool visaoDono() const;
    int quantidade() const { return int(m_filtrados.size()); }
    QString paisDono() const { return m_paisDono; }
    const QList<Colaborador> &colaboradores() const { return m_colaboradores; }
    const QList<Colaborador> &filtrados() const { return m_filtrados; }
    const QStringList &emailsPermitidos() const { return m_emailsPermitidos; }
    const QList<EquipeRepository::Convidado> &convidados() const { return m_convidados; }
    QString termoBusca() const { return m_termoBusca; }

    // The search text, lower-cased (not trimmed).
    Q_INVOKABLE void buscar(const QString &texto);
    Q_INVOKABLE void toggleMostrarInativos(bool valor);
    Q_INVOKABLE void carregarConvidados() { executarCarregarConvidados(); }
    QCoro::Task<> executarCarregarConvidados();

    // The writes; the live list brings every change back. A refusal is shown (a write waiting
    // for the network is no failure: it completes when the database takes it).
    QCoro::Task<> salvar(Colaborador colaborador);
    QCoro::Task<> excluir(Colaborador colaborador);
    QCoro::Task<> toggleStatus(Colaborador colaborador);
    Q_INVOKABLE void togglePermissaoConvidado(const QString &email, bool permitir) { executarPermissao(email, permitir); }
    QCoro::Task<> executarPermissao(QString email, bool permitir);

    // A card's tap and switch, the new-member buttons: the form, or the no-permission message
    // when the user may not edit (a guest's right is asked again first).
    Q_INVOKABLE void abrirColaborador(const QString &id) { executarAbrir(id); }
    Q_INVOKABLE void novoColaborador() { executarAbrir(QString()); }
    Q_INVOKABLE void alternarAtivo(const QString &id) { executarAlternar(id); }
    QCoro::Task<> executarAbrir(QString id);
    QCoro::Task<> executarAlternar(QString id);
    // The export sheet over the members shown.
    Q_INVOKABLE void exportar();
    // The team list of the chosen members (ids, in the order given) and fields (the numbers of
    // RelatorioEquipePdf::Campo): built, saved where the user chooses and opened. Nothing else is
    // shown but a failure after the dialog, as the save failure text.
    Q_INVOKABLE void gerarRelatorioEquipe(const QStringList &ids, const QList<int> &campos)
    {
        executarRelatorioEquipe(ids, campos);
    }
    QCoro::Task<> executarRelatorioEquipe(QStringList ids, QList<int> campos);

    // The member of an id among the last snapshot's.
    std::optional<Colaborador> colaborador(const QString &id) const;

Q_SIGNALS:
    void changed();
    void ownerUidChanged();
    void paisDonoChanged();

protected:
    void onStart() override;

private:
    ColaboradorService servico() const;
    QString donoEfetivo() const;
    void seguir();
    void filtrar();
    void atualizarConvidadosModelo();
    // A guest's right, asked of the backend; the owner's is always true.
    QCoro::Task<bool> atualizarDireito();
    // A guest's right followed live from the owner's user document.
    void seguirDireito();
    void avisoSemPermissao();
    void setPaisDono(const QString &pais);
    QCoro::Task<> lerPaisProprio();
    void mostrarFalha(const std::exception &e);
    // Runs a write of the team through the guard, with the owner whose team this is (none: the
    // user's own); a failure is told by mostrarFalha.
    QCoro::Task<> gravar(std::function<QCoro::Task<>(ColaboradorService &, std::optional<QString> dono)> escrita);

    QString m_ownerUid;
    QString m_paisDono;
    QList<Colaborador> m_colaboradores;
    QList<Colaborador> m_filtrados;
    QString m_termoBusca;
    bool m_mostrarInativos = false;
    bool m_carregando = true;
    bool m_carregandoConvidados = false;
    bool m_podeEditar = false;
    QStringList m_emailsPermitidos;
    QList<EquipeRepository::Convidado> m_convidados;
    CartoesColaboradorModel *m_filtradosModelo;
    ConvidadosEquipeModel *m_convidadosModelo;
    Subscription m_equipe;
    // The owner's list of allowed guests (owner view), or the guest's right (guest view).
    Subscription m_permissoes;
    QObject *m_contexto = nullptr;
    bool m_iniciado = false;
};

} // namespace vindral
