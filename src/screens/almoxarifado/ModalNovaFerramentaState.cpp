#include "screens/almoxarifado/ModalNovaFerramentaState.h"

#include "backend/BackendError.h"
#include "backend/docdb/FieldValue.h"
#include "l10n/AppLocalizations.h"
#include "models/Ferramenta.h"
#include "models/TextoDe.h"
#include "services/AppServices.h"
#include "services/StorageService.h"
#include "services/TextoDoErro.h"

#include <QLoggingCategory>
#include <QPointer>

namespace vindral {

Q_LOGGING_CATEGORY(lcNovaFerramenta, "vindral.toolstore.form")

ModalNovaFerramentaState::ModalNovaFerramentaState(QObject *parent)
    : ControladorTela(parent)
{
}

void ModalNovaFerramentaState::aoTrocarApp()
{
    // A new tool is stored with the available text of its creator's language.
    if (m_dados.isEmpty())
        m_status = catalogo().toolStatusAvailable();
}

void ModalNovaFerramentaState::setFerramentaId(const QString &id)
{
    m_id = id;
    Q_EMIT camposChanged();
}

void ModalNovaFerramentaState::setDados(const QVariantMap &dados)
{
    m_dados = dados;
    if (!dados.isEmpty()) {
        using K = Ferramenta::Chave;
        m_nome = textoDe(dados.value(K::nome));
        m_descricao = textoDe(dados.value(K::descricao));
        m_status = dados.value(K::status).isNull() ? Ferramenta::DisponivelPt : dados.value(K::status).toString();
        m_local = dados.value(K::localAtual).isNull() ? Ferramenta::Central : dados.value(K::localAtual).toString();
        m_fotoUrl = textoDe(dados.value(K::fotoUrl));
        m_tipo = dados.value(K::tipoControle).isNull() ? Ferramenta::Rigoroso : dados.value(K::tipoControle).toString();
        m_quantidadeTexto = dados.value(K::quantidadeTotal).isNull() ? QStringLiteral("1")
                                                                     : QString::number(dados.value(K::quantidadeTotal).toLongLong());
    }
    Q_EMIT camposChanged();
}

void ModalNovaFerramentaState::escolherTipo(const QString &tipo)
{
    m_tipo = tipo;
    if (tipo == Ferramenta::Rigoroso)
        m_quantidadeTexto = QStringLiteral("1");
    Q_EMIT camposChanged();
}

QCoro::Task<> ModalNovaFerramentaState::executarEscolhaFoto()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || !s->pickImage)
        co_return;
    QPointer<ModalNovaFerramentaState> self(this);
    try {
        auto escolha = s->pickImage(false, 95);
        const std::optional<QString> arquivo = co_await escolha;
        if (self && arquivo) {
            m_fotoLocal = *arquivo;
            Q_EMIT camposChanged();
        }
    } catch (const std::exception &e) {
        qCWarning(lcNovaFerramenta).noquote() << "Erro ao abrir image picker: " << textoDoErro(e);
    }
}

qint64 ModalNovaFerramentaState::quantidade() const
{
    if (m_tipo == Ferramenta::Rigoroso)
        return 1;
    bool ok = false;
    const qint64 n = m_quantidadeTexto.trimmed().toLongLong(&ok);
    return ok ? n : 1;
}

QVariantMap ModalNovaFerramentaState::mapaParaSalvar(const QString &foto) const
{
    using K = Ferramenta::Chave;
    QVariantMap mapa{
        {K::nome, m_nome.trimmed()},
        {K::descricao, m_descricao.trimmed()},
        {K::tipoControle, m_tipo},
        {K::quantidadeTotal, quantidade()},
        {K::atualizadoEm, docdb::FieldValue::serverTimestamp()},
    };
    if (!foto.isEmpty())
        mapa.insert(K::fotoUrl, foto);
    if (!edicao()) {
        mapa.insert(K::status, m_status);
        mapa.insert(K::localAtual, m_local);
        mapa.insert(K::criadoEm, docdb::FieldValue::serverTimestamp());
        mapa.insert(K::obraId, QVariant::fromValue(nullptr));
        if (m_tipo == Ferramenta::Livre)
            mapa.insert(K::alocacoes, QVariantMap());
    } else {
        // The movements own the state and the place: written only where the tool had none.
        if (m_dados.value(K::status).isNull())
            mapa.insert(K::status, m_status);
        if (m_dados.value(K::localAtual).isNull())
            mapa.insert(K::localAtual, m_local);
    }
    return mapa;
}

void ModalNovaFerramentaState::setSalvando(bool v)
{
    m_salvando = v;
    Q_EMIT camposChanged();
}

QCoro::Task<bool> ModalNovaFerramentaState::executarSalvar()
{
    const std::shared_ptr<const AppServices> s = services();
    if (!s || m_salvando || m_nome.isEmpty())
        co_return false;
    bool gravado = false;
    auto operacao = guarded(&ModalNovaFerramentaState::setSalvando, [&, this](Guard step) -> QCoro::Task<> {
        const std::optional<AuthUser> user = s->currentUser ? s->currentUser() : std::nullopt;
        if (!user)
            throw BackendError(QStringLiteral("unauthenticated"), QStringLiteral("Usuário não logado"));
        QString foto = m_fotoUrl;
        if (!m_fotoLocal.isEmpty()) {
            // A failed upload saves the tool without the new photo.
            try {
                auto envio = step(s->uploadFotoTipo(m_fotoLocal, QStringLiteral("almoxarifado/") + user->uid, TipoUpload::perfil));
                foto = (co_await envio).value(QStringLiteral("url_original")).toString();
            } catch (const OperationEnded &) {
                throw;
            } catch (const std::exception &e) {
                qCWarning(lcNovaFerramenta).noquote() << "Erro no upload da foto da ferramenta: " << textoDoErro(e);
            }
        }
        const QVariantMap mapa = mapaParaSalvar(foto);
        if (edicao()) {
            auto escrita = step(s->updateDocument(Ferramenta::colecao(user->uid) + QLatin1Char('/') + m_id, mapa));
            co_await escrita;
        } else {
            auto escrita = step(s->addDocument(Ferramenta::colecao(user->uid), mapa));
            co_await escrita;
        }
        gravado = true;
    });
    co_await operacao;
    if (gravado) {
        mostrarSucesso(catalogo().saveSuccess());
        Q_EMIT fechar();
    }
    co_return gravado;
}

} // namespace vindral

#include "moc_ModalNovaFerramentaState.cpp"
