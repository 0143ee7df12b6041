#pragma once
// Which of the team server's one-runner jobs (mail delivery, the deferred-deletion sweep, each
// stored archive order's runner) this process runs now. Several server instances over one database take turns: each job runs in one
// instance at a time, and another takes it over once that one ends or loses its database. A
// server without such turns (on its own data folder, or the embedded backend) runs every job.

#include <QObject>
#include <QString>

namespace vindral {

class JobTurns : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The jobs by name (also the names the turns are taken under).
    static QString mail() { return QStringLiteral("mail"); }
    static QString sweep() { return QStringLiteral("sweep"); }

    // This process would run `job`: changed() says when its turn comes (and when it goes).
    virtual void want(const QString &job) = 0;
    // Whether this process runs `job` now.
    virtual bool holds(const QString &job) const = 0;
    // This process no longer wants `job`: it stops trying for it, and lets the turn go when it
    // holds it (without a changed() for it).
    virtual void forget(const QString &job) = 0;

Q_SIGNALS:
    void changed(const QString &job, bool held);
};

} // namespace vindral
