#pragma once
// The client access settings of one project (ModalConfiguracaoCliente.qml): seven switches read
// once from the project document, changed in the dialog only, and written together with their
// older mirror keys in one update that the database must accept. Only the project's owner opens
// the dialog (the hub refuses everybody else) and only the owner's update passes the rules.

#include "widgets/ScreenState.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vindral {

class Obra;
class ObraPatch;

class ModalConfiguracaoClienteState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(bool podeBaixarFotos MEMBER m_podeBaixarFotos NOTIFY valoresChanged)
    Q_PROPERTY(bool podeBaixarPdfs MEMBER m_podeBaixarPdfs NOTIFY valoresChanged)
    Q_PROPERTY(bool verFinanceiroCompleto MEMBER m_verFinanceiroCompleto NOTIFY valoresChanged)
    Q_PROPERTY(bool exibirGrafico MEMBER m_exibirGrafico NOTIFY valoresChanged)
    Q_PROPERTY(bool exibirCronograma MEMBER m_exibirCronograma NOTIFY valoresChanged)
    Q_PROPERTY(bool exibirEfetivo MEMBER m_exibirEfetivo NOTIFY valoresChanged)
    Q_PROPERTY(bool permitirOcorrenciaCliente MEMBER m_permitirOcorrenciaCliente NOTIFY valoresChanged)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)

public:
    explicit ModalConfiguracaoClienteState(QObject *parent = nullptr);
    ~ModalConfiguracaoClienteState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool carregando() const { return m_carregando; }

    // The seven switches from a project document (absent keys at their defaults).
    void aplicarDocumento(const Obra &obra);
    // The ten keys the save writes, from the switches.
    ObraPatch camposParaSalvar() const;

    // Reads the project once (started when the id is set); a failure keeps the starting values.
    QCoro::Task<> carregar();
    Q_INVOKABLE void salvarConfiguracao() { salvar(); }
    // True when the database took the update: the dialog closes with a green message; a failure
    // shows the red message and keeps the dialog with the chosen values.
    QCoro::Task<bool> salvar();

Q_SIGNALS:
    void obraIdChanged();
    void valoresChanged();
    void carregandoChanged();
    // The settings were stored: the dialog closes.
    void salvo();

protected:
    // The project is read once it has both an id and the application's services.
    void adoptApp() override { iniciarCarga(); }

private:
    void setCarregando(bool valor);
    void iniciarCarga();

    QString m_obraId;
    bool m_podeBaixarFotos = false;
    bool m_podeBaixarPdfs = false;
    bool m_verFinanceiroCompleto = false;
    bool m_exibirGrafico = true;
    bool m_exibirCronograma = true;
    bool m_exibirEfetivo = false;
    bool m_permitirOcorrenciaCliente = false;
    bool m_carregando = true;
    bool m_cargaIniciada = false;
};

} // namespace vindral
