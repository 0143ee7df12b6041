#pragma once
// The new-incident form (ModalNovaOcorrencia.qml), in its member and client variants. It reads the
// project once for its members (member variant) and follows it for the visibility lock; on submit
// it hands everything to the incident controller, whose background job stores it, and closes.

#include "domain/DocumentRepository.h"
#include "screens/ocorrencias/EscolhaDeFotos.h"
#include "widgets/TypedListModel.h"

#include <QStringList>

namespace vindral {

class Obra;

class OcorrenciaController;

// A project member the form offers to notify.
struct MembroOferecido
{
    QString id; // the address, lower case
    QString nome;
    bool autor = false;
    bool cliente = false;
    bool selecionado = false;
    bool operator==(const MembroOferecido &) const = default;
};

// The chips of the members. Roles: docId (the address), nome, autor, selecionado.
class MembrosOferecidosModel : public TypedListModel<MembroOferecido>
{
public:
    enum Role { NomeRole = FirstRole, AutorRole, SelecionadoRole };

    using TypedListModel::TypedListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant value(const MembroOferecido &m, int role) const override;
};

class ModalNovaOcorrenciaState : public vindral::OcorrenciaComFotosState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY changed)
    Q_PROPERTY(bool isCliente READ isCliente WRITE setIsCliente NOTIFY changed)
    Q_PROPERTY(vindral::OcorrenciaController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(QString categoria READ categoria WRITE setCategoria NOTIFY changed)
    Q_PROPERTY(QString prioridade READ prioridade WRITE setPrioridade NOTIFY changed)
    Q_PROPERTY(bool visibilidadeCliente READ visibilidadeCliente NOTIFY changed)
    Q_PROPERTY(QString erro READ erro NOTIFY changed)
    // The fields' own messages after a submit with the field empty.
    Q_PROPERTY(QString erroTitulo READ erroTitulo NOTIFY changed)
    Q_PROPERTY(QString erroDescricao READ erroDescricao NOTIFY changed)
    Q_PROPERTY(bool salvando READ salvando NOTIFY changed)
    Q_PROPERTY(bool carregandoMembros READ carregandoMembros NOTIFY changed)
    // The chips of the offered members.
    Q_PROPERTY(vindral::TypedListModelBase *membrosOferecidos READ modeloOferecidos CONSTANT)
    // Some offered member is not the author: a recipient is required (the red asterisk).
    Q_PROPERTY(bool exigeDestinatario READ exigeDestinatario NOTIFY changed)
    Q_PROPERTY(bool visibilidadeTravada READ visibilidadeTravada NOTIFY changed)
    // Until the project's first answer the switch does not react.
    Q_PROPERTY(bool travaConhecida READ travaConhecida NOTIFY changed)
    Q_PROPERTY(QStringList categorias READ categorias CONSTANT)
    Q_PROPERTY(QStringList prioridades READ prioridades CONSTANT)

public:
    explicit ModalNovaOcorrenciaState(QObject *parent = nullptr);
    ~ModalNovaOcorrenciaState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool isCliente() const { return m_isCliente; }
    void setIsCliente(bool v);
    OcorrenciaController *controller() const;
    void setController(OcorrenciaController *c);
    QString categoria() const { return m_categoria; }
    void setCategoria(const QString &c);
    QString prioridade() const { return m_prioridade; }
    void setPrioridade(const QString &p);
    bool visibilidadeCliente() const { return m_visibilidadeCliente; }
    QString erro() const { return m_erro; }
    QString erroTitulo() const { return m_erroTitulo; }
    QString erroDescricao() const { return m_erroDescricao; }
    bool salvando() const { return m_salvando; }
    bool carregandoMembros() const { return m_carregandoMembros; }
    // The members offered now: the clients only while the incident is visible to them.
    QList<MembroOferecido> oferecidos() const;
    MembrosOferecidosModel *modeloOferecidos() const { return m_oferecidos; }
    bool exigeDestinatario() const;
    bool visibilidadeTravada() const { return m_travada; }
    bool travaConhecida() const { return m_travaConhecida; }
    static QStringList categorias();
    static QStringList prioridades();
    const QStringList &destinatarios() const { return m_destinatarios; }

    // The project's members as the form offers them, in stored order: one entry per address
    // (the first wins), none selected.
    static QList<MembroOferecido> membrosDaObra(const Obra &obra, const QString &emailUsuario);
    // The visibility switch is locked for a team entry that is not a manager's; never for the owner.
    static bool travaVisibilidade(const Obra &obra, const QString &uid, const QString &email);

    // Turning it off deselects the client members.
    Q_INVOKABLE void setVisibilidadeCliente(bool v);
    // Selects or deselects a member; the author's chip only tells that the author is not notified.
    Q_INVOKABLE void alternarMembro(const QString &email);
    // An edit of the title or the description: a field's message, shown since a submit found it
    // empty, goes once the field holds text again.
    Q_INVOKABLE void tituloEditado(const QString &texto);
    Q_INVOKABLE void descricaoEditada(const QString &texto);
    // Hands the incident over; `titulo` and `descricao` as typed (the view has validated them).
    Q_INVOKABLE void salvar(const QString &titulo, const QString &descricao) { executarSalvar(titulo, descricao); }
    QCoro::Task<bool> executarSalvar(QString titulo, QString descricao);
    // Reads the members (member variant) and follows the project for the lock.
    void carregar();

Q_SIGNALS:
    void changed();
    // The incident was handed over: the sheet closes.
    void fechar();

protected:
    void adoptApp() override;
    void onStart() override;

private:
    QCoro::Task<> carregarMembros();
    void setErro(const QString &e);
    // Tells the view that the chips may have changed.
    void mudou();

    QString m_obraId;
    bool m_isCliente = false;
    QPointer<QObject> m_controller;
    QString m_categoria = QStringLiteral("Outros");
    QString m_prioridade = QStringLiteral("Média");
    bool m_visibilidadeCliente = false;
    QString m_erro;
    QString m_erroTitulo;
    QString m_erroDescricao;
    bool m_salvando = false;
    bool m_carregandoMembros = true;
    QList<MembroOferecido> m_membros;
    MembrosOferecidosModel *m_oferecidos;
    QStringList m_destinatarios;
    bool m_travada = false;
    bool m_travaConhecida = false;
    bool m_iniciado = false;
    Subscription m_obra;
};

} // namespace vindral
