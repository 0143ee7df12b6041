/*
 * Runs the form that registers a new project or edits a stored one. At the start it follows the
 * user document live and also reads the country once; when that read ends, init fills the form
 * from the screen's arguments and opens it for saving. Edits go through masks and recalculated
 * totals into the text fields, while changes of cover, scope and language meet in
 * formularioChanged, which refreshes the list models. A save checks the fields in order and stops
 * at the first refusal, then builds one request, writes it and leaves the screen. The
 * known-country and chosen-steps flags let the live document and the single read answer in either
 * order without undoing the user's choice.
 */
#include "screens/cadastro_obra/CadastroObraController.h"

#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "l10n/AppLocalizations.h"
#include "domain/DataContext.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"
#include "screens/cadastro_obra/CadastroObraRegras.h"
#include "screens/cadastro_obra/CapaObraState.h"
#include "screens/cadastro_obra/EscopoObraState.h"
#include "screens/cadastro_obra/GravacaoObra.h"
#include "screens/cadastro_obra/PaisCadastroObra.h"
#include "screens/cadastro_obra/TextFieldState.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "services/PropostaLogic.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "widgets/DocumentListModel.h"
#include "widgets/FieldListModel.h"
#include "models/RecordListModel.h"
#include "utils/CurrencyHelper.h"
#include "utils/EntradaDigitada.h"
#include "domain/obras/ObraStatusManager.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace vindral {

Q_LOGGING_CATEGORY(lcCadastroObra, "vindral.projects.registration")

namespace {

using Chave = Obra::Chave;

const QString kCampoInicio = QStringLiteral("inicio");
// This name alone selects the delivery date: editarData and executarEscolhaData take any other
// name as the start date.
const QString kCampoEntrega = QStringLiteral("entrega");

// A variant without a type, a typed null and a stored nullptr all count as null, so init can pass
// over such a key and try the next one.
bool ehNulo(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Nullptr;
}


} // namespace

const QDate CadastroObraController::PrimeiraDataSelecionavel(2020, 1, 1);
// Must not come before PrimeiraDataSelecionavel: std::clamp in executarEscolhaData is undefined
// when its bounds are reversed.
const QDate CadastroObraController::UltimaDataSelecionavel(2030, 1, 1);

CadastroObraController::CadastroObraController(QObject *parent)
    : ScreenState(parent)
    , m_nome(new TextFieldState(this))
    , m_cliente(new TextFieldState(this))
    , m_valor(new TextFieldState(this))
    , m_endereco(new TextFieldState(this))
    , m_area(new TextFieldState(this))
    , m_dataInicio(new TextFieldState(this))
    , m_dataEntrega(new TextFieldState(this))
    , m_modeloDetalhesArea(new FieldListModel({QStringLiteral("nome"), QStringLiteral("m2")}, this))
    , m_modeloOpcoesStatus(RecordListModel::of<OpcaoStatusObra>(this))
    , m_capa(new CapaObraState(*this))
    , m_escopo(new EscopoObraState(*this))
    , m_status(ObraStatusManager::aIniciar)
{
    // Labels follow the interface language; the lists follow the form.
    connect(this, &ScreenState::catalogueChanged, this, &CadastroObraController::formularioChanged);
    // The single path to the models: the language, the cover and the scope are forwarded to
    // formularioChanged and reach atualizarListas from there.
    connect(this, &CadastroObraController::formularioChanged, this, &CadastroObraController::atualizarListas);
    connect(m_capa, &CapaObraState::changed, this, &CadastroObraController::formularioChanged);
    connect(m_escopo, &EscopoObraState::changed, this, &CadastroObraController::formularioChanged);
    // No signal has been sent yet, so the first fill is a direct call; without it the status
    // choices would stay empty until something changed.
    atualizarListas();
    // A field's error goes once the field changes.
    const QPair<TextFieldState *, QString> comErro[] = {
        {m_nome, QStringLiteral("nome")},
        {m_cliente, QStringLiteral("cliente")},
        {m_dataInicio, QStringLiteral("dataInicio")},
        {m_dataEntrega, QStringLiteral("dataEntrega")},
        {m_valor, QStringLiteral("valor")},
        {m_area, QStringLiteral("area")},
    };
    // The name is copied into the lambda because the table ends with the constructor. The address
    // has no entry, as no check in salvarObra puts an error on it.
    for (const auto &[campo, nome] : comErro)
        connect(campo, &TextFieldState::textChanged, this, [this, nome = nome] { limparErro(nome); });
}

// Turns a field name into a pointer to its message inside this object, or null for an unknown
// name. The names must match those given to erroNoCampo and those in the constructor's table; a
// field that gains an error needs a branch here, or definir has nowhere to put its message.
QString *ErrosCadastro::campo(const QString &nomeDoCampo)
{
    if (nomeDoCampo == QLatin1String("nome"))
        return &nome;
    if (nomeDoCampo == QLatin1String("cliente"))
        return &cliente;
    if (nomeDoCampo == QLatin1String("dataInicio"))
        return &dataInicio;
    if (nomeDoCampo == QLatin1String("dataEntrega"))
        return &dataEntrega;
    if (nomeDoCampo == QLatin1String("valor"))
        return &valor;
    if (nomeDoCampo == QLatin1String("area"))
        return &area;
    return nullptr;
}

QString ErrosCadastro::texto(const QString &nomeDoCampo) const
{
    // campo hands out a writable pointer and so is not const; looking in a copy keeps this method
    // const. The text is returned by value, so it outlives the copy.
    ErrosCadastro copia = *this;
    const QString *c = copia.campo(nomeDoCampo);
    return c ? *c : QString();
}

// Holds at most one error at a time, since the old ones are wiped first: with "nome" in error,
// defining "valor" leaves only "valor". An unknown name just clears them.
void ErrosCadastro::definir(const QString &nomeDoCampo, const QString &mensagem)
{
    *this = {};
    if (QString *c = campo(nomeDoCampo))
        *c = mensagem;
}

// Returns true only when a message was really removed, so that limparErro does not notify on each
// keystroke in a field without an error.
bool ErrosCadastro::limpar(const QString &nomeDoCampo)
{
    QString *c = campo(nomeDoCampo);
    if (!c || c->isEmpty())
        return false;
    c->clear();
    return true;
}

// Marks the field and notifies before returning, so the message is already in place when the
// caller throws. It returns the exception rather than throwing it: a call without throw would let
// the save go on.
ErroCadastro CadastroObraController::erroNoCampo(const QString &campo, const QString &mensagem)
{
    m_erros.definir(campo, mensagem);
    notificar();
    return ErroCadastro(mensagem);
}

void CadastroObraController::limparErro(const QString &campo)
{
    if (m_erros.limpar(campo))
        notificar();
}

CadastroObraController::~CadastroObraController() = default;

// This setter and the two after it only store the argument and signal a change. The form takes the
// values when carregarPais calls init, so they must be set before that read ends.
void CadastroObraController::setArgumentoObraId(const QString &v)
{
    if (v == m_argObraId)
        return;
    m_argObraId = v;
    Q_EMIT argumentosChanged();
}

void CadastroObraController::setArgumentoDadosObra(const Obra &v)
{
    if (v == m_argDadosObra)
        return;
    m_argDadosObra = v;
    Q_EMIT argumentosChanged();
}

void CadastroObraController::setArgumentoDadosProposta(const PropostaCadastro &v)
{
    if (v == m_argDadosProposta)
        return;
    m_argDadosProposta = v;
    Q_EMIT argumentosChanged();
}

// ---- what the screen reads ----

QList<OpcaoStatusObra> CadastroObraController::opcoesStatus() const
{
    const AppLocalizations &l = catalogue();
    // Looks up a label's wording by key; a key the catalogue does not have gives an empty text, so
    // a negative index never reaches keyText.
    const auto texto = [&l](const QString &chave) {
        const int indice = AppLocalizations::keyIndex(chave);
        return indice < 0 ? QString() : l.keyText(indice);
    };
    QList<OpcaoStatusObra> opcoes;
    for (const QString &valor : ObraStatusManager::valores())
        opcoes.append({valor, ObraStatusManager::getLabel(valor, texto)});
    return opcoes;
}

void CadastroObraController::atualizarListas()
{
    QList<DocumentListModel::Row> partes;
    // A part has no id of its own, so its position is the row key. After part 0 of three is
    // removed, the former part 1 becomes row "0"; removerAreaDetalhada counts positions the same
    // way.
    for (qsizetype i = 0; i < m_detalhesArea.size(); ++i)
        partes.append({QString::number(i), m_detalhesArea.at(i).toMap()});
    m_modeloDetalhesArea->apply(partes);

    // EscopoObraState::changed leads back here through formularioChanged, so atualizar must not
    // emit it on each run, or the two would call each other without end.
    m_escopo->atualizar();

    // Rows are keyed by the stored status value, not the label, so a change of language keeps the
    // keys and alters only the texts.
    m_modeloOpcoesStatus->apply(opcoesStatus(), [](const OpcaoStatusObra &o) { return o.valor; });
}

QString CadastroObraController::simboloMoeda() const
{
    return CurrencyHelper::getSymbol(catalogue().localeName());
}

// ---- the form ----

void CadastroObraController::init(const QString &obraId, bool isBrasil, const Obra &dadosObra,
                                  const PropostaCadastro &dadosProposta)
{
    // The form is emptied first, so each branch below sets only what its source provides and
    // nothing from an earlier fill remains.
    for (TextFieldState *campo : {m_nome, m_cliente, m_valor, m_endereco, m_area, m_dataInicio, m_dataEntrega})
        campo->clear();
    m_detalhesArea.clear();
    // An empty id is what marks a new project: executarSalvar reads it to choose where to go after
    // the save.
    m_obraId.clear();
    m_isLoading = false;
    m_escopo->preencher({});
    m_capa->limpar();
    m_valorContratoInicial = 0.0;
    m_status = ObraStatusManager::aIniciar;
    m_isBrasil = isBrasil;
    m_erros = {};

    // An edit needs both the record and its id. With either one missing the form opens as a new
    // project, and m_obraId stays empty.
    if (dadosObra.isEmpty() || obraId.isEmpty()) {
        m_gerarEtapasAutomaticas = isBrasil;
        m_dataInicio->setText(cadastroregras::textoData(agora().toLocalTime().date()));
        if (!dadosProposta.isEmpty()) {
            const PropostaCadastro &p = dadosProposta;
            m_nome->setText(!p.nome.isEmpty() ? p.nome : p.nomeSugerido);
            m_cliente->setText(p.proprietario);
            m_endereco->setText(p.endereco);
            // An estimate of zero or less, like an area of zero or less below, leaves its field
            // empty instead of showing a figure nobody entered.
            if (p.custoEstimado > 0)
                m_valor->setText(cadastroregras::textoMoeda(catalogue().localeName(), p.custoEstimado));
            if (p.area > 0)
                m_area->setText(cadastroregras::textoArea(catalogue().localeName(), p.area));
            m_escopo->preencher(EscopoObraState::escopoDaProposta());
        }
    } else {
        m_obraId = obraId;
        m_nome->setText(dadosObra.nome());
        // The owner is preferred and the client is the fallback, so a record holding both shows
        // the owner.
        const QString proprietario = dadosObra.texto(Chave::proprietario);
        m_cliente->setText(!proprietario.isEmpty() ? proprietario : dadosObra.cliente());
        m_endereco->setText(dadosObra.endereco());
        const QString status = dadosObra.statusArmazenado();
        m_status = status.isEmpty() ? ObraStatusManager::aIniciar : status;
        m_capa->preencher(dadosObra.texto(Chave::imagemCapa), dadosObra.texto(Chave::imagemCapaThumb));
        // Only a stored timestamp is shown; a date stored in another form leaves the field empty.
        const QVariant inicio = dadosObra.valor(Chave::dataInicio);
        if (inicio.metaType().id() == QMetaType::QDateTime)
            m_dataInicio->setText(cadastroregras::textoData(inicio.toDateTime().toLocalTime().date()));
        // The first of the three keys that is not null decides, even when it cannot be shown. With
        // dataEntrega null, previsaoEntrega a text and dataFim a timestamp, the loop stops at
        // previsaoEntrega and the field stays empty.
        for (const QString &chave : {Chave::dataEntrega, Chave::previsaoEntrega, Chave::dataFim}) {
            const QVariant entrega = dadosObra.valor(chave);
            if (ehNulo(entrega))
                continue;
            if (entrega.metaType().id() == QMetaType::QDateTime)
                m_dataEntrega->setText(cadastroregras::textoData(entrega.toDateTime().toLocalTime().date()));
            break;
        }
        // The value as loaded is kept apart from the field, so the save request can carry both the
        // old and the new amount.
        m_valorContratoInicial = dadosObra.valorContrato();
        m_valor->setText(cadastroregras::textoMoeda(catalogue().localeName(), m_valorContratoInicial));
        const double area = dadosObra.numero(Chave::areaTotal);
        if (area > 0)
            m_area->setText(cadastroregras::textoArea(catalogue().localeName(), area));
        // Entries that do not hold fields are left out, because the totals and the list rows read
        // each part as a map. The next save sends the list as filtered here.
        for (const QVariant &parte : dadosObra.valor(Chave::detalhesArea).toList())
            if (docdb::Fields::holdsFields(parte))
                m_detalhesArea.append(parte);
        m_escopo->preencher(dadosObra.servicosContratados());
        // An edit starts with the automatic steps off, whatever the country.
        m_gerarEtapasAutomaticas = false;
    }
    // Until this is set executarSalvar returns at once, so the blank form present while the
    // country is being read cannot be saved as a new project.
    m_pronto = true;
    notificar();
}

void CadastroObraController::setStatus(const QString &status)
{
    m_status = status;
    notificar();
}

void CadastroObraController::setGerarEtapasAutomaticas(bool gerar)
{
    m_gerarEtapasAutomaticas = gerar;
    // Records that the user has decided, so a country that arrives later from the live document
    // does not turn the switch back.
    m_etapasEscolhidas = true;
    notificar();
}

// The total area is summed again from all the parts and written over the field, so a typed total
// is lost: with 100 typed and parts of 30 and 12.5, the field receives 42.5.
void CadastroObraController::adicionarAreaDetalhada(const QString &nome, double m2)
{
    m_detalhesArea.append(QVariantMap{{Obra::ChaveArea::nome, nome}, {Obra::ChaveArea::m2, m2}});
    double total = 0.0;
    for (const QVariant &parte : std::as_const(m_detalhesArea))
        total += parte.toMap().value(Obra::ChaveArea::m2).toDouble();
    m_area->setText(cadastroregras::textoArea(catalogue().localeName(), total));
    notificar();
}

// The position is the row's key in the list, and one outside the list is ignored. Removing the 30
// from parts of 30 and 12.5 writes 12.5; removing the last part writes the text for 0.
void CadastroObraController::removerAreaDetalhada(int posicao)
{
    if (posicao < 0 || posicao >= m_detalhesArea.size())
        return;
    m_detalhesArea.removeAt(posicao);
    double total = 0.0;
    for (const QVariant &parte : std::as_const(m_detalhesArea))
        total += parte.toMap().value(Obra::ChaveArea::m2).toDouble();
    m_area->setText(cadastroregras::textoArea(catalogue().localeName(), total));
    notificar();
}

void CadastroObraController::editarValor(const QString &texto)
{
    QString digitos;
    // isDigit also accepts digits of other scripts, so the limit of 128 keeps only 0 to 9. "R$
    // 1.250,00" becomes "125000" before it is formatted again.
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128)
            digitos.append(c);
    if (digitos.isEmpty()) {
        m_valor->setText(QString());
    } else {
        // Written in the window's locale, the one the save reads.
        const CurrencyInputFormatter formatador(catalogue().localeName());
        m_valor->setText(formatador.formatEditUpdate({}, {digitos, int(digitos.size()), int(digitos.size())}).text);
    }
    // The field shows the result even when it equals the text before the edit.
    Q_EMIT m_valor->textChanged();
}

// The mask runs on each edit. The extra signal makes the input take the masked text even when that
// equals the text already held, and it also clears the date's error.
void CadastroObraController::editarData(const QString &campo, const QString &texto)
{
    TextFieldState *alvo = campo == kCampoEntrega ? m_dataEntrega : m_dataInicio;
    alvo->setText(cadastroregras::mascaraData(texto));
    Q_EMIT alvo->textChanged();
}

// ---- saving ----

QString CadastroObraController::uidAtual() const
{
    // An empty text stands for no services, no way to ask for the user, or nobody signed in.
    // salvarObra then refuses to save, and acompanharUsuario follows nothing.
    const AppServices *s = services().get();
    if (!s || !s->currentUser)
        return {};
    const std::optional<AuthUser> user = s->currentUser();
    return user ? user->uid : QString();
}

void CadastroObraController::setLoading(bool value)
{
    if (value == m_isLoading)
        return;
    m_isLoading = value;
    notificar();
}

QCoro::Task<CadastroObraController::ResultadoSalvar> CadastroObraController::salvarObra()
{
    const AppLocalizations &l = catalogue();
    // Messages of the previous attempt go first; otherwise an old one could stay on screen while
    // this attempt succeeds.
    if (!m_erros.isEmpty()) {
        m_erros = {};
        notificar();
    }
    if (m_nome->text().trimmed().isEmpty())
        throw erroNoCampo(QStringLiteral("nome"), l.errProjectNameRequired());
    if (m_cliente->text().trimmed().isEmpty())
        throw erroNoCampo(QStringLiteral("cliente"), l.errProjectClientRequired());
    if (m_dataInicio->text().trimmed().isEmpty())
        throw erroNoCampo(QStringLiteral("dataInicio"), l.errProjectStartDateRequired());
    // A typed date is stored only as the day it names: one that does not exist, or is not whole,
    // is refused under its field.
    const std::optional<QDate> dataInicio = lerDataDigitada(m_dataInicio->text());
    if (!dataInicio)
        throw erroNoCampo(QStringLiteral("dataInicio"), l.dateTypedInvalid(l.formBasicDateHint()));
    std::optional<QDate> dataEntrega;
    if (!m_dataEntrega->text().trimmed().isEmpty()) {
        dataEntrega = lerDataDigitada(m_dataEntrega->text());
        if (!dataEntrega)
            throw erroNoCampo(QStringLiteral("dataEntrega"), l.dateTypedInvalid(l.formBasicDateHint()));
    }
    const QString uid = uidAtual();
    // No field is to blame here, so the error is thrown without marking one.
    if (uid.isEmpty())
        throw ErroCadastro(l.errProjectUserNotAuthenticated());
    const std::optional<double> valorLido = cadastroregras::lerValor(l.localeName(), m_valor->text());
    if (!valorLido)
        throw erroNoCampo(QStringLiteral("valor"), l.adminInvalidValue());
    const double valor = *valorLido;
    // The switch counts only while the country allows it, and only then must the value be above
    // zero. A value of 0 with the switch on and m_isBrasil false passes and saves without the
    // default steps.
    const bool gerarEtapas = m_gerarEtapasAutomaticas && m_isBrasil;
    if (gerarEtapas && valor <= 0)
        throw erroNoCampo(QStringLiteral("valor"), l.errProjectValueRequiredAuto());
    const std::optional<double> areaLida = cadastroregras::lerArea(l.localeName(), m_area->text());
    if (!areaLida)
        throw erroNoCampo(QStringLiteral("area"), l.numberTypedUnreadable(m_area->text().trimmed()));
    const double area = *areaLida;

    std::optional<ResultadoSalvar> resultado;
    bool falhou = false;
    // The lambda refers to locals of this coroutine, such as uid, valor and resultado, so the
    // operation must be awaited before this function ends.
    auto operacao = guarded(&CadastroObraController::setLoading, [&, this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        try {
            gravacaoobra::Pedido pedido;
            pedido.obraId = m_obraId;
            pedido.uid = uid;
            pedido.etapasPadrao = gerarEtapas;
            pedido.valorInicial = m_valorContratoInicial;
            Obra::DadosBasicos &dados = pedido.dados;
            dados.nome = m_nome->text();
            dados.cliente = m_cliente->text();
            dados.endereco = m_endereco->text();
            dados.valorContrato = valor;
            dados.area = area;
            dados.detalhesArea = m_detalhesArea;
            dados.dataInicio = *dataInicio;
            dados.dataEntrega = dataEntrega;
            dados.status = m_status;
            dados.servicosContratados = m_escopo->servicosContratados();
            dados.imagemCapa = m_capa->url();
            dados.imagemCapaThumb = m_capa->thumb();
            dados.caminhoLocalCapa = m_capa->arquivo();
            auto gravacao = gravacaoobra::gravar(s, std::move(pedido));
            ResultadoSalvar gravado = co_await gravacao;
            // The writes went on whether or not the screen is still there.
            step.check();
            // A new project has its id only once the write returns it, so the cover is sent after
            // that. This must also stay ahead of the move below, which empties gravado.
            m_capa->enviarDepoisDeSalvar(gravado.id);
            resultado = std::move(gravado);
        } catch (const std::exception &e) {
            qCWarning(lcCadastroObra).noquote() << QStringLiteral("Erro fatal ao salvar: ") + errorMessage(e);
            falhou = true;
        }
    });
    co_await operacao;
    // The cause went to the log inside the operation; the caller gets one general message, thrown
    // after the operation has ended.
    if (falhou)
        throw ErroCadastro(l.errProjectSaveNetwork());
    // No failure and no result means the operation ended early. It is not an ErroCadastro, so the
    // handler in executarSalvar shows no message for it.
    if (!resultado)
        throw OperationEnded{};
    co_return *resultado;
}

QCoro::Task<> CadastroObraController::executarSalvar()
{
    // A second press during a save is ignored, as is one before init has filled the form.
    if (m_isLoading || !m_pronto)
        co_return;
    const bool nova = m_obraId.isEmpty();
    auto operacao = guarded([this, nova](Guard step) -> QCoro::Task<> {
        std::optional<ResultadoSalvar> resultado;
        try {
            auto salvamento = step.shown(salvarObra());
            resultado = co_await salvamento;
        } catch (const ErroCadastro &e) {
            mostrarErro(catalogue().commonErrorMessage(e.mensagem()));
            co_return;
        }
        showSuccess(catalogue().createProjectSuccess());
        Navigator *navigator = services()->navigator;
        if (!navigator)
            co_return;
        if (nova) {
            // The hub opens with the map as written; the server's times are the moment of saving.
            docdb::Fields dados = resultado->dados;
            const QDateTime agora = services()->clock->now();
            // A FieldValue is an instruction to the server, not something the hub can show. Only
            // this copy is changed, and all the replaced entries get the same instant.
            for (auto it = dados.begin(); it != dados.end(); ++it)
                if (docdb::FieldValue::from(it.value()))
                    it.value() = agora;
            // The form is replaced rather than covered, so going back from the hub does not return
            // to a form that would register the project again.
            navigator->replace(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"),
                               {{QStringLiteral("obraId"), resultado->id},
                                {QStringLiteral("dadosObra"), QVariant::fromValue(Obra::fromDocument(resultado->id, dados))}});
        } else {
            navigator->pop(true);
        }
    });
    co_await operacao;
}

// ---- dialogs ----

QCoro::Task<> CadastroObraController::executarEscolhaData(QString campo)
{
    DialogHost *dialogs = services() ? services()->dialogs : nullptr;
    if (!dialogs)
        co_return;
    TextFieldState *alvo = campo == kCampoEntrega ? m_dataEntrega : m_dataInicio;
    // An empty or unreadable field starts from today. If today were 5 May 2031, the clamp below
    // would open the picker on 1 January 2030.
    QDate inicial = lerDataDigitada(alvo->text()).value_or(agora().toLocalTime().date());
    // The picker offers 2020 to 2030: a date outside opens on the nearest day it offers.
    inicial = std::clamp(inicial, PrimeiraDataSelecionavel, UltimaDataSelecionavel);
    // The day travels to the dialog and back as three plain numbers, so no time zone conversion
    // can shift it.
    const auto dia = [](const QDate &d) {
        return QVariantMap{{QStringLiteral("ano"), d.year()}, {QStringLiteral("mes"), d.month()}, {QStringLiteral("dia"), d.day()}};
    };
    const QVariantMap propriedades{{QStringLiteral("dataInicial"), dia(inicial)},
                                   {QStringLiteral("primeiraData"), dia(PrimeiraDataSelecionavel)},
                                   {QStringLiteral("ultimaData"), dia(UltimaDataSelecionavel)}};
    auto operacao = guarded([dialogs, alvo, propriedades](Guard step) -> QCoro::Task<> {
        auto dialogo = step(dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalSelecionarData.qml"), propriedades));
        const QVariantMap escolha = (co_await dialogo).toMap();
        const QDate escolhida(escolha.value(QStringLiteral("ano")).toInt(), escolha.value(QStringLiteral("mes")).toInt(),
                              escolha.value(QStringLiteral("dia")).toInt());
        // A result without the three keys reads as year 0, month 0, day 0, which is no valid date,
        // so the field keeps its text.
        if (escolhida.isValid())
            alvo->setText(cadastroregras::textoData(escolhida));
    });
    co_await operacao;
}

QCoro::Task<> CadastroObraController::executarNovaArea()
{
    DialogHost *dialogs = services() ? services()->dialogs : nullptr;
    if (!dialogs)
        co_return;
    auto operacao = guarded([this, dialogs](Guard step) -> QCoro::Task<> {
        if (!m_infoAreaVista) {
            auto explicacao = step(dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalAreaInfo.qml")));
            const QVariant entendido = co_await explicacao;
            // Only its button leads on; a dismissed explanation shows again next time.
            if (!entendido.toBool())
                co_return;
            m_infoAreaVista = true;
            notificar();
        }
        // Nothing waits for this dialog's result: it receives the controller itself as "cadastro"
        // and works through it.
        dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalNovaArea.qml"),
                      {{QStringLiteral("cadastro"), QVariant::fromValue<QObject *>(this)}});
    });
    co_await operacao;
}

QString CadastroObraController::textoMetragem(double m2)
{
    return cadastroregras::textoMetragem(m2);
}

// Returns the message to show, or an empty text once the part has been added. Readability is
// tested before lerMetragem so that the two refusals differ: "abc" is reported as unreadable,
// while a number that reads but is refused is reported as not positive.
QString CadastroObraController::confirmarNovaArea(const QString &nome, const QString &metragem)
{
    const AppLocalizations &l = catalogue();
    if (nome.isEmpty() || metragem.trimmed().isEmpty())
        return l.registerFieldRequired();
    if (!lerNumeroDigitado(metragem, l.localeName()))
        return l.numberTypedUnreadable(metragem.trimmed());
    const std::optional<double> m2 = cadastroregras::lerMetragem(l.localeName(), metragem);
    if (!m2)
        return l.numberTypedNotPositive();
    adicionarAreaDetalhada(nome, *m2);
    return {};
}

// Goes back without a result, unlike the pop(true) after a saved edit. The stillShown check keeps
// a late call from closing whatever screen has taken this one's place.
void CadastroObraController::voltar()
{
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

// ---- start ----

void CadastroObraController::onStart()
{
    // The live listener starts first and may answer before the single read does; carregarPais
    // allows for both orders.
    acompanharUsuario();
    carregarPais();
}

void CadastroObraController::acompanharUsuario()
{
    // Removed before the checks below, so a run without a user or without data does not leave the
    // former listener active.
    m_usuarioListener.remove();
    const std::shared_ptr<const AppServices> s = services();
    const QString uid = uidAtual();
    if (!s || !s->data || !s->data->available() || uid.isEmpty())
        return;
    m_usuarioListener = UsuariosRepository(s->data).listen(
        uid, this,
        [this](const std::optional<PerfilUsuario> &perfil) {
            // An absent document or key counts as Brazil.
            const bool brasil = !perfil || perfil->paisOrigem() == QLatin1String("Brasil");
            bool mudou = brasil != m_paisOrigemBrasil;
            m_paisOrigemBrasil = brasil;
            // The country the start could not read arrives: the switch is offered (on, unless
            // the user turned it) when the save can honour it.
            if (perfil && !m_paisConhecido) {
                // Set once: later versions of the document still update m_paisOrigemBrasil, but no
                // longer touch m_isBrasil or the switch.
                m_paisConhecido = true;
                m_isBrasil = cadastroregras::paisPermiteEtapasPadrao(perfil);
                // An edit keeps the steps off, and a choice already made by the user stands;
                // otherwise a new project follows the country just learned.
                if (!edicao() && !m_etapasEscolhidas)
                    m_gerarEtapasAutomaticas = m_isBrasil;
                mudou = true;
            }
            if (mudou)
                notificar();
        },
        [](const BackendError &e) { qCDebug(lcCadastroObra) << "user document no longer followed:" << e.what(); });
}

QCoro::Task<> CadastroObraController::carregarPais()
{
    if (m_paisLido)
        co_return;
    // Set before the first wait, so a second call cannot run init again and wipe what the user has
    // typed meanwhile.
    m_paisLido = true;
    const std::shared_ptr<const AppServices> s = services();
    const QString uid = uidAtual();
    auto operacao = guarded([this, s, uid](Guard step) -> QCoro::Task<> {
        // The form is filled in any case, so that an edit never stays an empty new-project form.
        auto leitura = step(paiscadastro::ler(s, uid));
        const paiscadastro::Leitura lida = co_await leitura;
        bool brasil = lida.permiteEtapasPadrao;
        bool conhecido = lida.conhecido;
        // The same read gives the country of origin the panels show until the live document
        // speaks.
        if (lida.origemBrasil)
            m_paisOrigemBrasil = *lida.origemBrasil;
        if (!stillShown())
            co_return;
        // Keeps the live answer over a read that failed: if the read is not known and the document
        // had already set m_isBrasil to true, init receives true. When the read did succeed, its
        // own value is used.
        if (!conhecido && m_paisConhecido) {
            // The live document answered first.
            conhecido = true;
            brasil = m_isBrasil;
        }
        m_paisConhecido = conhecido;
        init(m_argObraId, brasil, m_argDadosObra, m_argDadosProposta);
    });
    co_await operacao;
}

} // namespace vindral

#include "moc_CadastroObraController.cpp"
