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
#include "utils/CurrencyHelper.h"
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
const QString kCampoEntrega = QStringLiteral("entrega");
const QString kDescricaoEtapaPadrao = QStringLiteral("Gerado automaticamente (PCI)");

// The scope items offered for every project, per category in display order.
QList<QPair<QString, QStringList>> opcoesEscopoPadrao()
{
    return {
        {Obra::EscopoProjetos,
         {QStringLiteral("scope_proj_arch"), QStringLiteral("scope_proj_struct"), QStringLiteral("scope_proj_elec"),
          QStringLiteral("scope_proj_hydro"), QStringLiteral("scope_proj_interior"), QStringLiteral("scope_proj_landscape")}},
        {Obra::EscopoAdmin,
         {QStringLiteral("scope_admin_purchases"), QStringLiteral("scope_admin_team"), QStringLiteral("scope_admin_schedule"),
          QStringLiteral("scope_admin_finance"), QStringLiteral("scope_admin_rdo")}},
        {Obra::EscopoExecucao,
         {QStringLiteral("scope_exec_material"), QStringLiteral("scope_exec_labor"), QStringLiteral("scope_exec_equip"),
          QStringLiteral("scope_exec_logistics"), QStringLiteral("scope_exec_cleaning")}},
    };
}

// The catalogue key of each stored scope key.
const QHash<QString, QString> &chavesDeRotulo()
{
    static const QHash<QString, QString> chaves{
        {QStringLiteral("scope_projects"), QStringLiteral("scopeProjects")},
        {QStringLiteral("scope_admin"), QStringLiteral("scopeAdmin")},
        {QStringLiteral("scope_execution"), QStringLiteral("scopeExecution")},
        {QStringLiteral("scope_proj_arch"), QStringLiteral("scopeProjArch")},
        {QStringLiteral("scope_proj_struct"), QStringLiteral("scopeProjStruct")},
        {QStringLiteral("scope_proj_elec"), QStringLiteral("scopeProjElec")},
        {QStringLiteral("scope_proj_hydro"), QStringLiteral("scopeProjHydro")},
        {QStringLiteral("scope_proj_interior"), QStringLiteral("scopeProjInterior")},
        {QStringLiteral("scope_proj_landscape"), QStringLiteral("scopeProjLandscape")},
        {QStringLiteral("scope_admin_purchases"), QStringLiteral("scopeAdminPurchases")},
        {QStringLiteral("scope_admin_team"), QStringLiteral("scopeAdminTeam")},
        {QStringLiteral("scope_admin_schedule"), QStringLiteral("scopeAdminSchedule")},
        {QStringLiteral("scope_admin_finance"), QStringLiteral("scopeAdminFinance")},
        {QStringLiteral("scope_admin_rdo"), QStringLiteral("scopeAdminRdo")},
        {QStringLiteral("scope_exec_material"), QStringLiteral("scopeExecMaterial")},
        {QStringLiteral("scope_exec_labor"), QStringLiteral("scopeExecLabor")},
        {QStringLiteral("scope_exec_equip"), QStringLiteral("scopeExecEquip")},
        {QStringLiteral("scope_exec_logistics"), QStringLiteral("scopeExecLogistics")},
        {QStringLiteral("scope_exec_cleaning"), QStringLiteral("scopeExecCleaning")},
    };
    return chaves;
}

// A proposal registered as a project starts with the administration and execution it implies.
QMap<QString, QStringList> escopoDaProposta()
{
    return {
        {Obra::EscopoAdmin,
         {QStringLiteral("scope_admin_schedule"), QStringLiteral("scope_admin_finance"), QStringLiteral("scope_admin_rdo")}},
        {Obra::EscopoExecucao, {QStringLiteral("scope_exec_material"), QStringLiteral("scope_exec_labor")}},
    };
}

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

bool ehNulo(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.metaType().id() == QMetaType::Nullptr;
}

// A number with n decimals, printed and read back (the rounding of the stored amounts).
double arredondar(double valor, int casas)
{
    return QString::number(valor, 'f', casas).toDouble();
}

// A whole number of a typed date: digits with an optional sign, nothing else.
std::optional<int> inteiro(const QString &texto)
{
    bool ok = false;
    const int v = texto.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QDate hoje(const AppServices *s)
{
    const QDateTime agora = s && s->clock ? s->clock->now() : QDateTime::currentDateTimeUtc();
    return agora.toLocalTime().date();
}

// Runs a write with a time limit after which it counts as done (the database delivers it later).
QCoro::Task<> gravarComLimite(Clock &clock, QCoro::Task<> escrita, qint64 limiteMs, QString oQue)
{
    auto limitada = withTimeout(clock, std::move(escrita), limiteMs);
    if (!co_await limitada)
        qCInfo(lcCadastroObra).noquote() << oQue << "still pending after" << limiteMs << "ms: counted as done";
}

// The user document as stored, from the given source; none when it does not exist.
QCoro::Task<std::optional<QVariantMap>> lerUsuario(std::shared_ptr<const DataContext> data, QString uid, ReadFrom from)
{
    const UsuariosRepository usuarios(std::move(data));
    auto leitura = usuarios.read(uid, from);
    const std::optional<PerfilUsuario> perfil = co_await leitura;
    co_return perfil ? std::optional<QVariantMap>(perfil->toMap()) : std::nullopt;
}

// The cover chosen on the registration, uploaded after the save: the upload, the new addresses
// written to the project, and only then the previous cover handed to deletion, so that a failed
// upload keeps the cover the project had. It holds what it needs by value and outlives the screen.
QCoro::Task<> enviarCapaEmSegundoPlano(std::shared_ptr<const AppServices> s, QPointer<MessageBarService> mensagens,
                                       QString obraId, QString arquivo, QString anterior, QString textoEnviando,
                                       QString textoSucesso)
{
    if (mensagens)
        mensagens->show(MessageBarService::Progress, textoEnviando, CadastroObraController::DuracaoAvisoUploadMs);
    try {
        auto envio = withTimeout(*s->clock,
                                 s->uploadPhotoInBackground(arquivo, Obra::pastaCapa(obraId), TipoUpload::capaObra),
                                 CadastroObraController::LimiteUploadCapaMs);
        const std::optional<QVariantMap> resultado = co_await envio;
        if (!resultado)
            throw std::runtime_error("tempo esgotado");
        const QString url = resultado->value(QStringLiteral("url")).toString();
        QString original = resultado->value(QStringLiteral("url_original")).toString();
        QString thumb = resultado->value(QStringLiteral("url_thumb")).toString();
        if (original.isEmpty())
            original = url;
        if (thumb.isEmpty())
            thumb = url;
        auto escrita = ObrasRepository(s->data).update(obraId, Obra::capaEnviada(original, thumb));
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcCadastroObra).noquote() << QStringLiteral("Erro no upload de background: ") + errorMessage(e);
        co_return;
    }
    if (!anterior.isEmpty()) {
        try {
            auto exclusao = s->deleteImageInBackground(anterior);
            co_await exclusao;
        } catch (const std::exception &e) {
            qCDebug(lcCadastroObra).noquote() << "previous cover not deleted:" << errorMessage(e);
        }
    }
    if (mensagens) {
        mensagens->hide();
        mensagens->show(MessageBarService::Success, textoSucesso, CadastroObraController::DuracaoSucessoUploadMs);
    }
}

} // namespace

const QDate CadastroObraController::PrimeiraDataSelecionavel(2020, 1, 1);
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
    , m_modeloDetalhesArea(new DocumentListModel(this))
    , m_modeloEscopo(new DocumentListModel(this))
    , m_modeloOpcoesStatus(new FieldListModel({QStringLiteral("valor"), QStringLiteral("rotulo")}, this))
    , m_status(ObraStatusManager::aIniciar)
    , m_opcoesEscopo(opcoesEscopoPadrao())
{
    // Labels follow the interface language; the lists follow the form.
    connect(this, &ScreenState::catalogueChanged, this, &CadastroObraController::formularioChanged);
    connect(this, &CadastroObraController::formularioChanged, this, &CadastroObraController::atualizarListas);
    atualizarListas();
    // A field's error goes once the field changes.
    const QPair<TextFieldState *, QString> comErro[] = {
        {m_nome, QStringLiteral("nome")},
        {m_cliente, QStringLiteral("cliente")},
        {m_dataInicio, QStringLiteral("dataInicio")},
        {m_valor, QStringLiteral("valor")},
    };
    for (const auto &[campo, nome] : comErro)
        connect(campo, &TextFieldState::textChanged, this, [this, nome = nome] { limparErro(nome); });
}

ErroCadastro CadastroObraController::erroNoCampo(const QString &campo, const QString &mensagem)
{
    m_erros = {{campo, mensagem}};
    notificar();
    return ErroCadastro(mensagem);
}

void CadastroObraController::limparErro(const QString &campo)
{
    if (m_erros.remove(campo) > 0)
        notificar();
}

CadastroObraController::~CadastroObraController() = default;

void CadastroObraController::setArgumentoObraId(const QString &v)
{
    if (v == m_argObraId)
        return;
    m_argObraId = v;
    Q_EMIT argumentosChanged();
}

void CadastroObraController::setArgumentoDadosObra(const QVariantMap &v)
{
    if (v == m_argDadosObra)
        return;
    m_argDadosObra = v;
    Q_EMIT argumentosChanged();
}

void CadastroObraController::setArgumentoDadosProposta(const QVariantMap &v)
{
    if (v == m_argDadosProposta)
        return;
    m_argDadosProposta = v;
    Q_EMIT argumentosChanged();
}

// ---- what the screen reads ----

QVariantMap CadastroObraController::servicosContratadosMapa() const
{
    QVariantMap mapa;
    for (auto it = m_servicosContratados.begin(); it != m_servicosContratados.end(); ++it)
        mapa.insert(it.key(), it.value());
    return mapa;
}

QString CadastroObraController::capaExibida() const
{
    if (!m_imagemCapaArquivo.isEmpty())
        return QUrl::fromLocalFile(m_imagemCapaArquivo).toString();
    return m_imagemCapaUrl;
}

QString CadastroObraController::rotuloEscopo(const QString &chave, const AppLocalizations &l)
{
    const QString chaveCatalogo = chavesDeRotulo().value(chave);
    const int indice = chaveCatalogo.isEmpty() ? -1 : AppLocalizations::keyIndex(chaveCatalogo);
    return indice < 0 ? chave : l.keyText(indice);
}

QVariantList CadastroObraController::escopo() const
{
    const AppLocalizations &l = catalogue();
    const QLocale locale(l.localeName());
    QVariantList categorias;
    for (const auto &[categoria, itens] : m_opcoesEscopo) {
        const QStringList selecionados = m_servicosContratados.value(categoria);
        QVariantList chips;
        for (const QString &item : itens)
            chips.append(QVariantMap{{QStringLiteral("chave"), item},
                                     {QStringLiteral("rotulo"), rotuloEscopo(item, l)},
                                     {QStringLiteral("selecionado"), selecionados.contains(item)}});
        const QString rotulo = rotuloEscopo(categoria, l);
        categorias.append(QVariantMap{{QStringLiteral("categoria"), categoria},
                                      {QStringLiteral("rotulo"), rotulo},
                                      {QStringLiteral("rotuloMaiusculo"), locale.toUpper(rotulo)},
                                      {QStringLiteral("itens"), chips}});
    }
    return categorias;
}

QVariantList CadastroObraController::opcoesStatus() const
{
    const AppLocalizations &l = catalogue();
    const auto texto = [&l](const QString &chave) {
        const int indice = AppLocalizations::keyIndex(chave);
        return indice < 0 ? QString() : l.keyText(indice);
    };
    QVariantList opcoes;
    for (const QString &valor : ObraStatusManager::valores())
        opcoes.append(QVariantMap{{QStringLiteral("valor"), valor},
                                  {QStringLiteral("rotulo"), ObraStatusManager::getLabel(valor, texto)}});
    return opcoes;
}

void CadastroObraController::atualizarListas()
{
    QList<DocumentListModel::Row> partes;
    for (qsizetype i = 0; i < m_detalhesArea.size(); ++i)
        partes.append({QString::number(i), m_detalhesArea.at(i).toMap()});
    m_modeloDetalhesArea->apply(partes);

    QList<DocumentListModel::Row> categorias;
    for (const QVariant &c : escopo()) {
        const QVariantMap categoria = c.toMap();
        categorias.append({categoria.value(QStringLiteral("categoria")).toString(), categoria});
    }
    m_modeloEscopo->apply(categorias);

    QList<DocumentListModel::Row> opcoes;
    for (const QVariant &o : opcoesStatus()) {
        const QVariantMap opcao = o.toMap();
        opcoes.append({opcao.value(QStringLiteral("valor")).toString(), opcao});
    }
    m_modeloOpcoesStatus->apply(opcoes);
}

QString CadastroObraController::simboloMoeda() const
{
    return CurrencyHelper::getSymbol(catalogue().localeName());
}

// ---- the form ----

void CadastroObraController::limparCapa()
{
    m_imagemCapaArquivo.clear();
    m_imagemCapaUrl.clear();
    m_imagemCapaAnterior.clear();
    m_imagemCapaThumb.clear();
}

void CadastroObraController::init(const QString &obraId, bool isBrasil, const QVariantMap &dadosObra,
                                  const QVariantMap &dadosProposta)
{
    for (TextFieldState *campo : {m_nome, m_cliente, m_valor, m_endereco, m_area, m_dataInicio, m_dataEntrega})
        campo->clear();
    m_detalhesArea.clear();
    m_servicosContratados.clear();
    m_obraId.clear();
    m_isLoading = false;
    limparCapa();
    m_valorContratoInicial = 0.0;
    m_status = ObraStatusManager::aIniciar;
    m_isBrasil = isBrasil;
    m_erros.clear();

    if (dadosObra.isEmpty() || obraId.isEmpty()) {
        m_gerarEtapasAutomaticas = isBrasil;
        m_dataInicio->setText(textoData(hoje(services().get())));
        if (!dadosProposta.isEmpty()) {
            const QString nome = Obra::texto(dadosProposta, QStringLiteral("nome"));
            m_nome->setText(!nome.isEmpty() ? nome : Obra::texto(dadosProposta, QStringLiteral("nome_sugerido")));
            m_cliente->setText(Obra::texto(dadosProposta, QStringLiteral("proprietario")));
            m_endereco->setText(Obra::texto(dadosProposta, QStringLiteral("endereco")));
            const double custo = Obra::numero(dadosProposta, QStringLiteral("custo_estimado"));
            if (custo > 0)
                m_valor->setText(textoMoeda(catalogue().localeName(), custo));
            const double area = Obra::numero(dadosProposta, QStringLiteral("area"));
            if (area > 0)
                m_area->setText(textoArea(area));
            m_servicosContratados = escopoDaProposta();
        }
    } else {
        m_obraId = obraId;
        m_nome->setText(Obra::texto(dadosObra, Chave::nome));
        const QString proprietario = Obra::texto(dadosObra, Chave::proprietario);
        m_cliente->setText(!proprietario.isEmpty() ? proprietario : Obra::texto(dadosObra, Chave::cliente));
        m_endereco->setText(Obra::texto(dadosObra, Chave::endereco));
        const QString status = Obra::texto(dadosObra, Chave::status);
        m_status = status.isEmpty() ? ObraStatusManager::aIniciar : status;
        m_imagemCapaUrl = Obra::texto(dadosObra, Chave::imagemCapa);
        m_imagemCapaAnterior = m_imagemCapaUrl;
        m_imagemCapaThumb = Obra::texto(dadosObra, Chave::imagemCapaThumb);
        // Only a stored timestamp is shown; a date stored in another form leaves the field empty.
        const QVariant inicio = dadosObra.value(Chave::dataInicio);
        if (inicio.metaType().id() == QMetaType::QDateTime)
            m_dataInicio->setText(textoData(inicio.toDateTime().toLocalTime().date()));
        for (const QString &chave : {Chave::dataEntrega, Chave::previsaoEntrega, Chave::dataFim}) {
            const QVariant entrega = dadosObra.value(chave);
            if (ehNulo(entrega))
                continue;
            if (entrega.metaType().id() == QMetaType::QDateTime)
                m_dataEntrega->setText(textoData(entrega.toDateTime().toLocalTime().date()));
            break;
        }
        m_valorContratoInicial = Obra::numero(dadosObra, Chave::valorContrato);
        m_valor->setText(textoMoeda(catalogue().localeName(), m_valorContratoInicial));
        const double area = Obra::numero(dadosObra, Chave::areaTotal);
        if (area > 0)
            m_area->setText(textoArea(area));
        for (const QVariant &parte : dadosObra.value(Chave::detalhesArea).toList())
            if (parte.metaType().id() == QMetaType::QVariantMap)
                m_detalhesArea.append(QVariantMap(parte.toMap()));
        m_servicosContratados = Obra::servicosContratados(dadosObra);
        m_gerarEtapasAutomaticas = false;
    }
    m_pronto = true;
    notificar();
}

void CadastroObraController::setStatus(const QString &status)
{
    m_status = status;
    notificar();
}

void CadastroObraController::setImagemCapa(const QString &arquivo)
{
    m_imagemCapaArquivo = arquivo;
    notificar();
}

void CadastroObraController::setGerarEtapasAutomaticas(bool gerar)
{
    m_gerarEtapasAutomaticas = gerar;
    m_etapasEscolhidas = true;
    notificar();
}

void CadastroObraController::adicionarAreaDetalhada(const QString &nome, double m2)
{
    m_detalhesArea.append(QVariantMap{{Obra::ChaveArea::nome, nome}, {Obra::ChaveArea::m2, m2}});
    double total = 0.0;
    for (const QVariant &parte : std::as_const(m_detalhesArea))
        total += parte.toMap().value(Obra::ChaveArea::m2).toDouble();
    m_area->setText(textoArea(total));
    notificar();
}

void CadastroObraController::removerAreaDetalhada(int posicao)
{
    if (posicao < 0 || posicao >= m_detalhesArea.size())
        return;
    m_detalhesArea.removeAt(posicao);
    double total = 0.0;
    for (const QVariant &parte : std::as_const(m_detalhesArea))
        total += parte.toMap().value(Obra::ChaveArea::m2).toDouble();
    m_area->setText(textoArea(total));
    notificar();
}

void CadastroObraController::toggleEscopo(const QString &categoria, const QString &item)
{
    QStringList &itens = m_servicosContratados[categoria];
    if (itens.contains(item))
        itens.removeAll(item);
    else
        itens.append(item);
    if (itens.isEmpty())
        m_servicosContratados.remove(categoria);
    notificar();
}

void CadastroObraController::adicionarItemCustomizado(const QString &categoria, const QString &texto)
{
    auto it = std::find_if(m_opcoesEscopo.begin(), m_opcoesEscopo.end(),
                           [&categoria](const QPair<QString, QStringList> &c) { return c.first == categoria; });
    if (it == m_opcoesEscopo.end())
        m_opcoesEscopo.append({categoria, {texto}});
    else
        it->second.append(texto);
    toggleEscopo(categoria, texto);
}

void CadastroObraController::editarValor(const QString &texto)
{
    QString digitos;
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

void CadastroObraController::editarData(const QString &campo, const QString &texto)
{
    TextFieldState *alvo = campo == kCampoEntrega ? m_dataEntrega : m_dataInicio;
    alvo->setText(mascaraData(texto));
    Q_EMIT alvo->textChanged();
}

// ---- the rules ----

bool CadastroObraController::paisPermiteEtapasPadrao(const std::optional<QVariantMap> &usuario)
{
    if (!usuario)
        return false;
    const QString pais = Obra::texto(*usuario, PerfilUsuario::Chave::pais);
    if (!pais.isEmpty()) {
        const QString p = pais.toLower();
        return p == QLatin1String("brasil") || p == QLatin1String("brazil");
    }
    const QString telefone = Obra::texto(*usuario, PerfilUsuario::Chave::telefone);
    return !telefone.isEmpty() && telefone.startsWith(QLatin1String("+55"));
}

std::optional<double> CadastroObraController::lerValor(const QString &locale, const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    return CurrencyHelper::lerValor(locale, texto);
}

double CadastroObraController::lerArea(const QString &texto)
{
    QString limpo = texto;
    limpo.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = limpo.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

std::optional<QDate> CadastroObraController::lerData(const QString &texto)
{
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return std::nullopt;
    const std::optional<int> dia = inteiro(partes.at(0));
    const std::optional<int> mes = inteiro(partes.at(1));
    const std::optional<int> ano = inteiro(partes.at(2));
    if (!dia || !mes || !ano)
        return std::nullopt;
    // Day and month beyond their ranges carry over into the following months and years.
    const QDate data = QDate(*ano, 1, 1).addMonths(*mes - 1).addDays(qint64(*dia) - 1);
    return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

QString CadastroObraController::textoData(const QDate &data)
{
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString CadastroObraController::mascaraData(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit() && c.unicode() < 128 && digitos.size() < 8)
            digitos.append(c);
    QString mascarado;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        if (i == 2 || i == 4)
            mascarado.append(QLatin1Char('/'));
        mascarado.append(digitos.at(i));
    }
    return mascarado;
}

QString CadastroObraController::textoMoeda(const QString &locale, double valor)
{
    return CurrencyHelper::formatar(locale, valor);
}

QString CadastroObraController::textoArea(double m2)
{
    return QString::number(m2, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString CadastroObraController::textoMetragem(double m2)
{
    QString texto = QString::number(m2, 'g', QLocale::FloatingPointShortest);
    if (!texto.contains(QLatin1Char('.')) && !texto.contains(QLatin1Char('e')) && std::isfinite(m2))
        texto.append(QStringLiteral(".0"));
    return texto + QStringLiteral("m²");
}

std::optional<double> CadastroObraController::lerMetragem(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    QString ponto = texto;
    ponto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = ponto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

QVariantList CadastroObraController::etapasPadrao(double x)
{
    if (!(x > 0))
        return {};
    const QVariantList padrao = PropostaLogic::calcularEtapasPCI(x);
    QVariantList etapas;
    double soma = 0.0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const QVariantMap entrada = padrao.at(i).toMap();
        const double percentual = entrada.value(QStringLiteral("percentual")).toDouble();
        double valor;
        if (i + 1 < padrao.size()) {
            valor = arredondar(percentual * x, 2);
            soma += valor;
        } else {
            // The last stage takes what the others leave: the stages add up to the contract
            // although the standard fractions add up to a little less than 1.
            valor = arredondar(std::max(0.0, x - soma), 2);
        }
        const QString nome = entrada.value(QStringLiteral("item")).toString() + QStringLiteral(". ")
                             + entrada.value(QStringLiteral("etapa")).toString();
        etapas.append(QVariantMap{
            {QStringLiteral("ordem"), qint64(i + 1)},
            {QStringLiteral("nome"), nome},
            {QStringLiteral("titulo"), nome},
            {QStringLiteral("descricao"), kDescricaoEtapaPadrao},
            {QStringLiteral("valor_orcado"), valor},
            {QStringLiteral("valor_gasto"), 0.0},
            {QStringLiteral("valor_pago"), 0.0},
            {QStringLiteral("percentual"), percentual},
            {QStringLiteral("status"), QStringLiteral("pendente")},
            {QStringLiteral("concluido"), 0.0},
            {QStringLiteral("peso"), valor / x * 100.0},
            {QStringLiteral("data_inicio"), nulo()},
            {QStringLiteral("data_fim"), nulo()},
        });
    }
    return etapas;
}

std::optional<QVariantList> CadastroObraController::reescalarEtapas(const QVariantList &etapas, double x)
{
    const QString orcado = QStringLiteral("valor_orcado");
    double soma = 0.0;
    for (const QVariant &etapa : etapas)
        soma += Obra::numero(etapa.toMap(), orcado);
    if (etapas.isEmpty() || !(soma > 0))
        return std::nullopt;
    QVariantList novas;
    for (const QVariant &etapa : etapas) {
        if (etapa.metaType().id() != QMetaType::QVariantMap) {
            novas.append(etapa);
            continue;
        }
        QVariantMap nova = etapa.toMap();
        const double parte = Obra::numero(nova, orcado) / soma;
        nova.insert(orcado, arredondar(x * parte, 2));
        nova.insert(QStringLiteral("percentual"), arredondar(parte, 6));
        nova.insert(QStringLiteral("peso"), arredondar(parte * 100.0, 4));
        novas.append(nova);
    }
    return novas;
}

// ---- saving ----

QString CadastroObraController::uidAtual() const
{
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

QCoro::Task<> CadastroObraController::reescalarEtapasArmazenadas(QString obraId, double x)
{
    std::shared_ptr<const AppServices> s = services();
    try {
        // The read and the write get the project write's time limit, so that an edit offline
        // never waits longer than that for them.
        const ObrasRepository obras(s->data);
        auto leitura = withTimeout(*s->clock, obras.read(obraId), LimiteGravacaoMs);
        const std::optional<std::optional<QVariantMap>> lido = co_await leitura;
        if (!lido)
            throw std::runtime_error("leitura sem resposta");
        if (!*lido)
            co_return;
        const std::optional<QVariantList> novas = reescalarEtapas((**lido).value(Chave::etapas).toList(), x);
        if (!novas)
            co_return;
        auto escrita = gravarComLimite(*s->clock, obras.update(obraId, Obra::reescalaEtapas(*novas)),
                                       LimiteGravacaoMs, QStringLiteral("stage rescale"));
        co_await escrita;
    } catch (const std::exception &e) {
        qCWarning(lcCadastroObra).noquote() << QStringLiteral("Erro ao recalcular etapas: ") + errorMessage(e);
    }
}

QCoro::Task<CadastroObraController::ResultadoSalvar> CadastroObraController::salvarObra()
{
    const AppLocalizations &l = catalogue();
    if (!m_erros.isEmpty()) {
        m_erros.clear();
        notificar();
    }
    if (m_nome->text().trimmed().isEmpty())
        throw erroNoCampo(QStringLiteral("nome"), l.errProjectNameRequired());
    if (m_cliente->text().trimmed().isEmpty())
        throw erroNoCampo(QStringLiteral("cliente"), l.errProjectClientRequired());
    if (m_dataInicio->text().trimmed().isEmpty())
        throw erroNoCampo(QStringLiteral("dataInicio"), l.errProjectStartDateRequired());
    const QString uid = uidAtual();
    if (uid.isEmpty())
        throw ErroCadastro(l.errProjectUserNotAuthenticated());
    const std::optional<double> valorLido = lerValor(l.localeName(), m_valor->text());
    if (!valorLido)
        throw erroNoCampo(QStringLiteral("valor"), l.adminInvalidValue());
    const double valor = *valorLido;
    const bool gerarEtapas = m_gerarEtapasAutomaticas && m_isBrasil;
    if (gerarEtapas && valor <= 0)
        throw erroNoCampo(QStringLiteral("valor"), l.errProjectValueRequiredAuto());
    const double area = lerArea(m_area->text());

    setLoading(true);
    QPointer<CadastroObraController> self(this);
    std::shared_ptr<const AppServices> s = services();
    try {
        if (!s || !s->data || !s->data->available())
            throw std::runtime_error("backend indisponível");
        const ObrasRepository obras(s->data);
        const bool nova = m_obraId.isEmpty();
        const QString id = nova ? obras.newId() : m_obraId;

        Obra::DadosBasicos dados;
        dados.nome = m_nome->text();
        dados.cliente = m_cliente->text();
        dados.endereco = m_endereco->text();
        dados.valorContrato = valor;
        dados.area = area;
        dados.detalhesArea = m_detalhesArea;
        const QDateTime agora = s->clock->now();
        if (const std::optional<QDate> inicio = lerData(m_dataInicio->text()))
            dados.dataInicio = *inicio;
        else
            dados.momentoInicio = agora;
        if (!m_dataEntrega->text().trimmed().isEmpty())
            dados.dataEntrega = lerData(m_dataEntrega->text());
        dados.status = m_status;
        dados.servicosContratados = m_servicosContratados;
        dados.imagemCapa = m_imagemCapaUrl;
        dados.imagemCapaThumb = m_imagemCapaThumb;
        dados.caminhoLocalCapa = m_imagemCapaArquivo;

        const QVariantList etapas = gerarEtapas ? etapasPadrao(valor) : QVariantList();
        const QString tipoOrcamento = gerarEtapas ? Obra::OrcamentoPadrao : Obra::OrcamentoLivre;
        QVariantMap escrito;
        if (nova) {
            escrito = Obra::documentoNovo(uid, dados, etapas, tipoOrcamento);
            auto escrita = gravarComLimite(*s->clock, obras.create(id, escrito), LimiteGravacaoMs,
                                           QStringLiteral("project create"));
            co_await escrita;
        } else {
            // An edit writes the basic data only: the stages, the owner keys and what the
            // creation wrote stay as they are.
            const QVariantMap atualizacao = Obra::dadosBasicos(dados);
            escrito = atualizacao;
            escrito.insert(Chave::usuarioId, uid);
            escrito.insert(Chave::uid, uid);
            escrito.insert(Chave::tipoOrcamento, tipoOrcamento);
            if (std::abs(valor - m_valorContratoInicial) > 0.01) {
                auto reescala = reescalarEtapasArmazenadas(id, valor);
                co_await reescala;
            }
            auto escrita = gravarComLimite(*s->clock, obras.update(id, atualizacao), LimiteGravacaoMs,
                                           QStringLiteral("project edit"));
            co_await escrita;
        }
        if (!self)
            throw OperationEnded{};

        if (!m_imagemCapaArquivo.isEmpty() && stillShown()) {
            enviarCapaEmSegundoPlano(s, QPointer<MessageBarService>(s->messages), id, m_imagemCapaArquivo,
                                     m_imagemCapaAnterior, l.createProjectPhotoUploading(), l.createProjectPhotoSuccess());
        }
        setLoading(false);
        co_return ResultadoSalvar{id, escrito};
    } catch (const OperationEnded &) {
        throw;
    } catch (const std::exception &e) {
        qCWarning(lcCadastroObra).noquote() << QStringLiteral("Erro fatal ao salvar: ") + errorMessage(e);
        if (self)
            setLoading(false);
        throw ErroCadastro(l.errProjectSaveNetwork());
    }
}

QCoro::Task<> CadastroObraController::executarSalvar()
{
    if (m_isLoading || !m_pronto)
        co_return;
    QPointer<CadastroObraController> self(this);
    const bool nova = m_obraId.isEmpty();
    std::optional<ResultadoSalvar> resultado;
    try {
        auto salvamento = salvarObra();
        resultado = co_await salvamento;
    } catch (const ErroCadastro &e) {
        if (self)
            mostrarErro(catalogue().commonErrorMessage(e.mensagem()));
        co_return;
    } catch (const OperationEnded &) {
        co_return;
    }
    if (!self || !stillShown())
        co_return;
    showSuccess(catalogue().createProjectSuccess());
    Navigator *navigator = services()->navigator;
    if (!navigator)
        co_return;
    if (nova) {
        // The hub opens with the map as written; the server's times are the moment of saving.
        QVariantMap dados = resultado->dados;
        const QDateTime agora = services()->clock->now();
        for (auto it = dados.begin(); it != dados.end(); ++it)
            if (docdb::FieldValue::from(it.value()))
                it.value() = agora;
        navigator->replace(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"),
                           {{QStringLiteral("obraId"), resultado->id}, {QStringLiteral("dadosObra"), dados}});
    } else {
        navigator->pop(true);
    }
}

// ---- cover ----

QCoro::Task<> CadastroObraController::removerImagemCapa()
{
    if (m_obraId.isEmpty()) {
        m_imagemCapaArquivo.clear();
        m_imagemCapaUrl.clear();
        notificar();
        co_return;
    }
    if (m_isLoading)
        co_return;
    if (m_imagemCapaAnterior.isEmpty()) {
        m_imagemCapaArquivo.clear();
        notificar();
        co_return;
    }
    // A stored cover goes at once, with its image: ask first.
    QPointer<CadastroObraController> self(this);
    auto pergunta = askToConfirm(catalogue().formCoverRemoveTitle(), catalogue().formCoverRemoveDesc(),
                                 catalogue().profileBtnRemove());
    const bool confirmado = co_await pergunta;
    if (!self || !confirmado || m_isLoading || m_imagemCapaAnterior.isEmpty())
        co_return;
    std::shared_ptr<const AppServices> s = services();
    setLoading(true);
    auto verificacao = checkConnection(*s);
    const bool online = co_await verificacao;
    if (!self)
        co_return;
    const QString anterior = m_imagemCapaAnterior;
    bool removida = false;
    try {
        // The document stops naming the cover first: a failed write keeps both the cover and
        // its image.
        auto escrita = gravarComLimite(*s->clock, ObrasRepository(s->data).update(m_obraId, Obra::capaRemovida()),
                                       LimiteRemocaoCapaMs, QStringLiteral("cover removal"));
        co_await escrita;
        removida = true;
    } catch (const std::exception &e) {
        qCWarning(lcCadastroObra).noquote() << QStringLiteral("Erro ao excluir capa: ") + errorMessage(e);
    }
    if (removida && online) {
        try {
            auto exclusao = s->deleteImageInBackground(anterior);
            co_await exclusao;
        } catch (const std::exception &e) {
            qCDebug(lcCadastroObra).noquote() << "cover image not deleted:" << errorMessage(e);
        }
    }
    if (!self)
        co_return;
    if (removida)
        limparCapa();
    setLoading(false);
    notificar();
}

QCoro::Task<> CadastroObraController::executarEscolhaCapa()
{
    if (!app() || !stillShown())
        co_return;
    QPointer<CadastroObraController> self(this);
    try {
        auto escolha = app()->device().filePicker->pickImage(FilePicker::ImageSource::Gallery, 0, 90);
        const std::optional<QString> arquivo = co_await escolha;
        if (!self || !arquivo || !stillShown())
            co_return;
        setImagemCapa(*arquivo);
    } catch (const std::exception &e) {
        if (self)
            mostrarErro(catalogue().commonErrorMessage(errorMessage(e)));
    }
}

// ---- dialogs ----

QCoro::Task<> CadastroObraController::executarEscolhaData(QString campo)
{
    DialogHost *dialogs = services() ? services()->dialogs : nullptr;
    if (!dialogs)
        co_return;
    QPointer<CadastroObraController> self(this);
    TextFieldState *alvo = campo == kCampoEntrega ? m_dataEntrega : m_dataInicio;
    QDate inicial = lerData(alvo->text()).value_or(hoje(services().get()));
    // The picker offers 2020 to 2030: a date outside opens on the nearest day it offers.
    inicial = std::clamp(inicial, PrimeiraDataSelecionavel, UltimaDataSelecionavel);
    const auto dia = [](const QDate &d) {
        return QVariantMap{{QStringLiteral("ano"), d.year()}, {QStringLiteral("mes"), d.month()}, {QStringLiteral("dia"), d.day()}};
    };
    auto dialogo = dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalSelecionarData.qml"),
                                 {{QStringLiteral("dataInicial"), dia(inicial)},
                                  {QStringLiteral("primeiraData"), dia(PrimeiraDataSelecionavel)},
                                  {QStringLiteral("ultimaData"), dia(UltimaDataSelecionavel)}});
    const QVariant resposta = co_await dialogo;
    const QVariantMap escolha = resposta.toMap();
    const QDate escolhida(escolha.value(QStringLiteral("ano")).toInt(), escolha.value(QStringLiteral("mes")).toInt(),
                          escolha.value(QStringLiteral("dia")).toInt());
    if (!self || !escolhida.isValid())
        co_return;
    alvo->setText(textoData(escolhida));
}

QCoro::Task<> CadastroObraController::executarNovaArea()
{
    DialogHost *dialogs = services() ? services()->dialogs : nullptr;
    if (!dialogs)
        co_return;
    QPointer<CadastroObraController> self(this);
    if (!m_infoAreaVista) {
        auto explicacao = dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalAreaInfo.qml"));
        const QVariant entendido = co_await explicacao;
        // Only its button leads on; a dismissed explanation shows again next time.
        if (!self || !entendido.toBool())
            co_return;
        m_infoAreaVista = true;
        notificar();
    }
    dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalNovaArea.qml"),
                  {{QStringLiteral("cadastro"), QVariant::fromValue<QObject *>(this)}});
}

bool CadastroObraController::confirmarNovaArea(const QString &nome, const QString &metragem)
{
    const std::optional<double> m2 = lerMetragem(metragem);
    if (nome.isEmpty() || !m2)
        return false;
    adicionarAreaDetalhada(nome, *m2);
    return true;
}

void CadastroObraController::abrirItemCustomizado(const QString &categoria)
{
    DialogHost *dialogs = services() ? services()->dialogs : nullptr;
    if (!dialogs)
        return;
    dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalItemEscopo.qml"),
                  {{QStringLiteral("cadastro"), QVariant::fromValue<QObject *>(this)},
                   {QStringLiteral("categoria"), categoria},
                   {QStringLiteral("titulo"), catalogue().modalScopeTitle(rotuloEscopo(categoria, catalogue()))}});
}

bool CadastroObraController::confirmarItemCustomizado(const QString &categoria, const QString &texto)
{
    if (texto.isEmpty())
        return false;
    adicionarItemCustomizado(categoria, texto);
    return true;
}

void CadastroObraController::voltar()
{
    if (services() && services()->navigator && stillShown())
        services()->navigator->pop();
}

// ---- start ----

void CadastroObraController::onStart()
{
    acompanharUsuario();
    carregarPais();
}

void CadastroObraController::acompanharUsuario()
{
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
                m_paisConhecido = true;
                m_isBrasil = paisPermiteEtapasPadrao(perfil->toMap());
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
    m_paisLido = true;
    QPointer<CadastroObraController> self(this);
    std::shared_ptr<const AppServices> s = services();
    const QString uid = uidAtual();
    bool brasil = false;
    bool conhecido = false;
    if (s && s->data && !uid.isEmpty()) {
        // The network first, then the local copy: the form is filled in any case, so that an
        // edit never stays an empty new-project form.
        std::optional<std::optional<QVariantMap>> usuario;
        try {
            auto leitura = withTimeout(*s->clock, lerUsuario(s->data, uid, ReadFrom::Default), LimiteLeituraRedeMs);
            usuario = co_await leitura;
        } catch (const std::exception &e) {
            qCDebug(lcCadastroObra).noquote() << "user document not read:" << errorMessage(e);
        }
        if (!usuario) {
            try {
                auto leitura = withTimeout(*s->clock, lerUsuario(s->data, uid, ReadFrom::Cache), LimiteLeituraCacheMs);
                usuario = co_await leitura;
            } catch (const std::exception &e) {
                qCDebug(lcCadastroObra).noquote() << "user document not in the cache:" << errorMessage(e);
            }
        }
        brasil = usuario && paisPermiteEtapasPadrao(*usuario);
        // No document answered (the network slow, the offline copy still empty): the country
        // is not known yet; the live document may bring it.
        conhecido = usuario && usuario->has_value();
        // The same read gives the country of origin the panels show until the live document
        // speaks.
        if (usuario && self)
            m_paisOrigemBrasil = !*usuario || PerfilUsuario::fromMap(**usuario).paisOrigem() == QLatin1String("Brasil");
    }
    if (!self || !stillShown())
        co_return;
    if (!conhecido && m_paisConhecido) {
        // The live document answered first.
        conhecido = true;
        brasil = m_isBrasil;
    }
    m_paisConhecido = conhecido;
    init(m_argObraId, brasil, m_argDadosObra, m_argDadosProposta);
}

} // namespace vindral

#include "moc_CadastroObraController.cpp"
