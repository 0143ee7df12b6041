#pragma once
// The client's read-only view of one report (VisualizarRdoClienteScreen.qml), from the record
// the list loaded (never read again): the weather header, the photo strip, the activities, the
// observations, the workforce tally and the signature. The workforce follows the project's
// `exibir_efetivo_rdo` live, so the manager's switch shows or hides it while the page is open.

#include "domain/DocumentRepository.h"
#include "screens/area_cliente/tabs/rdos/RdoClienteRegras.h"
#include "widgets/ScreenState.h"

#include <QString>

namespace vindral {

class RecordListModel;

// What the viewer shows of a report: the header's date, weather and gradient, the photo strip's
// addresses, the activities, the observations, the workforce tally and the signature (empty
// name or address: none).
struct VisaoRdoCliente
{
    Q_GADGET
    QML_VALUE_TYPE(visaoRdoCliente)
    Q_PROPERTY(QString dia MEMBER dia)
    Q_PROPERTY(QString mesAno MEMBER mesAno)
    Q_PROPERTY(QString diaSemana MEMBER diaSemana)
    Q_PROPERTY(QString climaRotulo MEMBER climaRotulo)
    Q_PROPERTY(QString icone MEMBER icone)
    Q_PROPERTY(QColor corInicio MEMBER corInicio)
    Q_PROPERTY(QColor corFim MEMBER corFim)
    Q_PROPERTY(QStringList fotos MEMBER fotos)
    Q_PROPERTY(QString atividades MEMBER atividades)
    Q_PROPERTY(bool temObservacoes MEMBER temObservacoes)
    Q_PROPERTY(QString observacoes MEMBER observacoes)
    Q_PROPERTY(int totalEfetivo MEMBER totalEfetivo)
    Q_PROPERTY(bool temAssinatura MEMBER temAssinatura)
    Q_PROPERTY(QString assinaturaUrl MEMBER assinaturaUrl)
    Q_PROPERTY(QString assinaturaNome MEMBER assinaturaNome)

public:
    QString dia;
    QString mesAno;
    QString diaSemana;
    QString climaRotulo;
    QString icone;
    QColor corInicio;
    QColor corFim;
    QStringList fotos;
    QString atividades;
    bool temObservacoes = false;
    QString observacoes;
    // The tally by role, shown by the state's `efetivo` list.
    QList<CargoQuantidade> efetivo;
    int totalEfetivo = 0;
    bool temAssinatura = false;
    QString assinaturaUrl;
    QString assinaturaNome;
    bool operator==(const VisaoRdoCliente &) const = default;
};

class VisualizarRdoClienteState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The report as the list read it, stored keys and all.
    Q_PROPERTY(vindral::Rdo relatorio READ relatorio WRITE setRelatorio NOTIFY visaoChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY visaoChanged)
    // What the page shows, and the workforce tally by role (one CargoQuantidade a row).
    Q_PROPERTY(vindral::VisaoRdoCliente visao READ visao NOTIFY visaoChanged)
    Q_PROPERTY(vindral::RecordListModel *efetivo READ efetivo CONSTANT)
    // The workforce section shows: the project lets the client see it and the tally is not empty.
    Q_PROPERTY(bool mostraEfetivo READ mostraEfetivo NOTIFY visaoChanged)

public:
    explicit VisualizarRdoClienteState(QObject *parent = nullptr);
    ~VisualizarRdoClienteState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    const Rdo &relatorio() const { return m_rdo; }
    void setRelatorio(const Rdo &rdo);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    VisaoRdoCliente visao() const { return m_visao; }
    RecordListModel *efetivo() const { return m_efetivo; }
    bool mostraEfetivo() const { return m_exibirEfetivo && m_visao.totalEfetivo > 0; }
    bool exibirEfetivo() const { return m_exibirEfetivo; }

    // The values of the page for a report, now and in a language ("pt", "en", "es").
    static VisaoRdoCliente montarVisao(const Rdo &rdo, const QDateTime &agora, const QString &localeName,
                                   const AppLocalizations &t);

    // Opens the full-screen pager at the photo of the strip's position.
    Q_INVOKABLE void abrirFoto(int indice);
    Q_INVOKABLE void voltar();

Q_SIGNALS:
    void obraIdChanged();
    void visaoChanged();

protected:
    void onStart() override;
    void adoptApp() override;

private:
    void ouvirObra();
    void atualizar();

    QString m_obraId;
    Rdo m_rdo;
    QString m_localeName;
    VisaoRdoCliente m_visao;
    RecordListModel *m_efetivo;
    bool m_exibirEfetivo = true;
    Subscription m_listener;
};

} // namespace vindral
