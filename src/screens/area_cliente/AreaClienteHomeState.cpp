/*
 * Prepares the client's home of one project and decides where its menu choices lead. Setting the
 * project id makes the controller; onStart then takes the user's e-mail and reads the project
 * once. The result goes through aplicarObra, which keeps the project and works out the grace
 * notice by finding that e-mail among the members. The id must therefore be set before the start,
 * since without it no read is made. Menu choices either change the page within the home or push a
 * screen on the navigator.
 */
#include "screens/area_cliente/AreaClienteHomeState.h"

#include "backend/CarenciaMembro.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"
#include "screens/area_cliente/ClienteController.h"
#include "services/ErrorMessage.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcAreaCliente, "vindral.client.home")

AreaClienteHomeState::AreaClienteHomeState(QObject *parent)
    : ScreenState(parent)
{
}

// The controller needs no delete here: it is a child of this object and goes with it.
AreaClienteHomeState::~AreaClienteHomeState() = default;

void AreaClienteHomeState::setObraId(const QString &id)
{
    // Setting the same id again must not get past this point, or the controller would be thrown
    // away and made anew with whatever it holds.
    if (m_obraId == id)
        return;
    m_obraId = id;
    delete m_controller;
    m_controller = new ClienteController(id, this);
    // The controller property uses this signal too, so it is sent only when the new controller is
    // in place.
    Q_EMIT obraIdChanged();
}

void AreaClienteHomeState::setNomeObra(const QString &nome)
{
    if (m_nomeObra == nome)
        return;
    m_nomeObra = nome;
    Q_EMIT nomeObraChanged();
}

void AreaClienteHomeState::setAba(int aba)
{
    // The range test relies on the enum being without gaps, with Feed (0) first and Cronograma (3)
    // last: -1 and 4 are ignored. A page added after Cronograma needs this limit moved.
    if (aba < Feed || aba > Cronograma || aba == m_aba)
        return;
    m_aba = aba;
    Q_EMIT abaChanged();
}

// No value and 0 mean different things here: avisoCarencia asks only whether there is a value, so
// 0 still shows the notice and no value hides it.
std::optional<int> AreaClienteHomeState::diasDeCarencia(const Obra &obra, const QString &email, const QDateTime &agora)
{
    const QVariant membros = obra.valor(Obra::Chave::membros);
    if (!membros.isValid() || membros.isNull())
        return std::nullopt;
    const QString cliente = email.trimmed().toLower();
    // A `membros` that is not a list converts to an empty one, so the loop is skipped and no
    // notice is due.
    for (const QVariant &m : membros.toList()) {
        if (m.metaType().id() != QMetaType::QVariantMap)
            continue;
        const docdb::Fields entrada = docdb::Fields::fromValue(m);
        if (entrada.value(QStringLiteral("email")).toString().trimmed().toLower() != cliente)
            continue;
        // Returns instead of looking further, so a later entry with the same e-mail cannot bring
        // up a notice.
        if (!carencia::emCarencia(entrada))
            return std::nullopt;
        // Without a stored start the notice shows no days left.
        if (entrada.value(QStringLiteral("data_inicio_carencia")).metaType().id() != QMetaType::QDateTime)
            return 0;
        return carencia::diasRestantes(entrada, agora);
    }
    return std::nullopt;
}

void AreaClienteHomeState::onStart()
{
    const std::shared_ptr<const AppServices> s = services();
    const std::optional<AuthUser> user = s && s->currentUser ? s->currentUser() : std::nullopt;
    // Has to be set before the read starts, because aplicarObra compares it with the members'
    // e-mails.
    m_email = user ? user->email : QString();
    carregarDadosObra();
}

void AreaClienteHomeState::aplicarObra(const std::optional<Obra> &obra)
{
    m_obra = obra.value_or(Obra());
    const QDateTime agora = ScreenState::agora();
    // Worked out before the signal, which announces the project, the notice and its days together.
    // An absent project is replaced by an empty one.
    m_diasCarencia = diasDeCarencia(m_obra, m_email, agora);
    Q_EMIT obraChanged();
}

QCoro::Task<> AreaClienteHomeState::carregarDadosObra()
{
    auto operacao = guarded([this](Guard step) -> QCoro::Task<> {
        const std::shared_ptr<const AppServices> s = services();
        if (!s || !s->data || m_obraId.isEmpty())
            co_return;
        // A failed read is only logged: the home goes on with an empty project.
        std::optional<Obra> obra;
        try {
            auto leitura = step.shown(ObrasRepository(s->data).read(m_obraId));
            obra = co_await leitura;
        } catch (const std::exception &e) {
            // Comes first so that an operation that has ended is not logged as a failed read.
            step.check();
            qCWarning(lcAreaCliente).noquote() << "Erro ao carregar obra: " + errorMessage(e);
            co_return;
        }
        // A project that was not found leaves the present one untouched and sends no signal.
        if (obra)
            aplicarObra(obra);
    });
    co_await operacao;
}

// The two page choices go through setAba, so choosing the page already shown changes nothing. The
// names are compared exactly, capitals included.
void AreaClienteHomeState::onSidebarNavigate(const QString &nome)
{
    if (nome == QLatin1String("galeria"))
        abrirGaleria();
    else if (nome == QLatin1String("ocorrencias"))
        abrirOcorrencias();
    else if (nome == QLatin1String("rdos"))
        setAba(Rdos);
    else if (nome == QLatin1String("financeiro"))
        setAba(Financeiro);
    else if (nome == QLatin1String("suporte") && services() && services()->navigator)
        services()->navigator->push(moduleUrl(u"screens/area_cliente/suporte/ClienteSuporteScreen.qml"));
}

void AreaClienteHomeState::abrirGaleria()
{
    // Without a project id there is no gallery to open, so the choice does nothing.
    if (services() && services()->navigator && !m_obraId.isEmpty())
        services()->navigator->push(moduleUrl(u"screens/area_cliente/tabs/galeria/GaleriaMasterScreen.qml"),
                                    {{QStringLiteral("obraId"), m_obraId}});
}

void AreaClienteHomeState::abrirOcorrencias()
{
    // Only the project id is required; the name is passed as it is, even when empty. The keys are
    // the names under which the opened screen gets its values, so they must change together with
    // it.
    if (services() && services()->navigator && !m_obraId.isEmpty())
        services()->navigator->push(moduleUrl(u"screens/ocorrencias/OcorrenciasMasterScreen.qml"),
                                    {{QStringLiteral("isCliente"), true},
                                     {QStringLiteral("obraId"), m_obraId},
                                     {QStringLiteral("obraNome"), m_nomeObra},
                                     {QStringLiteral("embedded"), false}});
}

} // namespace vindral

#include "moc_AreaClienteHomeState.cpp"
