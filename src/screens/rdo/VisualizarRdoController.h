#pragma once
// The report viewer's controller (VisualizarRdoScreen.qml): what the viewer shows of the report
// map it was given (date, weather, labour, photos, signature), the two options of the report PDF
// (photos per page, the workforce), the export with its audit record, and the deletion, which
// queues the report's stored files for deferred deletion in the same batch that removes it.

#include "widgets/ScreenState.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

#include <qcorotask.h>

namespace vindral {

class AppLocalizations;

class VisualizarRdoController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY changed)
    Q_PROPERTY(QString rdoId READ rdoId WRITE setRdoId NOTIFY changed)
    Q_PROPERTY(QVariantMap rdoData READ rdoData WRITE setRdoData NOTIFY changed)
    Q_PROPERTY(QVariantMap obraData READ obraData WRITE setObraData NOTIFY changed)
    Q_PROPERTY(double progressoObra READ progressoObra WRITE setProgressoObra NOTIFY changed)
    Q_PROPERTY(QVariantList etapas READ etapas WRITE setEtapas NOTIFY changed)
    Q_PROPERTY(bool isGerandoPdf READ isGerandoPdf NOTIFY changed)
    Q_PROPERTY(bool isExcluindo READ isExcluindo NOTIFY changed)
    Q_PROPERTY(int layoutFotos READ layoutFotos WRITE setLayoutFotos NOTIFY changed)
    Q_PROPERTY(bool incluirEfetivo READ incluirEfetivo WRITE setIncluirEfetivo NOTIFY changed)
    // What the screen shows: data, clima {icone, cor, rotulo}, equipe [{inicial, nome, cargo,
    // meioDia}], maoObra [{quantidade, funcao}], atividades, observacoes, fotos [{thumb, full,
    // rede, legivel}], assinatura {tipo "nome" | "imagem" | "nenhuma", nome, url}.
    Q_PROPERTY(QVariantMap visao READ visao NOTIFY changed)

public:
    static constexpr qint64 LimiteExclusaoMs = 3000;

    explicit VisualizarRdoController(QObject *parent = nullptr);
    ~VisualizarRdoController() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &v);
    QString rdoId() const { return m_rdoId; }
    void setRdoId(const QString &v);
    QVariantMap rdoData() const { return m_rdoData; }
    void setRdoData(const QVariantMap &v);
    QVariantMap obraData() const { return m_obraData; }
    void setObraData(const QVariantMap &v);
    double progressoObra() const { return m_progressoObra; }
    void setProgressoObra(double v);
    QVariantList etapas() const { return m_etapas; }
    void setEtapas(const QVariantList &v);
    bool isGerandoPdf() const { return m_isGerandoPdf; }
    bool isExcluindo() const { return m_isExcluindo; }
    int layoutFotos() const { return m_layoutFotos; }
    Q_INVOKABLE void setLayoutFotos(int v);
    bool incluirEfetivo() const { return m_incluirEfetivo; }
    Q_INVOKABLE void setIncluirEfetivo(bool v);
    QVariantMap visao() const;

    Q_INVOKABLE void gerarPDF() { exportar(); }
    Q_INVOKABLE void excluirRdo() { excluir(); }
    // Asks for confirmation, then deletes.
    Q_INVOKABLE void confirmarExclusao() { confirmar(); }
    // Shows a photo in the zoomable view (`fonte`: what the image loads; empty: the placeholder).
    Q_INVOKABLE void abrirZoom(const QString &fonte);
    // Opens the edit screen with the report, without waiting.
    Q_INVOKABLE void editar();

    // ---- the rules, apart from the screen ----
    struct ClimaConfig
    {
        QString icone;
        QColor cor;
        QString rotulo;
    };
    // Exact values and their aliases; the label only for the six stored Portuguese values.
    static ClimaConfig climaConfig(const QString &clima, const AppLocalizations &t);
    // The photo entries as {thumb, full} pairs in stored order, each with `rede` (an address
    // of the network) and `legivel` (a network address, or a path that `localPermitido` accepts:
    // any other path shows the broken-image placeholder).
    static QVariantList paresFotos(const QVariant &fotos, const std::function<bool(const QString &)> &localPermitido);
    // The PDF's photos: full-size addresses first; paths only where `localPermitido` accepts them.
    static QStringList enderecosPdf(const QVariant &fotos, const std::function<bool(const QString &)> &localPermitido);
    // The stored files of a report to queue: one address per photo (`url_original`, else
    // `url_thumb`, or the text itself) beginning with "http", then the signature image. Throws
    // std::invalid_argument when `fotos` is not a list or `assinatura_url` is not a text.
    static QStringList enderecosExclusao(const QVariantMap &dados);
    static QString detalheAuditoria(bool incluirEfetivo, int layoutFotos);
    static QString arquivoAuditoria(const QDateTime &data);
    // One decimal with a point.
    static QString textoProgresso(double progresso);
    // `atividades` as a list of texts: a text gives itself, a list its elements.
    static QStringList atividadesDe(const QVariant &v);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> exportar();
    QCoro::Task<> excluir();
    QCoro::Task<> confirmar();
    bool localPermitido(const QString &caminho) const;

    QString m_obraId;
    QString m_rdoId;
    QVariantMap m_rdoData;
    QVariantMap m_obraData;
    double m_progressoObra = 0;
    QVariantList m_etapas;
    bool m_isGerandoPdf = false;
    bool m_isExcluindo = false;
    int m_layoutFotos = 2;
    bool m_incluirEfetivo = true;
};

} // namespace vindral
