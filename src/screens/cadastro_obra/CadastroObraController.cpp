#include "screens/cadastro_obra/CadastroObraController.h"

#include "backend/Backend.h"
#include "backend/docdb/FieldValue.h"
#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "services/AppServices.h"
#include "services/Navigator.h"

#include <QLoggingCategory>

namespace vindral {

Q_LOGGING_CATEGORY(lcCadastroObra, "vindral.projects.registration")

CadastroObraController::CadastroObraController(QObject *parent)
    : ControladorTela(parent)
{
}

void CadastroObraController::setNome(const QString &v)
{
    if (v == m_nome)
        return;
    m_nome = v;
    Q_EMIT formularioChanged();
}

void CadastroObraController::setCliente(const QString &v)
{
    if (v == m_cliente)
        return;
    m_cliente = v;
    Q_EMIT formularioChanged();
}

void CadastroObraController::setLoading(bool value)
{
    if (value == m_loading)
        return;
    m_loading = value;
    Q_EMIT isLoadingChanged();
}

std::optional<QString> CadastroObraController::validar() const
{
    if (m_nome.trimmed().isEmpty())
        return catalogo().errProjectNameRequired();
    if (m_cliente.trimmed().isEmpty())
        return catalogo().errProjectClientRequired();
    if (!backend() || !backend()->auth().currentUser())
        return catalogo().errProjectUserNotAuthenticated();
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> CadastroObraController::executarSalvar()
{
    if (m_loading)
        co_return std::nullopt;
    if (const std::optional<QString> erro = validar()) {
        mostrarErro(*erro);
        co_return std::nullopt;
    }
    std::optional<QString> criada;
    const QString uid = backend()->auth().currentUser()->uid;
    Obra::DadosBasicos dados;
    dados.nome = m_nome;
    dados.cliente = m_cliente;
    dados.dataInicio = services()->clock->now().toLocalTime().date();
    const QVariantMap documento = Obra::documentoNovo(uid, dados, {}, Obra::OrcamentoLivre);
    // The hub opens with the map as written, its server times as the moment of saving.
    QVariantMap escrito = documento;
    for (auto it = escrito.begin(); it != escrito.end(); ++it)
        if (docdb::FieldValue::from(it.value()))
            it.value() = services()->clock->now();
    auto operacao = guarded(
        &CadastroObraController::setLoading,
        [this, documento, escrito, &criada](Guard step) -> QCoro::Task<> {
            const docdb::DocumentReference ref = backend()->db().collection(Obra::Colecao).doc();
            auto escrita = step(ref.set(documento));
            co_await escrita;
            criada = ref.id();
            mostrarSucesso(catalogo().createProjectSuccess());
            if (aindaMostrada()) {
                step.keepBusy();
                services()->navigator->replace(moduleUrl(u"screens/obra_hub/ObraHubTela.qml"),
                                               {{QStringLiteral("obraId"), ref.id()}, {QStringLiteral("dadosObra"), escrito}});
            }
        },
        [this](const std::exception &e) {
            qCWarning(lcCadastroObra).noquote() << QStringLiteral("Erro fatal ao salvar: ") + QString::fromUtf8(e.what());
            return catalogo().errProjectSaveNetwork();
        });
    co_await operacao;
    co_return criada;
}

} // namespace vindral

#include "moc_CadastroObraController.cpp"
