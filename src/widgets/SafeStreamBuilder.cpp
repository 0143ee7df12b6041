#include "widgets/SafeStreamBuilder.h"

#include "core/ClockTimer.h"
#include "core/ObjectGuard.h"


#include <exception>

namespace vindral {

SafeStreamBuilder::SafeStreamBuilder(Clock &clock, Reader reader, qint64 intervalMs, QObject *parent)
    : QObject(parent)
    , m_reader(std::move(reader))
    , m_timer(new ClockTimer(clock, intervalMs, true, this))
{
    connect(m_timer, &ClockTimer::timeout, this, &SafeStreamBuilder::read);
}

SafeStreamBuilder::~SafeStreamBuilder() = default;

QString SafeStreamBuilder::error() const
{
    if (!m_answered)
        return loadingText();
    return m_failed ? m_error : QString();
}

StreamSnapshot SafeStreamBuilder::snapshot() const
{
    return {isWaiting(), hasError(), error(), hasData(), value()};
}

void SafeStreamBuilder::start()
{
    if (m_running)
        return;
    m_running = true;
    m_timer->start();
    Q_EMIT runningChanged();
    read();
}

void SafeStreamBuilder::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer->stop();
    Q_EMIT runningChanged();
}

void SafeStreamBuilder::read()
{
    if (m_reader)
        runRead(++m_started);
}

QCoro::Task<> SafeStreamBuilder::runRead(quint64 sequence)
{
    // The read runs on a copy of the reader: whatever the reader captured stays alive in this
    // frame even when the builder is destroyed while the read is pending. Once it is gone, the
    // answer is dropped and no one is told of a failure.
    auto leitura = guardedBy(this, [this, reader = m_reader, sequence](ObjectGuard<SafeStreamBuilder> step) -> QCoro::Task<> {
        QVariant value;
        QString error;
        bool failed = false;
        try {
            value = co_await step(reader());
        } catch (const OperationEnded &) {
            throw;
        } catch (const std::exception &e) {
            failed = true;
            error = QString::fromUtf8(e.what());
            if (m_onFailure)
                m_onFailure(e);
        } catch (...) {
            failed = true;
            error = QStringLiteral("Erro desconhecido");
        }
        step.check();
        apply(sequence, failed, value, error);
    });
    co_await leitura;
}

void SafeStreamBuilder::apply(quint64 sequence, bool failed, const QVariant &value, const QString &error)
{
    // No longer shown, or overtaken by the answer of a newer read.
    if (!m_running || sequence <= m_applied)
        return;
    m_applied = sequence;
    const bool changed = !m_answered || failed != m_failed || (failed ? error != m_error : value != m_value);
    m_answered = true;
    m_failed = failed;
    if (failed) {
        m_error = error;
    } else {
        m_value = value;
        m_error.clear();
    }
    if (changed)
        Q_EMIT snapshotChanged();
}

} // namespace vindral

#include "moc_SafeStreamBuilder.cpp"
