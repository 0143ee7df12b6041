/*
 * Lists the active projects into one model and keeps the chosen id and name, an empty id meaning
 * that the choice is showing. Both onStart() and trocarObra() go through listar(), which empties
 * the model before it reads and fills it again afterwards.
 */
#include "screens/lembretes/LembretesMasterState.h"

#include "shell/AppServices.h"
#include "shell/Navigator.h"


namespace vindral {

LembretesMasterState::LembretesMasterState(QObject *parent)
    : ScreenState(parent)
    , m_obras(new ObrasAtivasModel(this))
{
}

void LembretesMasterState::onStart()
{
    listar();
}

QCoro::Task<> LembretesMasterState::listar()
{
    ++m_listagens;
    m_listando = true;
    m_erro = false;
    m_obras->apply({});
    Q_EMIT listagemChanged();
    QList<ObraAtiva> obras;
    auto listagem = guarded([this, &obras](Guard step) -> QCoro::Task<> {
        try {
            auto leitura = step(lerObrasAtivas(services(), m_listagem));
            obras = co_await leitura;
        } catch (const std::exception &) {
            // A failed read leaves the local list empty, so the screen ends with no rows, the
            // error flag set and the loading flag cleared below.
            m_erro = true;
        }
    });
    // Not done: the screen went meanwhile.
    if (!co_await listagem)
        co_return;
    m_obras->apply(obras);
    m_listando = false;
    Q_EMIT listagemChanged();
}

void LembretesMasterState::escolher(const QString &id, const QString &nome)
{
    if (id.isEmpty())
        return;
    m_obraId = id;
    m_obraNome = nome;
    Q_EMIT selecaoChanged();
}

void LembretesMasterState::trocarObra()
{
    m_obraId.clear();
    m_obraNome.clear();
    Q_EMIT selecaoChanged();
    listar();
}

void LembretesMasterState::voltar()
{
    if (services() && services()->navigator)
        services()->navigator->pop();
}

} // namespace vindral

#include "moc_LembretesMasterState.cpp"
