/*
 * Follows an owner's collaborators live as plain rows and adds new ones from a short form. seguir
 * opens the subscription on start and again when the uid changes, falling back to the signed-in
 * user when none is given. executarAdicao checks the typed values, writes the member and signals
 * adicionado; the row itself comes back through the subscription.
 */
#include "screens/equipe/EquipeHomeState.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/equipe/EquipeRepository.h"
#include "l10n/AppLocalizations.h"
#include "shell/AppServices.h"
#include "utils/CurrencyHelper.h"
#include "widgets/DocumentListModel.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcEquipeHome, "vindral.team.home")

EquipeHomeState::EquipeHomeState(QObject *parent)
    : ScreenState(parent)
    , m_modelo(new DocumentListModel(this))
{
    // The rows hold no translated text, so passing the signal on is enough for the currency symbol
    // to be read again.
    connect(this, &ScreenState::catalogueChanged, this, &EquipeHomeState::changed);
}

void EquipeHomeState::setUid(const QString &uid)
{
    if (m_uid == uid)
        return;
    m_uid = uid;
    Q_EMIT uidChanged();
    // The context object exists once seguir has run, so it doubles as the mark that the screen has
    // started. It is created even when no owner was known, which lets a uid set later open the
    // subscription.
    if (m_contexto)
        seguir();
}

void EquipeHomeState::onStart()
{
    seguir();
}

void EquipeHomeState::seguir()
{
    // The old subscription ends before its context object is deleted and a new one made.
    m_registro.remove();
    delete m_contexto;
    m_contexto = new QObject(this);
    const QString uid = dono();
    if (!services() || !services()->data || !services()->data->available() || uid.isEmpty())
        return;
    m_registro = EquipeRepository(services()->data).listen(
        uid, m_contexto,
        [this](const QList<Colaborador> &lista) {
            m_colaboradores = lista;
            QList<DocumentListModel::Documento> linhas;
            linhas.reserve(lista.size());
            // The pay basis goes into the row by name, not by number.
            for (const Colaborador &c : lista)
                linhas.append({c.id,
                               {{QStringLiteral("id"), c.id},
                                {QStringLiteral("nome"), c.nome},
                                {QStringLiteral("cargo"), c.cargo},
                                {QStringLiteral("tipo"), Colaborador::nomeDoTipo(c.tipo)},
                                {QStringLiteral("ativo"), c.ativo}}});
            m_modelo->aplicar(linhas);
            Q_EMIT changed();
        },
        [](const QString &erro) { qCWarning(lcEquipeHome).noquote() << QStringLiteral("Erro ao carregar equipe: ") + erro; });
}

QString EquipeHomeState::dono() const
{
    if (!m_uid.isEmpty())
        return m_uid;
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->uid : QString();
}

QString EquipeHomeState::moeda() const
{
    // Worked out on each read, so it follows the current locale without being stored.
    return CurrencyHelper::getSymbolDeLocale(catalogue().localeName());
}

void EquipeHomeState::setSalvando(bool v)
{
    m_salvando = v;
    Q_EMIT changed();
}

QCoro::Task<bool> EquipeHomeState::executarAdicao(QString nome, QString cargo, int tipo, QString valor)
{
    // One addition at a time: a second press while the first writes would add the member twice.
    if (m_salvando)
        co_return false;
    // Checked on the trimmed text, so a name of spaces alone is refused.
    if (nome.trimmed().isEmpty() || cargo.trimmed().isEmpty()) {
        mostrarErro(catalogue().teamMemberFieldRequired());
        co_return false;
    }
    bool ok = true;
    QString numero = valor.trimmed();
    // A comma is read as the decimal point: "12,50" becomes 12.5. Thousands separators are not
    // supported: "1.234,50" becomes "1.234.50", fails to convert and is refused.
    numero.replace(QLatin1Char(','), QLatin1Char('.'));
    const double valorPadrao = numero.isEmpty() ? 0.0 : numero.toDouble(&ok);
    if (!ok || valorPadrao < 0) {
        mostrarErro(catalogue().teamMemberFieldRequired());
        co_return false;
    }
    Colaborador c;
    c.nome = nome.trimmed();
    c.cargo = cargo.trimmed();
    // Clamped before the cast, so an index outside the four choices still gives one of them: -1
    // becomes 0 and 7 becomes 3.
    c.tipo = static_cast<TipoContrato>(qBound(0, tipo, 3));
    c.valorPadrao = valorPadrao;
    auto operacao = guarded(&EquipeHomeState::setSalvando, [this, c](Guard step) -> QCoro::Task<> {
        // Thrown inside the guarded body, so these two cases take the same path as a failed write.
        if (!services() || !services()->data || !services()->data->available())
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
        const QString uid = dono();
        if (uid.isEmpty())
            throw std::runtime_error("Usuário não logado");
        auto escrita = step(EquipeRepository(services()->data).save(uid, c, QDateTime::currentDateTime()));
        co_await escrita;
        // Emitted after the write has completed; a failure leaves the coroutine earlier, so the
        // form is not told of a member that was not stored.
        Q_EMIT adicionado();
    });
    co_return co_await operacao;
}

} // namespace vindral

#include "moc_EquipeHomeState.cpp"
