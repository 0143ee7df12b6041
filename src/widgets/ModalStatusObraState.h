#pragma once
// The state of the status editor (ModalStatusObra.qml), the sheet in which the owner or a manager
// of a project sets its status by hand: the selected status and the save, which writes `status`
// alone to obras/{obraId} and waits until the database has taken it. The cards and the hub open
// the sheet only for those who run the project; the access rules refuse anyone else's write.

#include "widgets/ScreenState.h"

#include <QStringList>

namespace vindral {

class ModalStatusObraState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The status the caller shows; the selection starts from it.
    Q_PROPERTY(QString statusAtual READ statusAtual WRITE setStatusAtual NOTIFY statusAtualChanged)
    Q_PROPERTY(QString tempStatus READ tempStatus WRITE setTempStatus NOTIFY tempStatusChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY salvandoChanged)
    // The four statuses, in the order the sheet lists them.
    Q_PROPERTY(QStringList opcoes READ opcoes CONSTANT)

public:
    explicit ModalStatusObraState(QObject *parent = nullptr);
    ~ModalStatusObraState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QString statusAtual() const { return m_statusAtual; }
    void setStatusAtual(const QString &status);
    QString tempStatus() const { return m_tempStatus; }
    void setTempStatus(const QString &status);
    bool salvando() const { return m_salvando; }
    QStringList opcoes() const;

    // The label of a status in the user's language.
    Q_INVOKABLE QString rotulo(const QString &status) const;


    Q_INVOKABLE void salvarNovoStatus() { salvar(); }
    // Writes the selected status; true when the database took it. A failure is only logged
    // ("Erro ao atualizar status: ") and the selection stays for another try.
    QCoro::Task<bool> salvar();

Q_SIGNALS:
    void obraIdChanged();
    void statusAtualChanged();
    void tempStatusChanged();
    void salvandoChanged();
    // The status was stored: the sheet closes (when still open) and the caller shows it.
    void statusAlterado(const QString &status);

private:
    void setSalvando(bool value);

    QString m_obraId;
    QString m_statusAtual;
    QString m_tempStatus;
    bool m_statusDado = false;
    bool m_salvando = false;
};

} // namespace vindral
