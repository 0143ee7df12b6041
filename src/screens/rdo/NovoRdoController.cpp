/*
 * Drives the form for a new daily report, from the first field to the written record. Setters
 * change plain members and call notificar, which rebuilds the three list models and then emits
 * changed. The team arrives through a live listener started by carregarEquipe, and attendance is
 * kept apart from it, by member id, until the save joins the two. handleSave validates, opens the
 * dialogs and leaves the page; salvarRdo uploads the photos and decides between a synchronised and
 * a pending report; gravar stores the signature, writes the record and schedules what follows. A
 * failed save removes its files, restarts the listener and gives the form back.
 */
#include "screens/rdo/NovoRdoController.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ModuleFiles.h"
#include "core/Timeout.h"
#include "device/Haptics.h"
#include "domain/DataContext.h"
#include "domain/diarios/DiariosRepository.h"
#include "domain/equipe/EquipeRepository.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppContext.h"
#include "services/PictureDecoder.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "shell/MessageBarService.h"
#include "shell/Navigator.h"
#include "shell/PendingReportSync.h"
#include "services/StorageService.h"
#include "services/ErrorMessage.h"
#include "widgets/SignatureStrokes.h"

#include <QFile>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <optional>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovoRdo, "vindral.reports.new")

namespace {

// A picked file the report can hold: a JPEG or a PNG.
bool ehImagem(const QString &arquivo)
{
    return PictureDecoder::isPictureFile(arquivo);
}

} // namespace

NovoRdoController::NovoRdoController(QObject *parent)
    : ScreenState(parent)
    , m_clima(Rdo::ClimaPadrao)
    , m_assinatura(new SignatureStrokes(this))
    , m_equipeModelo(RecordListModel::of<ColaboradorRdo>(this))
    , m_equipeFiltradaModelo(RecordListModel::of<ColaboradorRdo>(this))
    , m_maoObraModelo(RecordListModel::of<CargoQuantidade>(this))
{
    // Several texts are built from the catalogue on each read, such as the dates and weather
    // labels, so a change of catalogue has to reach the screen as an ordinary change.
    connect(this, &ScreenState::catalogueChanged, this, &NovoRdoController::changed);
}

NovoRdoController::~NovoRdoController()
{
    dispose();
}

// Can be called more than once; the destructor calls it again as a last resort. The flag is set
// first, so that from then on notificar and the upload setters emit nothing, and then the listener
// and the countdown are stopped.
void NovoRdoController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    cancelarEquipe();
    if (m_contagem)
        m_contagem->stop();
}

// The date starts as the present moment with its time of day, while a day picked later starts at
// midnight. It is set before the team is loaded, so the first signal already carries a valid date.
void NovoRdoController::onStart()
{
    m_dataSelecionada = agora().toLocalTime();
    notificar();
    carregarEquipe();
}

// The models are brought up to date before the signal, so code reacting to changed reads lists
// that match the other members. A change to the team, the filter, attendance or labour must end
// here, or the models keep their old rows.
void NovoRdoController::notificar()
{
    if (m_disposed)
        return;
    atualizarListas();
    Q_EMIT changed();
}

// Does not reload the team: carregarEquipe reads the id when it starts, so the id must be set
// before onStart for the owner to be taken from that record.
void NovoRdoController::setObraId(const QString &id)
{
    if (m_obraId == id)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
}

void NovoRdoController::setAtividades(const QString &v)
{
    if (m_atividades == v)
        return;
    m_atividades = v;
    notificar();
}

void NovoRdoController::setObservacoes(const QString &v)
{
    if (m_observacoes == v)
        return;
    m_observacoes = v;
    notificar();
}

void NovoRdoController::setResponsavel(const QString &v)
{
    if (m_responsavel == v)
        return;
    m_responsavel = v;
    notificar();
}

void NovoRdoController::setProgressoUpload(double v)
{
    // qFuzzyCompare is a relative comparison and does not work well against 0, so both sides are
    // moved up by 1. Going from 0 to 0.25 compares 1 with 1.25 and counts as a change.
    if (qFuzzyCompare(m_progressoUpload + 1.0, v + 1.0))
        return;
    m_progressoUpload = v;
    if (!m_disposed)
        Q_EMIT progressoUploadChanged();
}

void NovoRdoController::setStatusUpload(const QString &v)
{
    if (m_statusUpload == v)
        return;
    m_statusUpload = v;
    if (!m_disposed)
        Q_EMIT statusUploadChanged();
}

void NovoRdoController::setSalvando(bool v)
{
    m_isSalvando = v;
    notificar();
}

QStringList NovoRdoController::valoresClima()
{
    return Rdo::valoresClima();
}

// ---- the form ------------------------------------------------------------------------------------

QString NovoRdoController::validarFormulario() const
{
    if (m_atividades.isEmpty())
        return catalogue().rdoValidationActivities();
    if (m_tipoAssinatura == Rdo::Digital && m_responsavel.isEmpty())
        return catalogue().rdoValidationResponsible();
    return {};
}

void NovoRdoController::alterarData(const QDateTime &data)
{
    m_dataSelecionada = data;
    notificar();
}

// Picking the day already selected changes nothing, so today's report keeps its time of day.
// Another day is stored as local midnight, and an invalid date is ignored.
void NovoRdoController::escolherDia(const QDate &dia)
{
    if (!dia.isValid() || dia == m_dataSelecionada.date())
        return;
    alterarData(QDateTime(dia, QTime(0, 0), Qt::LocalTime));
}

bool NovoRdoController::dataEhHoje() const
{
    return m_dataSelecionada.date() == dataMaxima();
}

// The latest day offered by the date picker, and also what dataEhHoje takes as today. It follows
// the application's clock when there is one and otherwise the system date, in local time in both
// cases.
QDate NovoRdoController::dataMaxima() const
{
    const Clock *clock = services() ? services()->clock : nullptr;
    return clock ? clock->now().toLocalTime().date() : QDate::currentDate();
}

QString NovoRdoController::dataDia() const
{
    return m_dataSelecionada.toString(QStringLiteral("dd"));
}

// Written in the catalogue's language and then in capitals, so "março 2025" becomes "MARÇO 2025".
QString NovoRdoController::dataMesAno() const
{
    const QLocale local(catalogue().localeName());
    return local.toString(m_dataSelecionada.date(), QStringLiteral("MMMM yyyy")).toUpper();
}

QString NovoRdoController::dataSemana() const
{
    const QLocale local(catalogue().localeName());
    const QString semana = local.toString(m_dataSelecionada.date(), QStringLiteral("dddd"));
    return dataEhHoje() ? catalogue().newRdoRefToday(semana) : semana;
}

// Translates the stored weather value for display only; the Portuguese value stays the key, and
// one that matches no case is shown as it is.
QString NovoRdoController::rotuloClima(const QString &valor) const
{
    const AppLocalizations &l = catalogue();
    QString rotulo = valor;
    if (valor == QLatin1String("Ensolarado"))
        rotulo = l.weatherSunny();
    else if (valor == QLatin1String("Nublado"))
        rotulo = l.weatherCloudy();
    else if (valor == QLatin1String("Chuvoso"))
        rotulo = l.weatherRainy();
    else if (valor == QLatin1String("Pancadas de Chuva"))
        rotulo = l.weatherShowers();
    else if (valor == QStringLiteral("Variável"))
        rotulo = l.weatherVariable();
    // Only the first space becomes a line break, which splits a label into at most two lines:
    // "Pancadas de Chuva" would read "Pancadas" above "de Chuva".
    const qsizetype espaco = rotulo.indexOf(QLatin1Char(' '));
    if (espaco >= 0)
        rotulo[espaco] = QLatin1Char('\n');
    return rotulo;
}

QString NovoRdoController::textoHoras(double horas) const
{
    return catalogue().rdoFormLaborHoursValue(QString::number(horas, 'f', 1));
}

void NovoRdoController::setClima(const QString &valor)
{
    m_clima = valor;
    notificar();
}

// ---- labour and attendance -----------------------------------------------------------------------

void NovoRdoController::cancelarEquipe()
{
    // Ends the listener and deletes the object it was registered with. Both members are reset, so
    // a second call finds nothing left to remove.
    m_equipeSubscription.remove();
    m_equipeSubscription = {};
    delete m_equipeContexto;
    m_equipeContexto = nullptr;
}

// The previous listener is cancelled first, so a reload does not leave two of them filling
// m_equipe. The team belongs to an owner, and that id is resolved before listening.
QCoro::Task<> NovoRdoController::carregarEquipe()
{
    cancelarEquipe();
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            QString dono;
            const std::shared_ptr<const DataContext> dados = services() ? services()->data : nullptr;
            if (dados && !m_obraId.isEmpty()) {
                auto leitura = step(ObrasRepository(dados).read(m_obraId));
                const std::optional<Obra> obra = co_await leitura;
                // The state may have been disposed of while the record was being read; going on
                // would register a listener after dispose had already cancelled it.
                if (m_disposed)
                    co_return;
                if (obra) {
                    const QVariant proprietario = obra->valor(Obra::Chave::uidProprietario);
                    // The owner is taken from uidProprietario when the record has it, else from
                    // usuarioId. If neither this nor the read gives an id, the signed-in user's
                    // own team is used.
                    dono = proprietario.isValid() && !proprietario.isNull()
                               ? proprietario.toString()
                               : obra->valor(Obra::Chave::usuarioId).toString();
                }
            }
            if (dono.isEmpty() && services() && services()->currentUser)
                if (const std::optional<AuthUser> user = services()->currentUser())
                    dono = user->uid;
            m_donoObraId = dono;
            // Sent before the early return below, so the screen learns the owner even when there
            // is no data source to listen to.
            notificar();
            if (dono.isEmpty() || !dados || !dados->available())
                co_return;
            m_equipeContexto = new QObject(this);
            m_equipeSubscription = EquipeRepository(dados).listen(
                dono, m_equipeContexto,
                [this](const QList<Colaborador> &lista) {
                    QList<Colaborador> ativos;
                    for (const Colaborador &c : lista)
                        if (c.ativo)
                            ativos.append(c);
                    std::sort(ativos.begin(), ativos.end(), [](const Colaborador &a, const Colaborador &b) { return a.nome < b.nome; });
                    // Each delivery replaces the whole team with its active members, sorted by
                    // name. Attendance is not trimmed here, so m_presencas can hold an id that is
                    // no longer in the team; gravar leaves such entries out.
                    m_equipe = ativos;
                    notificar();
                },
                [](const QString &erro) {
                    qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro ao carregar equipe: ") + erro;
                });
        } catch (const std::exception &e) {
            qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro equipe: ") + errorMessage(e);
        }
    });
    co_await operacao;
}

QStringList NovoRdoController::getCargosComuns() const
{
    const AppLocalizations &l = catalogue();
    return {l.roleForeman(),  l.roleBricklayer(), l.roleLaborer(), l.roleCarpenter(), l.roleRebarWorker(),
            l.roleElectrician(), l.rolePlumber(), l.rolePainter(), l.rolePlasterer(), l.roleWelder()};
}

// The role must match exactly. If no member has the chosen role any more, the result is empty
// rather than the whole team.
QList<Colaborador> NovoRdoController::equipeFiltrada() const
{
    if (m_filtroCargo == FiltroTodos)
        return m_equipe;
    QList<Colaborador> filtrada;
    for (const Colaborador &c : m_equipe)
        if (c.cargo == m_filtroCargo)
            filtrada.append(c);
    return filtrada;
}

namespace {

// A member's row; `presenca` is the day's attendance (1 or 0.5 days, or hours), none when absent.
ColaboradorRdo colaboradorParaTela(const Colaborador &c, std::optional<double> presenca)
{
    ColaboradorRdo linha;
    linha.colaboradorId = c.id;
    linha.nome = c.nome;
    linha.cargo = c.cargo;
    linha.porHora = c.tipo == TipoContrato::porHora;
    linha.fotoUrl = c.fotoUrl.value_or(QString());
    // A member without a name gets a question mark as initial, since there is no first letter to
    // take.
    linha.inicial = c.nome.isEmpty() ? QStringLiteral("?") : c.nome.left(1).toUpper();
    // The label is rich text, so name and nickname are escaped before being joined: "A&B" must
    // arrive as "A&amp;B" or it could be read as markup. The nickname, when there is one, follows
    // in bold italics and quotation marks.
    linha.rotulo = c.nome.toHtmlEscaped()
                   + (c.apelido && !c.apelido->isEmpty()
                          ? QStringLiteral("&nbsp;&nbsp;<b><i>&quot;%1&quot;</i></b>").arg(c.apelido->toHtmlEscaped())
                          : QString());
    linha.presente = presenca.has_value();
    linha.presenca = presenca.value_or(0.0);
    return linha;
}

} // namespace

// Rebuilds the rows of all three models from the members. The full and the filtered team go
// through the same function, so a member shows the same attendance in both. Rows are keyed by
// member id, or by role for labour.
void NovoRdoController::atualizarListas()
{
    const auto linhas = [this](const QList<Colaborador> &lista) {
        QList<ColaboradorRdo> out;
        for (const Colaborador &c : lista) {
            std::optional<double> presenca;
            for (const auto &[id, valor] : std::as_const(m_presencas))
                if (id == c.id)
                    presenca = valor;
            out.append(colaboradorParaTela(c, presenca));
        }
        return out;
    };
    const auto porColaborador = [](const ColaboradorRdo &linha) { return linha.colaboradorId; };
    m_equipeModelo->apply(linhas(m_equipe), porColaborador);
    m_equipeFiltradaModelo->apply(linhas(equipeFiltrada()), porColaborador);
    // Sorts a copy for display; m_maoObra itself keeps the order in which roles were added, which
    // is also the order written to the report.
    QList<QPair<QString, int>> ordenada = m_maoObra;
    std::sort(ordenada.begin(), ordenada.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<CargoQuantidade> mao;
    for (const auto &[cargo, quantidade] : ordenada)
        mao.append({cargo, quantidade});
    m_maoObraModelo->apply(mao, [](const CargoQuantidade &linha) { return linha.cargo; });
}

// Collects each role once. The entry for all roles is put in front after sorting, since sorting it
// with the others could move it from the first place.
QStringList NovoRdoController::cargosDisponiveis() const
{
    QStringList cargos;
    for (const Colaborador &c : m_equipe)
        if (!cargos.contains(c.cargo))
            cargos.append(c.cargo);
    std::sort(cargos.begin(), cargos.end());
    cargos.prepend(FiltroTodos);
    return cargos;
}

void NovoRdoController::setFiltroCargo(const QString &cargo)
{
    m_filtroCargo = cargo;
    notificar();
}

// Returns 0.0 for a member without an entry, so a caller cannot tell absence from an entry whose
// value is 0.
double NovoRdoController::presencaDe(const QString &colaboradorId) const
{
    for (const auto &[id, valor] : m_presencas)
        if (id == colaboradorId)
            return valor;
    return 0.0;
}

// An existing entry is removed, whatever its value, so half a day or edited hours are lost when a
// member is unmarked. Marking again starts from the default: 8.0 hours for someone paid by the
// hour, 1.0 day for the others.
void NovoRdoController::togglePresenca(const QString &colaboradorId)
{
    for (qsizetype i = 0; i < m_presencas.size(); ++i) {
        if (m_presencas.at(i).first == colaboradorId) {
            m_presencas.removeAt(i);
            notificar();
            return;
        }
    }
    double valor = 1.0;
    for (const Colaborador &c : m_equipe)
        if (c.id == colaboradorId && c.tipo == TipoContrato::porHora)
            valor = 8.0;
    m_presencas.append({colaboradorId, valor});
    notificar();
}

// Switches 1.0 to 0.5, and any other value to 1.0. Someone without an entry stays absent: a half
// day can only be set after togglePresenca has marked the member present.
void NovoRdoController::toggleMeioPeriodo(const QString &colaboradorId)
{
    for (auto &entrada : m_presencas) {
        if (entrada.first == colaboradorId) {
            entrada.second = qFuzzyCompare(entrada.second, 1.0) ? 0.5 : 1.0;
            notificar();
            return;
        }
    }
}

// Unlike the half-day switch, this adds an entry when there is none, so entering hours also marks
// the member present.
void NovoRdoController::setHorasTrabalhadas(const QString &colaboradorId, double horas)
{
    for (auto &entrada : m_presencas) {
        if (entrada.first == colaboradorId) {
            entrada.second = horas;
            notificar();
            return;
        }
    }
    m_presencas.append({colaboradorId, horas});
    notificar();
}

QStringList NovoRdoController::cargosMaoObra() const
{
    QStringList cargos;
    for (const auto &entrada : m_maoObra)
        cargos << entrada.first;
    return cargos;
}

int NovoRdoController::totalMaoObra() const
{
    int total = 0;
    for (const auto &entrada : m_maoObra)
        total += entrada.second;
    return total;
}

// Roles are matched by their exact text, so each text has one entry: adding "Pintor" twice gives
// one entry with 2, while "pintor" would start another.
void NovoRdoController::incrementarMaoObra(const QString &cargo)
{
    for (auto &entrada : m_maoObra) {
        if (entrada.first == cargo) {
            ++entrada.second;
            notificar();
            return;
        }
    }
    m_maoObra.append({cargo, 1});
    notificar();
}

// A role whose count reaches zero is removed, so going from 2 to 1 keeps the entry and from 1 to 0
// drops it. The return after the removal matters, because both the index and the reference are
// stale by then. An unknown role changes nothing.
void NovoRdoController::decrementarMaoObra(const QString &cargo)
{
    for (qsizetype i = 0; i < m_maoObra.size(); ++i) {
        auto &entrada = m_maoObra[i];
        if (entrada.first != cargo)
            continue;
        if (entrada.second <= 0)
            return;
        if (--entrada.second == 0)
            m_maoObra.removeAt(i);
        notificar();
        return;
    }
}

// Surrounding spaces are cut before matching, so " Pintor " counts towards "Pintor". A text of
// spaces only is ignored.
void NovoRdoController::adicionarCargoCustomizado(const QString &texto)
{
    const QString cargo = texto.trimmed();
    if (!cargo.isEmpty())
        incrementarMaoObra(cargo);
}

void NovoRdoController::abrirEquipe()
{
    if (services() && services()->navigator)
        services()->navigator->push(equipeUrl(), {{QStringLiteral("uid"), m_donoObraId}});
}

// ---- photos and signature ------------------------------------------------------------------------

void NovoRdoController::mostrarLimite()
{
    if (stillShown() && services() && services()->messages)
        services()->messages->show(MessageBarService::Orange, catalogue().rdoErrMaxPhotos(MaxFotos));
}

QCoro::Task<> NovoRdoController::executarTirarFoto()
{
    // The limit is checked before the camera opens, so the user does not take a picture that has
    // no place.
    if (m_fotos.size() >= MaxFotos) {
        mostrarLimite();
        co_return;
    }
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(services()->pickImage(true, QualidadeFoto));
            const std::optional<QString> foto = co_await escolha;
            if (!foto)
                co_return;
            if (!ehImagem(*foto)) {
                qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro Camera: arquivo não é uma imagem: ") + *foto;
                mostrarErro(catalogue().rdoErrNotImage());
                co_return;
            }
            m_fotos.append(*foto);
            notificar();
        } catch (const std::exception &e) {
            qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro Camera: ") + errorMessage(e);
        }
    });
    co_await operacao;
}

// Asks for pictures only while there is a free place, then filters the chosen files and fills the
// places in the order they were picked.
QCoro::Task<> NovoRdoController::executarSelecionarGaleria()
{
    const qsizetype vagas = MaxFotos - m_fotos.size();
    if (vagas <= 0) {
        mostrarLimite();
        co_return;
    }
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(services()->pickImages(QualidadeFoto));
            const QStringList escolhidas = co_await escolha;
            if (escolhidas.isEmpty())
                co_return;
            QStringList imagens;
            bool recusou = false;
            for (const QString &f : escolhidas) {
                if (ehImagem(f))
                    imagens.append(f);
                else {
                    recusou = true;
                    qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro Galeria: arquivo não é uma imagem: ") + f;
                }
            }
            // Counted again because the list may have changed while the picker was open. Files
            // that are not pictures were dropped first and take no place. With 2 places left and 5
            // pictures, the first 2 are added and the limit is reported; that message then takes
            // precedence over the one about refused files.
            const qsizetype livres = MaxFotos - m_fotos.size();
            if (imagens.size() > livres) {
                m_fotos.append(imagens.mid(0, livres));
                mostrarLimite();
            } else {
                m_fotos.append(imagens);
                if (recusou)
                    mostrarErro(catalogue().rdoErrNotImage());
            }
            notificar();
        } catch (const std::exception &e) {
            qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro Galeria: ") + errorMessage(e);
        }
    });
    co_await operacao;
}

void NovoRdoController::removerImagem(int index)
{
    if (index < 0 || index >= m_fotos.size())
        return;
    m_fotos.removeAt(index);
    notificar();
}

// The drawing and the chosen file both survive a change of type, so the user can switch back;
// gravar uses only the one that matches the type at the time of saving.
void NovoRdoController::setTipoAssinatura(int tipo)
{
    m_tipoAssinatura = tipo;
    notificar();
}

// Stores the path only. The file is opened in gravar, so it has to remain in place until the save.
void NovoRdoController::setAssinaturaUpload(const QString &arquivo)
{
    m_assinaturaUpload = arquivo;
    notificar();
}

QCoro::Task<> NovoRdoController::executarSelecionarAssinatura()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        try {
            auto escolha = step(services()->pickImage(false, 100));
            const std::optional<QString> arquivo = co_await escolha;
            if (!arquivo)
                co_return;
            if (!ehImagem(*arquivo)) {
                mostrarErro(catalogue().rdoErrNotImage());
                co_return;
            }
            setAssinaturaUpload(*arquivo);
        } catch (const std::exception &e) {
            qCWarning(lcNovoRdo).noquote() << QStringLiteral("Erro assinatura: ") + errorMessage(e);
        }
    });
    co_await operacao;
}

QCoro::Task<> NovoRdoController::executarSeletorData()
{
    if (!services() || !services()->dialogs)
        co_return;
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        auto dialogo = step.shown(services()->dialogs->open(modalDataUrl(), {{QStringLiteral("dataInicial"), m_dataSelecionada.date()},
                                                                             {QStringLiteral("dataMinima"), dataMinima()},
                                                                             {QStringLiteral("dataMaxima"), dataMaxima()},
                                                                             {QStringLiteral("localeName"), catalogue().localeName()}}));
        const QVariant escolha = co_await dialogo;
        // A dialog closed without a choice gives an invalid value, and the date stays as it was.
        if (escolha.isValid())
            escolherDia(escolha.toDate());
    });
    co_await operacao;
}

// ---- the save ------------------------------------------------------------------------------------

QCoro::Task<NovoRdoController::Resultado> NovoRdoController::salvarRdo()
{
    return salvarRdo(Guard(this));
}

// Takes the form through the uploads to the written report and says how it ended. An exception
// means nothing was accepted, and the form is open again. After a successful save m_isSalvando is
// left set, so a further call returns Ignorado instead of writing a second report.
QCoro::Task<NovoRdoController::Resultado> NovoRdoController::salvarRdo(Guard step)
{
    if (m_isSalvando)
        co_return Resultado::Ignorado;
    setSalvando(true);
    const std::shared_ptr<const AppServices> s = services();
    s->messages->showColored(MessageBarService::Success, MessageBarService::StandardGreen,
                             catalogue().rdoUploadStatusSaving());
    const AppLocalizations &l = catalogue();
    try {
        // Stops team updates for the duration of the save, so a delivery cannot alter m_equipe
        // while gravar looks up the members present. The list already loaded stays, and only a
        // failure starts the listener again.
        cancelarEquipe();
        auto checagem = step(checkConnection(*s));
        const bool online = co_await checagem;
        QList<FotoRdo> enviadas;
        QStringList armazenados;
        bool pendente = !online;
        if (online && !m_fotos.isEmpty()) {
            const QString pasta = Rdo::pastaFotos(m_obraId, m_dataSelecionada.date());
            const int n = int(m_fotos.size());
            // A copy, so the indexes of the loop stay valid for as long as the uploads last.
            const QStringList fotos = m_fotos;
            if (s->preparePhotos)
                s->preparePhotos(fotos, TipoUpload::rdo);
            for (int i = 0; i < n; ++i) {
                setStatusUpload(l.rdoUploadStatusSendingPhoto(i + 1, n));
                // Shows the share already finished when a photo starts: with 4 photos the values
                // are 0, 0.25, 0.5 and 0.75.
                setProgressoUpload(double(i) / n);
                try {
                    auto envio = step(withTimeout(*s->clock, s->uploadPhotoOfKind(fotos.at(i), pasta, TipoUpload::rdo), LimiteUploadMs));
                    const std::optional<FotoEnviada> resultado = co_await envio;
                    if (!resultado)
                        throw std::runtime_error("Tempo esgotado (90 s)");
                    const FotoRdo foto = FotoRdo::enviada(*resultado, s->clock->now());
                    enviadas.append(foto);
                    armazenados << foto.urlOriginal() << foto.urlThumb();
                } catch (const std::exception &e) {
                    qCWarning(lcNovoRdo).noquote()
                        << QStringLiteral("⚠️ Falha/Timeout no upload da foto %1: ").arg(i) + errorMessage(e);
                    // One failed or overdue photo turns the whole report into a pending one, and
                    // the remaining uploads are skipped. If the third of five fails, the two
                    // already stored are scheduled for deletion below, and all five are kept as
                    // local copies.
                    pendente = true;
                }
                if (pendente)
                    break;
            }
        }
        if (pendente && !armazenados.isEmpty()) {
            // The pending report keeps every photo as a kept copy; what this save stored goes.
            auto descarte = step(s->agendarDelecao(armazenados));
            co_await descarte;
            // Both lists are emptied because those files are already being deleted: gravar must
            // neither reference them nor ask for their deletion a second time.
            armazenados.clear();
            enviadas.clear();
        }
        setStatusUpload(l.rdoUploadStatusSaving());
        auto gravacao = gravar(step, enviadas, pendente, armazenados);
        co_await gravacao;
        co_return pendente ? Resultado::Pendente : Resultado::Sincronizado;
    } catch (...) {
        // A failure once the state is gone ends the operation quietly; otherwise the form is
        // given back.
        step.check();
        if (!m_disposed) {
            m_isSalvando = false;
            carregarEquipe();
            notificar();
        }
        throw;
    }
}

// Creates the files the report still lacks, then the record, then its follow-up. Copies and
// uploads are noted as they are made, together with the photos salvarRdo already stored, so the
// catch block at the end can remove them all.
QCoro::Task<> NovoRdoController::gravar(Guard step, QList<FotoRdo> fotosEnviadas, bool pendente, QStringList jaEnviadas)
{
    const std::shared_ptr<const AppServices> s = services();
    const AppLocalizations &l = catalogue();
    PendingReportSync *sync = services() ? services()->pendingReports : nullptr;
    QStringList copias;
    QStringList armazenados = jaEnviadas;

    // 1. The signature image: stored now, or kept for the sync.
    std::optional<QString> assinaturaUrl;
    QString assinaturaGuardada;
    QByteArray bytesAssinatura;
    bool desenho = false;
    // The bytes are taken only for the type selected now. A chosen file that cannot be opened is
    // logged and leaves the bytes empty, and the report is then saved without a signature image.
    if (m_tipoAssinatura == Rdo::Upload && !m_assinaturaUpload.isEmpty()) {
        QFile f(m_assinaturaUpload);
        if (f.open(QIODevice::ReadOnly))
            bytesAssinatura = f.readAll();
        else
            qCWarning(lcNovoRdo).noquote() << QStringLiteral("⚠️ Falha upload assinatura: ") + f.errorString();
    } else if (m_tipoAssinatura == Rdo::Desenho && !m_assinatura->isEmpty()) {
        bytesAssinatura = m_assinatura->toPng();
        desenho = true;
    }
    try {
        if (!bytesAssinatura.isEmpty()) {
            if (pendente) {
                if (!sync)
                    throw std::runtime_error("Sincronização indisponível.");
                assinaturaGuardada = sync->guardarBytes(bytesAssinatura, desenho ? QStringLiteral("png") : QStringLiteral("jpg"));
                copias << assinaturaGuardada;
            } else {
                // This inner handler keeps a failed signature upload from failing the save: the
                // report is written without a signature address. In the pending branch, by
                // contrast, a missing sync service ends the save, as nothing could deliver the
                // copy later.
                try {
                    const qint64 ms = s->clock->now().toMSecsSinceEpoch();
                    const QString nome = desenho ? QStringLiteral("ass_draw_%1.png").arg(ms) : QStringLiteral("ass_%1.jpg").arg(ms);
                    auto envio = step(s->uploadBytes(Rdo::pastaAssinaturas(m_obraId) + QLatin1Char('/') + nome, bytesAssinatura,
                                                     desenho ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")));
                    const QString url = co_await envio;
                    assinaturaUrl = url;
                    armazenados << url;
                } catch (const std::exception &e) {
                    qCWarning(lcNovoRdo).noquote() << QStringLiteral("⚠️ Falha upload assinatura: ") + errorMessage(e);
                }
            }
        }

        // 2. The report.
        const QDateTime agora = s->clock->now();
        Rdo rdo;
        rdo.obraId = m_obraId;
        // The id is obtained before the write because the sync entry below must name the same
        // report.
        rdo.id = DiariosRepository(s->data).novoId(m_obraId);
        rdo.data = m_dataSelecionada;
        rdo.clima = m_clima;
        rdo.atividades = m_atividades;
        rdo.observacoes = m_observacoes;
        rdo.tipoAssinatura = m_tipoAssinatura;
        rdo.assinaturaNome = m_responsavel;
        rdo.assinaturaUrl = assinaturaUrl;
        rdo.pendente = pendente;

        // 3. The photo list.
        QStringList guardadas;
        if (pendente) {
            if (!m_fotos.isEmpty() && !sync)
                throw std::runtime_error("Sincronização indisponível.");
            // Two lists are kept for different uses: guardadas holds the photos only, for the sync
            // entry, while copias also holds the signature, for the rollback. Three photos and a
            // signature give three entries in the first and four in the second.
            for (const QString &foto : m_fotos) {
                const QString copia = sync->guardarArquivo(foto);
                copias << copia;
                guardadas << copia;
                rdo.fotos.append(FotoRdo::pendente(copia, agora));
            }
        } else {
            rdo.fotos = fotosEnviadas;
        }

        // 4. Attendance and labour.
        for (const auto &[id, presenca] : m_presencas) {
            const auto it = std::find_if(m_equipe.begin(), m_equipe.end(), [&](const Colaborador &c) { return c.id == id; });
            // Attendance is stored only for members still in the loaded team, since the name, role
            // and pay data are copied from there into the report. An entry without a match is
            // logged and skipped, and the rest are saved.
            if (it == m_equipe.end()) {
                qCWarning(lcNovoRdo).noquote() << QStringLiteral("Aviso: Colaborador não encontrado ao gravar RDO: ") + id;
                continue;
            }
            PresencaRdo p;
            p.colaboradorId = id;
            p.nome = it->nome;
            p.cargo = it->cargo;
            p.valorPadrao = it->valorPadrao;
            p.tipoPagamento = Colaborador::nomeDoTipo(it->tipo);
            p.presenca = presenca;
            rdo.equipePresente.append(p);
        }
        rdo.maoObra = m_maoObra;

        // What follows the write is made first: once the report is written, the save completes
        // also when the screen went meanwhile, and nothing of the screen is read then.
        const QString titulo = l.notificationNewRdoTitle();
        const QString mensagem = l.notificationNewRdoDesc(m_dataSelecionada.toString(QStringLiteral("dd/MM")));
        const QString obraId = m_obraId;
        // The sync stores the kept copies, marks the report synchronised and sends the
        // notification this save skipped, once the device is online.
        PendingReportSync::Entrada entrada;
        entrada.obraId = m_obraId;
        entrada.rdoId = rdo.id;
        entrada.dia = m_dataSelecionada.date();
        entrada.fotos = guardadas;
        entrada.assinatura = assinaturaGuardada;
        entrada.assinaturaTipo = m_tipoAssinatura;
        entrada.assinaturaAnterior = QVariant::fromValue(nullptr);
        entrada.notificar = true;
        entrada.titulo = titulo;
        entrada.mensagem = mensagem;

        // 5. The write, waited for at most 2 seconds; a refusal reaches the screen.
        auto escrita = withTimeout(*s->clock, DiariosRepository(s->data).criar(rdo), LimiteEscritaMs);
        const bool gravou = co_await escrita;
        if (!gravou)
            qCInfo(lcNovoRdo).noquote() << QStringLiteral("⏳ Firestore demorou. Assumindo persistência local.");

        // The two paths exclude each other: a pending report leaves its notification to the sync
        // entry, and a synchronised one requests it at once, so it is not requested twice.
        if (pendente) {
            if (sync)
                sync->agendar(entrada);
        } else if (s->enviarAlerta) {
            // Requested, not awaited: it never fails.
            s->enviarAlerta(obraId, titulo, mensagem, QStringLiteral("rdo"));
        }
    } catch (...) {
        // Whatever the failure was, the files of this save are released and the exception goes on
        // to salvarRdo, which gives the form back.
        if (sync)
            sync->descartar(copias);
        if (!armazenados.isEmpty() && s->agendarDelecao)
            s->agendarDelecao(armazenados);
        throw;
    }
}

// ---- the screen's save ---------------------------------------------------------------------------

QCoro::Task<QVariant> NovoRdoController::abrirDialogoOffline()
{
    const std::shared_ptr<const AppServices> s = services();
    m_segundosOffline = SegundosDialogoOffline;
    Q_EMIT segundosOfflineChanged();
    auto dialogo = s->dialogs->open(modalOfflineUrl(), {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}},
                                    DialogHost::Modal, false);
    // Read right after opening, while the new dialog is still the top one; the countdown needs
    // this id to close it and not another.
    m_dialogoOffline = s->dialogs->topId();
    if (!m_contagem) {
        m_contagem = new ClockTimer(*s->clock, 1000, true, this);
        connect(m_contagem, &ClockTimer::timeout, this, [this] {
            // Zero is shown for one full tick before the dialog closes: starting from 3, the ticks
            // show 2, 1 and 0, and the fourth closes it.
            if (m_segundosOffline < 1) {
                m_contagem->stop();
                fecharDialogoOffline();
                return;
            }
            --m_segundosOffline;
            Q_EMIT segundosOfflineChanged();
        });
    }
    m_contagem->start();
    QVariant resposta;
    // The answer is written through a reference to a local of this coroutine, so the inner task
    // has to be awaited here before returning. When the dialog ends, the id goes back to 0, which
    // means that none is open.
    auto espera = guarded([this, &resposta, dialogo = std::move(dialogo)](Guard step) mutable -> QCoro::Task<> {
        auto fechado = step(std::move(dialogo));
        resposta = co_await fechado;
        m_contagem->stop();
        m_dialogoOffline = 0;
    });
    co_await espera;
    co_return resposta;
}

// Closes with the answer true. Without an open dialog only the countdown is stopped.
void NovoRdoController::fecharDialogoOffline()
{
    if (m_contagem)
        m_contagem->stop();
    if (m_dialogoOffline && services() && services()->dialogs)
        services()->dialogs->close(m_dialogoOffline, true);
}

void NovoRdoController::setSalvamentoEmCurso(bool v)
{
    m_salvamentoEmCurso = v;
}

// The second flag covers what m_isSalvando does not: validation, the connection check before
// salvarRdo starts, and the offline notice. Without it, a second press during the connection check
// could open another progress dialog.
QCoro::Task<> NovoRdoController::handleSave()
{
    if (m_isSalvando || m_salvamentoEmCurso)
        co_return;
    auto operacao = guarded(&NovoRdoController::setSalvamentoEmCurso, [this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        const QString problema = validarFormulario();
        if (!problema.isEmpty()) {
            mostrarErro(problema);
            co_return;
        }
        bool online = false;
        try {
            auto checagem = step.shown(s->checkConnectivity());
            online = co_await checagem;
        } catch (const std::exception &) {
            // A check that fails counts as offline. This result only decides whether the progress
            // dialog opens; salvarRdo checks the connection again and decides there how the report
            // is saved.
            online = false;
        }
        int progresso = 0;
        if (online) {
            auto dialogo = s->dialogs->open(modalProgressoUrl(),
                                            {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(this)}},
                                            DialogHost::Modal, false);
            progresso = s->dialogs->topId();
        }
        // Does nothing when no dialog was opened, as the id is then 0, or when it has already
        // gone. Every way out of the save calls it, so the progress dialog does not stay above the
        // form or the offline notice.
        const auto fecharProgresso = [s, progresso] {
            if (progresso && s->dialogs->isOpen(progresso))
                s->dialogs->close(progresso);
        };
        Resultado resultado = Resultado::Ignorado;
        try {
            auto salvamento = step.shown(salvarRdo(step));
            resultado = co_await salvamento;
        } catch (const std::exception &e) {
            fecharProgresso();
            mostrarErro(catalogue().newRdoErrSave(errorMessage(e)));
            co_return;
        } catch (...) {
            fecharProgresso();
            throw;
        }
        fecharProgresso();
        if (resultado == Resultado::Ignorado)
            co_return;
        if (resultado == Resultado::Pendente) {
            auto dialogo = step.shown(abrirDialogoOffline());
            co_await dialogo;
        }
        // The text is fetched while the page is still there, because the message is shown after
        // the page has been popped.
        const QString sucesso = catalogue().newRdoSnackSuccess();
        step.keepBusy();
        // Returns true to the page below, and only when this page is on top, so that another page
        // is not closed by mistake. A pending report gets no success message, as the offline
        // notice has already told the user.
        if (s->navigator->topId() == pageId())
            s->navigator->pop(true);
        if (resultado == Resultado::Sincronizado)
            s->messages->show(MessageBarService::Success, sucesso);
    });
    co_await operacao;
}

QUrl NovoRdoController::modalProgressoUrl()
{
    return moduleUrl(u"screens/rdo/ModalUploadProgresso.qml");
}

QUrl NovoRdoController::modalOfflineUrl()
{
    return moduleUrl(u"screens/rdo/ModalOfflineSucesso.qml");
}

QUrl NovoRdoController::modalDataUrl()
{
    return moduleUrl(u"widgets/ModalSeletorData.qml");
}

QUrl NovoRdoController::equipeUrl()
{
    return moduleUrl(u"screens/equipe/EquipeHomeScreen.qml");
}

} // namespace vindral

#include "moc_NovoRdoController.cpp"
