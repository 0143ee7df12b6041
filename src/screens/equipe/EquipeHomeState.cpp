#include "screens/equipe/EquipeHomeState.h"

#include "backend/Backend.h"
#include "l10n/AppLocalizations.h"
#include "services/ColaboradorService.h"
#include "utils/CurrencyHelper.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcEquipeHome, "vindral.team.home")

EquipeHomeState::EquipeHomeState(QObject *parent)
    : ControladorTela(parent)
{
    connect(this, &ControladorTela::catalogoChanged, this, &EquipeHomeState::changed);
}

void EquipeHomeState::setUid(const QString &uid)
{
    if (m_uid == uid)
        return;
    m_uid = uid;
    Q_EMIT uidChanged();
    if (m_contexto)
        seguir();
}

void EquipeHomeState::onStart()
{
    seguir();
}

void EquipeHomeState::seguir()
{
    m_registro.remove();
    delete m_contexto;
    m_contexto = new QObject(this);
    Backend *b = backend();
    if (!b)
        return;
    m_registro = ColaboradorService(*b).streamColaboradores(
        m_contexto, m_uid.isEmpty() ? std::nullopt : std::optional<QString>(m_uid),
        [this](const QList<Colaborador> &lista) {
            m_colaboradores = lista;
            Q_EMIT changed();
        },
        [](const QString &erro) { qCWarning(lcEquipeHome).noquote() << QStringLiteral("Erro ao carregar equipe: ") + erro; });
}

QVariantList EquipeHomeState::colaboradoresParaTela() const
{
    QVariantList lista;
    for (const Colaborador &c : m_colaboradores)
        lista.append(QVariantMap{{QStringLiteral("id"), c.id},
                                 {QStringLiteral("nome"), c.nome},
                                 {QStringLiteral("cargo"), c.cargo},
                                 {QStringLiteral("tipo"), Colaborador::nomeDoTipo(c.tipo)},
                                 {QStringLiteral("ativo"), c.ativo}});
    return lista;
}

QString EquipeHomeState::moeda() const
{
    return CurrencyHelper::getSymbolDeLocale(catalogo().localeName());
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
    if (nome.trimmed().isEmpty() || cargo.trimmed().isEmpty()) {
        mostrarErro(catalogo().teamMemberFieldRequired());
        co_return false;
    }
    bool ok = true;
    QString numero = valor.trimmed();
    numero.replace(QLatin1Char(','), QLatin1Char('.'));
    const double valorPadrao = numero.isEmpty() ? 0.0 : numero.toDouble(&ok);
    if (!ok || valorPadrao < 0) {
        mostrarErro(catalogo().teamMemberFieldRequired());
        co_return false;
    }
    Colaborador c;
    c.nome = nome.trimmed();
    c.cargo = cargo.trimmed();
    c.tipo = static_cast<TipoContrato>(qBound(0, tipo, 3));
    c.valorPadrao = valorPadrao;
    const std::optional<QString> dono = m_uid.isEmpty() ? std::nullopt : std::optional<QString>(m_uid);
    auto operacao = guarded(&EquipeHomeState::setSalvando, [this, c, dono](Guard step) -> QCoro::Task<> {
        Backend *b = backend();
        if (!b)
            throw BackendError(QStringLiteral("unavailable"), QStringLiteral("backend indisponível"));
        auto escrita = step(ColaboradorService(*b).salvarColaborador(c, dono));
        co_await escrita;
        Q_EMIT adicionado();
    });
    co_return co_await operacao;
}

} // namespace vindral

#include "moc_EquipeHomeState.cpp"
