#pragma once
// CadastroObraController: the state of the project registration screen. It holds the whole form
// of one project (basic data, cover, scope, contract value, area parts, automatic stages), fills
// it for a new project, for an edit of an existing one or from a cost proposal, checks and
// converts the typed values and has the project document written (GravacaoObra: a create, with
// the 19 standard stages for an account from Brazil, or an edit that rescales the stored stages
// when the contract value changed). A newly chosen cover is uploaded in the background after the save (the
// upload outlives the screen); a stored cover is removed on request.
//
// The screen's sections (cover picker, basic data, scope selector, finance panel) read its
// properties and call its operations; every change of the form emits formularioChanged. The page
// gives it the screen's arguments; once started it decides from the user document whether the
// account may generate the standard stages (PaisCadastroObra), then fills the form (init).

#include "domain/DocumentRepository.h"
#include "domain/obras/Obra.h"
#include "services/PropostaCadastro.h"
#include "screens/cadastro_obra/GravacaoObra.h"
#include "screens/cadastro_obra/PaisCadastroObra.h"
#include "widgets/ScreenState.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace vindral {

class CapaObraState;
class DocumentListModel;
class EscopoObraState;
class RecordListModel;

// A choice of the status drop-down: the stored value and its label.
struct OpcaoStatusObra
{
    Q_GADGET
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(QString rotulo MEMBER rotulo)
public:
    QString valor;
    QString rotulo;
    bool operator==(const OpcaoStatusObra &) const = default;
};
class TextFieldState;

// A save that did not happen: the message for the user (a field left empty, the network).
class ErroCadastro : public std::runtime_error
{
public:
    explicit ErroCadastro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString())
    {
    }
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The message of the field the last save stopped at, shown beside it until the field is changed;
// empty for the others. At most one field has a message.
struct ErrosCadastro
{
    Q_GADGET
    QML_VALUE_TYPE(errosCadastro)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString cliente MEMBER cliente)
    Q_PROPERTY(QString dataInicio MEMBER dataInicio)
    Q_PROPERTY(QString dataEntrega MEMBER dataEntrega)
    Q_PROPERTY(QString valor MEMBER valor)
    Q_PROPERTY(QString area MEMBER area)
public:
    QString nome;
    QString cliente;
    QString dataInicio;
    QString dataEntrega;
    QString valor;
    QString area;

    // The message of a field by its name ("nome", "cliente", "dataInicio", "dataEntrega",
    // "valor", "area").
    QString texto(const QString &campo) const;
    // Only `campo` has a message.
    void definir(const QString &campo, const QString &mensagem);
    // True when `campo` had a message, now gone.
    bool limpar(const QString &campo);
    bool isEmpty() const
    {
        return nome.isEmpty() && cliente.isEmpty() && dataInicio.isEmpty() && dataEntrega.isEmpty() && valor.isEmpty()
               && area.isEmpty();
    }

private:
    QString *campo(const QString &nomeDoCampo);
};

class CadastroObraController : public vindral::ScreenState
{
    Q_OBJECT
    Q_MOC_INCLUDE("models/RecordListModel.h")
    QML_ELEMENT

    // The screen's arguments, set by the page before it starts: the project to edit (empty for a
    // new one) with its document as the hub has it, and a cost proposal's prefill.
    Q_PROPERTY(QString argumentoObraId READ argumentoObraId WRITE setArgumentoObraId NOTIFY argumentosChanged)
    Q_PROPERTY(vindral::Obra argumentoDadosObra READ argumentoDadosObra WRITE setArgumentoDadosObra NOTIFY argumentosChanged)
    Q_PROPERTY(vindral::PropostaCadastro argumentoDadosProposta READ argumentoDadosProposta WRITE setArgumentoDadosProposta
                   NOTIFY argumentosChanged)

    // The seven text fields of the form.
    Q_PROPERTY(vindral::TextFieldState *nomeController READ nomeController CONSTANT)
    Q_PROPERTY(vindral::TextFieldState *clienteController READ clienteController CONSTANT)
    Q_PROPERTY(vindral::TextFieldState *valorController READ valorController CONSTANT)
    Q_PROPERTY(vindral::TextFieldState *enderecoController READ enderecoController CONSTANT)
    Q_PROPERTY(vindral::TextFieldState *areaController READ areaController CONSTANT)
    Q_PROPERTY(vindral::TextFieldState *dataInicioController READ dataInicioController CONSTANT)
    Q_PROPERTY(vindral::TextFieldState *dataEntregaController READ dataEntregaController CONSTANT)

    Q_PROPERTY(bool isLoading READ isLoading NOTIFY formularioChanged)
    // init has filled the form (until then it is the empty new-project form and cannot be saved).
    Q_PROPERTY(bool pronto READ pronto NOTIFY formularioChanged)
    // The project being edited; empty for a new project.
    Q_PROPERTY(QString obraId READ obraId NOTIFY formularioChanged)
    Q_PROPERTY(bool edicao READ edicao NOTIFY formularioChanged)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY formularioChanged)
    Q_PROPERTY(bool isBrasil READ isBrasil NOTIFY formularioChanged)
    Q_PROPERTY(bool gerarEtapasAutomaticas READ gerarEtapasAutomaticas WRITE setGerarEtapasAutomaticas
                   NOTIFY formularioChanged)
    Q_PROPERTY(double valorContratoInicial READ valorContratoInicial NOTIFY formularioChanged)
    // The area parts, a row each {nome, m2} in the order added (rows "0", "1", ...).
    Q_PROPERTY(vindral::DocumentListModel *detalhesArea READ modeloDetalhesArea CONSTANT)

    // The cover, its picker and its removal.
    Q_PROPERTY(vindral::CapaObraState *capa READ capa CONSTANT)

    // The contracted scope and its selector.
    Q_PROPERTY(vindral::EscopoObraState *servicos READ servicos CONSTANT)
    // The status drop-down: a row (OpcaoStatusObra) for each of the four statuses in order, its
    // `valor` and `rotulo` roles the drop-down's valueRole and textRole.
    Q_PROPERTY(vindral::RecordListModel *opcoesStatus READ modeloOpcoesStatus CONSTANT)
    // The user's country of origin (`pais_origem`, followed live; absent counts as "Brasil") is
    // Brazil: the finance panel's switch and the scope's standard-metrics box.
    Q_PROPERTY(bool paisOrigemBrasil READ paisOrigemBrasil NOTIFY formularioChanged)
    // The automatic-stages switch is offered: a new project of a user from Brazil whose country
    // was read and lets the save make the stages.
    Q_PROPERTY(bool mostrarEtapasAutomaticas READ mostrarEtapasAutomaticas NOTIFY formularioChanged)
    // A new project of a user from Brazil whose user document could not be read yet (slow or
    // offline first run): the switch waits for it, and a note says so.
    Q_PROPERTY(bool paisPendente READ paisPendente NOTIFY formularioChanged)
    // The currency symbol of the interface language.
    Q_PROPERTY(QString simboloMoeda READ simboloMoeda NOTIFY formularioChanged)
    // The explanation of area parts was already shown on this screen.
    Q_PROPERTY(bool infoAreaVista READ infoAreaVista NOTIFY formularioChanged)
    // The message of the field the last save stopped at, shown beside it until the field is
    // changed.
    Q_PROPERTY(vindral::ErrosCadastro erros READ erros NOTIFY formularioChanged)

public:
    static constexpr qint64 LimiteGravacaoMs = gravacaoobra::LimiteMs;
    static constexpr qint64 LimiteLeituraRedeMs = paiscadastro::LimiteRedeMs;
    static constexpr qint64 LimiteLeituraCacheMs = paiscadastro::LimiteCacheMs;
    // The first and last day the date picker offers.
    static const QDate PrimeiraDataSelecionavel;
    static const QDate UltimaDataSelecionavel;

    using ResultadoSalvar = gravacaoobra::Resultado;

    explicit CadastroObraController(QObject *parent = nullptr);
    ~CadastroObraController() override;

    QString argumentoObraId() const { return m_argObraId; }
    void setArgumentoObraId(const QString &v);
    Obra argumentoDadosObra() const { return m_argDadosObra; }
    void setArgumentoDadosObra(const Obra &v);
    PropostaCadastro argumentoDadosProposta() const { return m_argDadosProposta; }
    void setArgumentoDadosProposta(const PropostaCadastro &v);

    TextFieldState *nomeController() const { return m_nome; }
    TextFieldState *clienteController() const { return m_cliente; }
    TextFieldState *valorController() const { return m_valor; }
    TextFieldState *enderecoController() const { return m_endereco; }
    TextFieldState *areaController() const { return m_area; }
    TextFieldState *dataInicioController() const { return m_dataInicio; }
    TextFieldState *dataEntregaController() const { return m_dataEntrega; }

    bool isLoading() const { return m_isLoading; }
    bool pronto() const { return m_pronto; }
    QString obraId() const { return m_obraId; }
    bool edicao() const { return !m_obraId.isEmpty(); }
    QString status() const { return m_status; }
    bool isBrasil() const { return m_isBrasil; }
    bool gerarEtapasAutomaticas() const { return m_gerarEtapasAutomaticas; }
    double valorContratoInicial() const { return m_valorContratoInicial; }
    QVariantList detalhesArea() const { return m_detalhesArea; }
    CapaObraState *capa() const { return m_capa; }
    QList<OpcaoStatusObra> opcoesStatus() const;
    // The three lists above as the form's views read them.
    DocumentListModel *modeloDetalhesArea() const { return m_modeloDetalhesArea; }
    EscopoObraState *servicos() const { return m_escopo; }
    RecordListModel *modeloOpcoesStatus() const { return m_modeloOpcoesStatus; }
    bool paisOrigemBrasil() const { return m_paisOrigemBrasil; }
    bool mostrarEtapasAutomaticas() const { return !edicao() && m_paisOrigemBrasil && m_paisConhecido && m_isBrasil; }
    bool paisPendente() const { return !edicao() && m_paisOrigemBrasil && !m_paisConhecido; }
    QString simboloMoeda() const;
    bool infoAreaVista() const { return m_infoAreaVista; }
    ErrosCadastro erros() const { return m_erros; }

    // ---- the form ----

    // Fills the form: `obraId` and `dadosObra` (the project document) for an edit, else a new
    // project, prefilled from `dadosProposta` when given. `isBrasil`: the account may generate the
    // standard stages. Empty texts and maps count as none.
    void init(const QString &obraId, bool isBrasil, const Obra &dadosObra, const PropostaCadastro &dadosProposta);

    Q_INVOKABLE void setStatus(const QString &status);
    Q_INVOKABLE void setGerarEtapasAutomaticas(bool gerar);
    Q_INVOKABLE void adicionarAreaDetalhada(const QString &nome, double m2);
    Q_INVOKABLE void removerAreaDetalhada(int posicao);
    // The contract value field after an edit by the user: its digits are the amount in cents,
    // written as 1.234,56 (at most CurrencyInputFormatter::MaxDigitos digits); no digits empty it.
    Q_INVOKABLE void editarValor(const QString &texto);
    // A date field ("inicio" or "entrega") after an edit: its digits through the dd/mm/yyyy mask.
    Q_INVOKABLE void editarData(const QString &campo, const QString &texto);

    // Checks, converts and writes the project. Throws ErroCadastro with the message for the user:
    // a required field left empty or the signed-in user missing (nothing written), or the
    // failure of the write.
    QCoro::Task<ResultadoSalvar> salvarObra();

    // ---- what the screen's controls start ----

    // Save: a create opens the new project's hub in place of the screen, an edit closes the
    // screen with true; a failure shows its message in red.
    Q_INVOKABLE void salvar() { executarSalvar(); }
    // The date picker for the field "inicio" or "entrega".
    Q_INVOKABLE void escolherData(const QString &campo) { executarEscolhaData(campo); }
    // The add-area button: the explanation the first time on this screen, then the area dialog.
    Q_INVOKABLE void abrirNovaArea() { executarNovaArea(); }
    // The area dialog's add button: adds the part when the name is filled and the size reads, in
    // the window's language, as a number above 0, and answers an empty text; else adds nothing
    // and answers why.
    Q_INVOKABLE QString confirmarNovaArea(const QString &nome, const QString &metragem);
    Q_INVOKABLE void voltar();

    QCoro::Task<> executarSalvar();
    QCoro::Task<> executarEscolhaData(QString campo);
    QCoro::Task<> executarNovaArea();
    // Reads the user document and fills the form (the screen does it once when it starts).
    QCoro::Task<> carregarPais();

    // A part's size as the area parts list shows it (cadastroregras::textoMetragem).
    Q_INVOKABLE static QString textoMetragem(double m2);

Q_SIGNALS:
    void argumentosChanged();
    void formularioChanged();

protected:
    // Follows the user document for the country of origin, then runs the country test and fills
    // the form.
    void onStart() override;

private:
    // The cover works on the form: its project, its busy flag, its services and its guard.
    friend class CapaObraState;

    void notificar() { Q_EMIT formularioChanged(); }
    // Brings the three list models to the form's lists (the smallest change).
    void atualizarListas();
    // Records the message beside the field and returns the error to throw.
    ErroCadastro erroNoCampo(const QString &campo, const QString &mensagem);
    void limparErro(const QString &campo);
    void setLoading(bool value);
    void acompanharUsuario();
    QString uidAtual() const;

    QString m_argObraId;
    Obra m_argDadosObra;
    PropostaCadastro m_argDadosProposta;

    TextFieldState *m_nome;
    TextFieldState *m_cliente;
    TextFieldState *m_valor;
    TextFieldState *m_endereco;
    TextFieldState *m_area;
    TextFieldState *m_dataInicio;
    TextFieldState *m_dataEntrega;

    bool m_isLoading = false;
    bool m_pronto = false;
    QString m_obraId;
    QVariantList m_detalhesArea;
    DocumentListModel *m_modeloDetalhesArea;
    RecordListModel *m_modeloOpcoesStatus;
    CapaObraState *m_capa;
    EscopoObraState *m_escopo;
    bool m_gerarEtapasAutomaticas = true;
    double m_valorContratoInicial = 0.0;
    QString m_status;
    bool m_isBrasil = false;
    bool m_paisOrigemBrasil = true;
    bool m_infoAreaVista = false;
    bool m_paisLido = false;
    // The country test was run on a read user document (the start's read or the live one).
    bool m_paisConhecido = false;
    // The user turned the switch: a country read later leaves it as it is.
    bool m_etapasEscolhidas = false;
    ErrosCadastro m_erros;
    Subscription m_usuarioListener;
};

} // namespace vindral
