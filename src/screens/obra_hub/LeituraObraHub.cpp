/*
 * Holds the hub's project: the one it was opened with, overlaid with the latest successful
 * re-read. setAbertura gives the base, iniciar makes it current, and lerPeriodicamente starts the
 * repeated read, whose snapshots go through aplicarLeitura to montar, which tells the listeners. A
 * refused read stops the repetition and signals the lost access.
 */
#include "screens/obra_hub/LeituraObraHub.h"

#include "backend/BackendError.h"
#include "domain/DataContext.h"
#include "domain/obras/ObrasRepository.h"
#include "shell/AppServices.h"
#include "widgets/SafeStreamBuilder.h"

namespace vindral {

namespace {

// The project, read for the re-read; its values are copied into the coroutine, which may outlive
// the reader that started it.
QCoro::Task<QVariant> lerObra(std::shared_ptr<const DataContext> data, QString obraId)
{
    const ObrasRepository obras(std::move(data));
    auto leitura = obras.read(obraId);
    const std::optional<Obra> doc = co_await leitura;
    co_return doc ? QVariant::fromValue(*doc) : QVariant();
}

} // namespace

LeituraObraHub::LeituraObraHub(QObject *parent)
    : QObject(parent)
{
}

void LeituraObraHub::setAbertura(const Obra &obra)
{
    m_abertura = obra;
    // Once started, a new opening project is only kept as the base; it shows with the next montar.
    if (!m_iniciada) {
        m_obra = obra;
        Q_EMIT obraChanged();
    }
}

void LeituraObraHub::iniciar()
{
    m_iniciada = true;
    m_obra = m_abertura;
}

void LeituraObraHub::lerPeriodicamente(const std::shared_ptr<const AppServices> &s, const QString &obraId)
{
    if (!s || !s->clock || !s->data)
        return;
    m_leitura = new SafeStreamBuilder(
        *s->clock, [data = s->data, obraId]() { return lerObra(data, obraId); }, SafeStreamBuilder::kRefreshMs, this);
    m_leitura->setFailureHandler([this](const std::exception &e) { verificarAcesso(e); });
    connect(m_leitura, &SafeStreamBuilder::snapshotChanged, this, &LeituraObraHub::aplicarLeitura);
    m_leitura->start();
}

void LeituraObraHub::parar()
{
    if (m_leitura)
        m_leitura->stop();
}

void LeituraObraHub::verificarAcesso(const std::exception &erro)
{
    const auto *b = dynamic_cast<const BackendError *>(&erro);
    // Other failures are ignored here. m_perdido lets the loss be signalled once, even if several
    // reads are refused.
    if (!b || b->code() != QLatin1String("permission-denied") || m_perdido)
        return;
    m_perdido = true;
    parar();
    Q_EMIT acessoPerdido();
}

void LeituraObraHub::aplicarLeitura()
{
    if (!m_leitura)
        return;
    const QVariant valor = m_leitura->value();
    // A project that was not found arrives as an empty variant and fails the type test, so the hub
    // falls back to the opening project.
    if (m_leitura->hasData() && valor.metaType() == QMetaType::fromType<Obra>())
        m_ultimaLeitura = valor.value<Obra>();
    else
        m_ultimaLeitura.reset();
    montar();
}

void LeituraObraHub::anotarGravacao(const QString &chave, const QVariant &valor)
{
    // Without a last read there is nothing to update. No signal is sent from here; the value shows
    // with the next montar.
    if (m_ultimaLeitura)
        m_ultimaLeitura = m_ultimaLeitura->comValor(chave, valor);
}

void LeituraObraHub::montar()
{
    m_obra = m_ultimaLeitura ? m_abertura.sobrepostaPor(*m_ultimaLeitura) : m_abertura;
    Q_EMIT obraChanged();
}

} // namespace vindral

#include "moc_LeituraObraHub.cpp"
