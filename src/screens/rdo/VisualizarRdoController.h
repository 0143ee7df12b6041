#pragma once
// The report viewer's controller (VisualizarRdoScreen.qml): what the viewer shows of the report
// it was given (date, weather, labour, photos, signature), the two options of the report PDF
// (photos per page, the workforce), the export with its audit record, and the deletion, which
// queues the report's stored files for deferred deletion in the same batch that removes it.

#include "domain/diarios/Rdo.h"
#include "domain/diarios/RdoArmazenado.h"
#include "domain/obras/Obra.h"
#include "widgets/ScreenState.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include <qcorotask.h>

namespace vindral {

class AppLocalizations;
class RecordListModel;

// What the viewer shows of a report, in the application's language: the date, the weather's
// icon, colour and label, the texts and the signature: `assinaturaTipo` "nome" (the typed name
// in capitals), "imagem" (the image's address; `assinaturaFonte` what the image loads, empty
// when the file may not be read) or "nenhuma".
struct VisaoRdo
{
    Q_GADGET
    QML_VALUE_TYPE(visaoRdo)
    Q_PROPERTY(QString data MEMBER data)
    Q_PROPERTY(QString climaIcone MEMBER climaIcone)
    Q_PROPERTY(QColor climaCor MEMBER climaCor)
    Q_PROPERTY(QString climaRotulo MEMBER climaRotulo)
    Q_PROPERTY(QString atividades MEMBER atividades)
    Q_PROPERTY(QString observacoes MEMBER observacoes)
    Q_PROPERTY(QString assinaturaTipo MEMBER assinaturaTipo)
    Q_PROPERTY(QString assinaturaNome MEMBER assinaturaNome)
    Q_PROPERTY(QString assinaturaUrl MEMBER assinaturaUrl)
    Q_PROPERTY(bool assinaturaLegivel MEMBER assinaturaLegivel)
    Q_PROPERTY(QString assinaturaFonte MEMBER assinaturaFonte)

public:
    QString data;
    QString climaIcone;
    QColor climaCor;
    QString climaRotulo;
    QString atividades;
    QString observacoes;
    QString assinaturaTipo;
    QString assinaturaNome;
    QString assinaturaUrl;
    bool assinaturaLegivel = false;
    QString assinaturaFonte;
};

// A collaborator present on the day: the name's initial, the name, the role, whether the
// presence was half a day, and the hours worked as the form shows them ("8.0 h") for a
// collaborator paid by the hour (empty otherwise).
struct ColaboradorVisao
{
    Q_GADGET
    Q_PROPERTY(QString inicial MEMBER inicial)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(QString cargo MEMBER cargo)
    Q_PROPERTY(bool meioDia MEMBER meioDia)
    Q_PROPERTY(QString horas MEMBER horas)

public:
    QString inicial;
    QString nome;
    QString cargo;
    bool meioDia = false;
    QString horas;
    bool operator==(const ColaboradorVisao &) const = default;
};

// Extra labour: how many of one role.
struct MaoObraVisao
{
    Q_GADGET
    Q_PROPERTY(QString quantidade MEMBER quantidade)
    Q_PROPERTY(QString funcao MEMBER funcao)

public:
    QString quantidade;
    QString funcao;
    bool operator==(const MaoObraVisao &) const = default;
};

// A photo tile: its thumbnail and full-size addresses, whether they are network addresses,
// whether they may be shown, and what the image elements load (empty: the broken-image
// placeholder).
struct FotoVisao
{
    Q_GADGET
    Q_PROPERTY(QString thumb MEMBER thumb)
    Q_PROPERTY(QString full MEMBER full)
    Q_PROPERTY(bool rede MEMBER rede)
    Q_PROPERTY(bool legivel MEMBER legivel)
    Q_PROPERTY(QString fonteThumb MEMBER fonteThumb)
    Q_PROPERTY(QString fonteFull MEMBER fonteFull)

public:
    QString thumb;
    QString full;
    bool rede = false;
    bool legivel = false;
    QString fonteThumb;
    QString fonteFull;
    bool operator==(const FotoVisao &) const = default;
};

class VisualizarRdoController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY changed)
    // The report as the list read it; its keys show as stored.
    Q_PROPERTY(vindral::Rdo relatorio READ relatorio WRITE setRelatorio NOTIFY changed)
    Q_PROPERTY(vindral::Obra projeto READ projeto WRITE setProjeto NOTIFY changed)
    Q_PROPERTY(double progressoObra READ progressoObra WRITE setProgressoObra NOTIFY changed)
    Q_PROPERTY(bool isGerandoPdf READ isGerandoPdf NOTIFY changed)
    Q_PROPERTY(bool isExcluindo READ isExcluindo NOTIFY changed)
    Q_PROPERTY(int layoutFotos READ layoutFotos WRITE setLayoutFotos NOTIFY changed)
    Q_PROPERTY(bool incluirEfetivo READ incluirEfetivo WRITE setIncluirEfetivo NOTIFY changed)
    // What the screen shows of the report, and its lists: the collaborators present
    // (ColaboradorVisao), the extra labour (MaoObraVisao) and the photos (FotoVisao).
    Q_PROPERTY(vindral::VisaoRdo visao READ visao NOTIFY changed)
    Q_PROPERTY(vindral::RecordListModel *equipe READ equipe CONSTANT)
    Q_PROPERTY(vindral::RecordListModel *maoObra READ maoObra CONSTANT)
    Q_PROPERTY(vindral::RecordListModel *fotos READ fotos CONSTANT)

public:
    static constexpr qint64 LimiteExclusaoMs = 3000;

    explicit VisualizarRdoController(QObject *parent = nullptr);
    ~VisualizarRdoController() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &v);
    const Rdo &relatorio() const { return m_relatorio; }
    void setRelatorio(const Rdo &v);
    const Obra &projeto() const { return m_projeto; }
    void setProjeto(const Obra &v);
    double progressoObra() const { return m_progressoObra; }
    void setProgressoObra(double v);
    bool isGerandoPdf() const { return m_isGerandoPdf; }
    bool isExcluindo() const { return m_isExcluindo; }
    int layoutFotos() const { return m_layoutFotos; }
    Q_INVOKABLE void setLayoutFotos(int v);
    bool incluirEfetivo() const { return m_incluirEfetivo; }
    Q_INVOKABLE void setIncluirEfetivo(bool v);
    VisaoRdo visao() const;
    RecordListModel *equipe() const { return m_equipe; }
    RecordListModel *maoObra() const { return m_maoObra; }
    RecordListModel *fotos() const { return m_fotos; }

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
    static QList<FotoVisao> paresFotos(const QList<FotoArmazenada> &fotos, const std::function<bool(const QString &)> &localPermitido);
    // The PDF's photos: full-size addresses first; paths only where `localPermitido` accepts them.
    static QStringList enderecosPdf(const QList<FotoArmazenada> &fotos, const std::function<bool(const QString &)> &localPermitido);
    // The stored files of a report to queue: one address per photo (`url_original`, else
    // `url_thumb`, or the text itself) beginning with "http", then the signature image. Throws
    // std::invalid_argument when `fotos` is not a list or `assinatura_url` is not a text.
    static QStringList enderecosExclusao(const Rdo &rdo);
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
    // Fills the lists from the report.
    void montarListas();

    QString m_obraId;
    Rdo m_relatorio;
    Obra m_projeto;
    double m_progressoObra = 0;
    bool m_isGerandoPdf = false;
    bool m_isExcluindo = false;
    int m_layoutFotos = 2;
    bool m_incluirEfetivo = true;
    RecordListModel *m_equipe;
    RecordListModel *m_maoObra;
    RecordListModel *m_fotos;
};

} // namespace vindral
