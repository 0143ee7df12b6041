#pragma once
// The state of a project's members section (MembrosView.qml), shown in the hub to the project's
// owner: the member entries of the live project document, the invitation (by e-mail, with one of
// three function labels, then the offer to announce it over WhatsApp), and the removal of a
// member: at once, or, for a client of a project at least 70 % complete, after a grace period of
// 15 days during which the client keeps access. Expired grace periods are purged whenever the
// section shows the list.

#include "domain/DocumentRepository.h"
#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"

#include <QColor>
#include <QUrl>

#include <optional>

namespace vindral {

class RecordListModel;

// A member's row: the entry's address and function, the function's icon and colour, the grace
// badge (carencia, dias: its text) and whether the chat button is offered.
struct MembroDaLista
{
    Q_GADGET
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString funcao MEMBER funcao)
    Q_PROPERTY(QString icone MEMBER icone)
    Q_PROPERTY(QColor cor MEMBER cor)
    Q_PROPERTY(bool carencia MEMBER carencia)
    Q_PROPERTY(QString dias MEMBER dias)
    Q_PROPERTY(bool whatsapp MEMBER whatsapp)

public:
    QString email;
    QString funcao;
    QString icone;
    QColor cor;
    bool carencia = false;
    QString dias;
    bool whatsapp = false;
    bool operator==(const MembroDaLista &) const = default;
};

// A function label offered by the invitation: the whole label, its first word, its description.
struct FuncaoConvite
{
    Q_GADGET
    Q_PROPERTY(QString funcao MEMBER funcao)
    Q_PROPERTY(QString curto MEMBER curto)
    Q_PROPERTY(QString descricao MEMBER descricao)

public:
    QString funcao;
    QString curto;
    QString descricao;
    bool operator==(const FuncaoConvite &) const = default;
};

class MembrosViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraChanged)
    // The project's data as the hub holds it (owner keys, `nome`, `progresso`).
    Q_PROPERTY(vindral::Obra obraData READ obraData WRITE setObraData NOTIFY obraChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY listaChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY listaChanged)
    // One MembroDaLista per entry, in array order.
    Q_PROPERTY(vindral::RecordListModel *membros READ membros CONSTANT)
    Q_PROPERTY(bool podeGerenciar READ podeGerenciar NOTIFY obraChanged)
    // A member's removal (or grace period) is asked or under way: one at a time.
    Q_PROPERTY(bool removendo READ removendo NOTIFY removendoChanged)
    // The invitation dialog.
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY conviteChanged)
    Q_PROPERTY(QString funcaoSelecionada READ funcaoSelecionada WRITE setFuncaoSelecionada NOTIFY conviteChanged)
    Q_PROPERTY(QString descricaoFuncao READ descricaoFuncao NOTIFY conviteChanged)
    // The labels offered, one FuncaoConvite each, and the row of the chosen one (-1: none).
    Q_PROPERTY(vindral::RecordListModel *funcoes READ funcoes CONSTANT)
    Q_PROPERTY(int indiceFuncao READ indiceFuncao NOTIFY conviteChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY conviteChanged)
    Q_PROPERTY(QString erroEmail READ erroEmail NOTIFY conviteChanged)

public:
    static QUrl conviteUrl();
    static QUrl whatsAppUrl();
    static QUrl carenciaUrl();
    static QUrl remocaoUrl();

    static constexpr double LimiarCarencia = 0.7;

    // What a row's remove button opens.
    enum class Remocao { Imediata, Carencia, Forcada };

    explicit MembrosViewState(QObject *parent = nullptr);
    ~MembrosViewState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    Obra obraData() const { return m_obraData; }
    void setObraData(const Obra &d);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    bool carregando() const { return m_carregando; }
    const QList<MembroObra> &entradas() const { return m_entradas; }
    RecordListModel *membros() const { return m_membros; }
    bool podeGerenciar() const;
    QString email() const { return m_email; }
    void setEmail(const QString &e);
    QString funcaoSelecionada() const { return m_funcao; }
    void setFuncaoSelecionada(const QString &f);
    QString descricaoFuncao() const;
    RecordListModel *funcoes() const { return m_funcoes; }
    int indiceFuncao() const;
    bool enviando() const { return m_enviando; }
    bool removendo() const { return m_removendo; }
    QString erroEmail() const { return m_erroEmail; }
    bool limpezaEmAndamento() const { return m_limpeza; }

    // ---- decisions ----

    // The role group of a function text: management words first, then client words, else team.
    static QString iconeFuncao(const QString &funcao);
    static QColor corFuncao(const QString &funcao, bool dark);
    // The three labels, in the order offered, with their descriptions.
    static QList<QPair<QString, QString>> funcoesDescricao(const AppLocalizations &l);
    // A function counts as a client's for the removal rule.
    static bool funcaoDeCliente(const QString &funcao);
    static Remocao decisao(const MembroObra &entrada, double progresso);
    // The badge of an entry in grace: "N DIAS", "1 DIA" or "ÚLTIMO DIA".
    static QString textoDias(int dias, const AppLocalizations &l);
    // A plausible address: one "@", a name before it and a dotted domain after it, no blanks.
    static bool emailValido(const QString &email);
    // The invitation's check of the typed address; the message, or empty when it may be sent.
    QString validarConvite(const QString &email) const;

    // ---- operations ----

    Q_INVOKABLE void abrirConvite();
    Q_INVOKABLE void enviarConvite() { adicionarMembro(); }
    Q_INVOKABLE void avisarWhatsApp(int indice);
    Q_INVOKABLE void remover(int indice) { confirmarRemocao(indice); }

    // Sends the invitation; then offers, without waiting, to announce it over WhatsApp.
    QCoro::Task<bool> adicionarMembro();
    QCoro::Task<> oferecerWhatsApp(QString email, QString funcao, QString nome);
    QCoro::Task<> confirmarRemocao(int indice);
    // The grace period of a client: the entry replaced by its copy in grace, in one write.
    QCoro::Task<> ativarGracePeriod(MembroObra entrada);
    QCoro::Task<> executarRemocaoImediata(MembroObra entrada, QString email);
    QCoro::Task<> limparMembrosExpirados(QList<MembroObra> entradas);

Q_SIGNALS:
    void obraChanged();
    void listaChanged();
    void conviteChanged();
    void removendoChanged();

protected:
    void adoptApp() override;

private:
    void ouvir();
    void aplicar(const std::optional<Obra> &obra);
    // The rows of the list and of the labels, in the current language and theme.
    void atualizarLista();
    void atualizarFuncoes();
    QString nomeObra() const;
    // Removes the entry and its address, then every access grant of that address.
    QCoro::Task<> removerAcesso(MembroObra entrada, QString email);
    void setEnviando(bool v);
    void setRemovendo(bool v);

    QString m_obraId;
    Obra m_obraData;
    bool m_dark = false;
    bool m_carregando = true;
    QList<MembroObra> m_entradas;
    RecordListModel *m_membros;
    RecordListModel *m_funcoes;
    QStringList m_emails;
    QString m_email;
    QString m_funcao;
    QString m_erroEmail;
    bool m_enviando = false;
    bool m_removendo = false;
    bool m_limpeza = false;
    int m_dialogoConvite = 0;
    Subscription m_listener;
};

} // namespace vindral
