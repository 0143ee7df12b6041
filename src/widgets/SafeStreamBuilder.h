#pragma once
// SafeStreamBuilder: reads a value at once and then again every 5 seconds, instead of following
// a live snapshot, and offers the latest answer as a snapshot (waiting, error or value) to the
// view that shows it (the QML face SafeStreamBuilder.qml).
//
// Reads are not serialised: a read slower than the interval overlaps the next one. The answers
// are applied in the order the reads started, never in the order they finish: an answer from a
// read older than the one last applied is dropped, so a slow old read cannot put back a value
// (or an error) that a newer read has already replaced.

#include "core/ClockTimer.h"


#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

namespace vindral {

class Clock;
class ClockTimer;

// One answer of a SafeStreamBuilder as the view reads it, all fields from the same moment.
struct StreamSnapshot
{
    Q_GADGET
    QML_VALUE_TYPE(streamSnapshot)
    Q_PROPERTY(bool waiting MEMBER waiting CONSTANT)
    Q_PROPERTY(bool hasError MEMBER hasError CONSTANT)
    Q_PROPERTY(QString error MEMBER error CONSTANT)
    Q_PROPERTY(bool hasData MEMBER hasData CONSTANT)
    Q_PROPERTY(QVariant value MEMBER value CONSTANT)

public:
    bool waiting = false;
    bool hasError = false;
    QString error;
    bool hasData = false;
    QVariant value;
};

class SafeStreamBuilder : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SafeStream)
    QML_UNCREATABLE("Made in C++ by the owner of the reader")
    // Nothing read yet: the snapshot waits and carries the error text "Carregando...".
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY snapshotChanged)
    Q_PROPERTY(QString error READ error NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY snapshotChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY snapshotChanged)
    // All of the above in one record, so that a view never sees a mix of an old and a new
    // snapshot.
    Q_PROPERTY(vindral::StreamSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    // One read of the value (a document, a query's result); throws when the read fails.
    using Reader = std::function<QCoro::Task<QVariant>()>;

    static constexpr qint64 kRefreshMs = 5000;
    static QString loadingText() { return QStringLiteral("Carregando..."); }

    SafeStreamBuilder(Clock &clock, Reader reader, qint64 intervalMs = kRefreshMs, QObject *parent = nullptr);
    ~SafeStreamBuilder() override;

    // The snapshot: an error while one is stored; waiting until the first answer; else the value.
    bool isWaiting() const { return !m_answered; }
    bool hasError() const { return !m_answered || m_failed; }
    QString error() const;
    bool hasData() const { return m_answered && !m_failed; }
    QVariant value() const { return hasData() ? m_value : QVariant(); }
    StreamSnapshot snapshot() const;
    // The last value read, kept while a later read fails.
    QVariant lastValue() const { return m_value; }

    // Told of each failed read while the builder exists, before its answer is applied (the owner
    // may stop the builder then: the answer is dropped).
    void setFailureHandler(std::function<void(const std::exception &)> handler) { m_onFailure = std::move(handler); }

    bool isRunning() const { return m_running; }
    qint64 interval() const { return m_timer->interval(); }

    // When shown: reads at once, then every interval until stop(). Answers that arrive after
    // stop() are dropped. Starting a running builder does nothing.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void snapshotChanged();
    void runningChanged();

private:
    void read();
    QCoro::Task<> runRead(quint64 sequence);
    void apply(quint64 sequence, bool failed, const QVariant &value, const QString &error);

    Reader m_reader;
    std::function<void(const std::exception &)> m_onFailure;
    ClockTimer *m_timer;
    bool m_running = false;
    quint64 m_started = 0; // sequence number of the last read started
    quint64 m_applied = 0; // sequence number of the read whose answer is shown
    bool m_answered = false;
    bool m_failed = false;
    QVariant m_value;
    QString m_error;
};

} // namespace vindral
