#pragma once
// The client access settings of one project (ModalConfiguracaoCliente.qml): seven switches read
// once from the project document, changed in the dialog only, and written together with their
// older mirror keys in one update that the database must accept. Only the project's owner opens
// the dialog (the hub refuses everybody else) and only the owner's update passes the rules.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace vindral {

class AppContext;
class Obra;
class ObraPatch;
struct AppServices;

class ModalConfiguracaoClienteState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vindral::AppContext *app READ app WRITE setApp NOTIFY appChanged)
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

    AppContext *app() const;
    void setApp(AppContext *app);
    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    bool carregando() const { return m_carregando; }

    // What the dialog uses of the application; a test hands its own (before the id).
    void setServices(AppServices services);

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
    void appChanged();
    void obraIdChanged();
    void valoresChanged();
    void carregandoChanged();
    // The settings were stored: the dialog closes.
    void salvo();

private:
    void setCarregando(bool valor);
    void iniciarCarga();

    QPointer<AppContext> m_app;
    std::shared_ptr<const AppServices> m_services;
    bool m_ownServices = false;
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
