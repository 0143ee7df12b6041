#pragma once
// The client's read-only view of one report (VisualizarRdoClienteScreen.qml), from the map the
// list loaded (never read again): the weather header, the photo strip, the activities, the
// observations, the workforce tally and the signature. The workforce follows the project's
// `exibir_efetivo_rdo` live, so the manager's switch shows or hides it while the page is open.

#include "domain/DocumentRepository.h"
#include "widgets/ScreenState.h"

#include <QString>
#include <QVariantMap>

namespace vindral {

class VisualizarRdoClienteState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    Q_PROPERTY(QVariantMap rdo READ rdo WRITE setRdo NOTIFY visaoChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY visaoChanged)
    // What the page shows: dia, mesAno, diaSemana, climaRotulo, icone, corInicio, corFim, fotos
    // (addresses), atividades, temObservacoes, observacoes, efetivo ({cargo, quantidade}),
    // totalEfetivo, temAssinatura, assinaturaUrl, assinaturaNome (empty: none).
    Q_PROPERTY(QVariantMap visao READ visao NOTIFY visaoChanged)
    // The workforce section shows: the project lets the client see it and the tally is not empty.
    Q_PROPERTY(bool mostraEfetivo READ mostraEfetivo NOTIFY visaoChanged)

public:
    explicit VisualizarRdoClienteState(QObject *parent = nullptr);
    ~VisualizarRdoClienteState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QVariantMap rdo() const { return m_rdo; }
    void setRdo(const QVariantMap &rdo);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &nome);
    QVariantMap visao() const { return m_visao; }
    bool mostraEfetivo() const { return m_exibirEfetivo && m_visao.value(QStringLiteral("totalEfetivo")).toInt() > 0; }
    bool exibirEfetivo() const { return m_exibirEfetivo; }

    // The values of the page for a report, now and in a language ("pt", "en", "es").
    static QVariantMap montarVisao(const QVariantMap &rdo, const QDateTime &agora, const QString &localeName,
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
    QVariantMap m_rdo;
    QString m_localeName;
    QVariantMap m_visao;
    bool m_exibirEfetivo = true;
    Subscription m_listener;
};

} // namespace vindral
