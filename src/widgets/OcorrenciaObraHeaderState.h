#pragma once
// The state of a project banner (OcorrenciaObraHeader.qml), used by the incidents and the
// reminders screens: it follows the project live and gives the
// banner what it shows: the cover, the status badge, the name, the client and, outside the client
// mode, whether the project is co-managed (its owner is not the signed-in user).

#include "domain/DocumentRepository.h"
#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"

#include <QColor>

namespace vindral {

class OcorrenciaObraHeaderState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY obraChanged)
    // Until the first snapshot.
    Q_PROPERTY(bool carregando READ carregando NOTIFY obraChanged)
    Q_PROPERTY(bool existe READ existe NOTIFY obraChanged)
    Q_PROPERTY(QString nome READ nome NOTIFY obraChanged)
    Q_PROPERTY(QString cliente READ cliente NOTIFY obraChanged)
    Q_PROPERTY(QString capa READ capa NOTIFY obraChanged)
    Q_PROPERTY(QString statusRotulo READ statusRotulo NOTIFY obraChanged)
    Q_PROPERTY(QColor statusCor READ statusCor NOTIFY obraChanged)
    Q_PROPERTY(bool coGestao READ coGestao NOTIFY obraChanged)

public:
    explicit OcorrenciaObraHeaderState(QObject *parent = nullptr);
    ~OcorrenciaObraHeaderState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool dark() const { return m_dark; }
    void setDark(bool d);
    bool carregando() const { return m_carregando; }
    bool existe() const { return m_existe; }
    QString nome() const;
    QString cliente() const;
    QString capa() const;
    // The status's label in capitals ("em_andamento" when the project has none) and its colour.
    QString statusRotulo() const;
    QColor statusCor() const;
    bool coGestao() const;

    // What the banner shows of a project (none: it does not exist, or cannot be read).
    void aplicar(const std::optional<Obra> &obra);

Q_SIGNALS:
    void obraIdChanged();
    void obraChanged();

protected:
    void adoptApp() override;

private:
    void ouvir();
    QString status() const;

    QString m_obraId;
    bool m_dark = false;
    bool m_carregando = true;
    bool m_existe = false;
    Obra m_obra;
    Subscription m_listener;
};

} // namespace vindral
