#include "pdf/ExtratoFinanceiroPdf.h"

#include "backend/Backend.h"
#include "backend/storage/FileStore.h"
#include "core/Clock.h"
#include "device/Device.h"
#include "device/FilePicker.h"
#include "device/UrlLauncher.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "models/Lancamento.h"
#include "pdf/PdfCommonsStandIn.h"
#include "services/AppContext.h"
#include "services/MessageBarService.h"
#include "services/TextoDoErro.h"
#include "theme/LocaleService.h"
#include "utils/CurrencyHelper.h"

#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace vindral {

Q_LOGGING_CATEGORY(lcExtrato, "vindral.pdf.finance")

namespace {

QString semBrancos(QString nome)
{
    nome.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("_"));
    return nome;
}

// A page flow of lines: the logo at the top of the first page, the footer on every page.
class Folha
{
public:
    Folha(QPdfWriter &pdf, const ExtratoFinanceiroPdf::Identidade &id)
        : m_pdf(pdf)
        , m_id(id)
        , m_p(&pdf)
    {
        if (!m_id.logo.isNull()) {
            const QImage logo = m_id.logo.scaled(120, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            m_p.drawImage(QPointF(m_pdf.width() - Margem - logo.width(), Margem), logo);
        }
        rodape();
    }
    void linha(const QString &texto, int tamanho = 10, bool negrito = false, const QColor &cor = Qt::black)
    {
        QFont f = m_p.font();
        f.setPointSize(tamanho);
        f.setBold(negrito);
        m_p.setFont(f);
        if (m_y + tamanho > m_pdf.height() - Margem - 30) {
            m_pdf.newPage();
            m_y = Margem;
            rodape();
            m_p.setFont(f);
        }
        m_p.setPen(cor);
        m_p.drawText(QRectF(Margem, m_y, m_pdf.width() - 2 * Margem - 130, tamanho + 8), Qt::AlignLeft, texto);
        m_y += tamanho + 8;
    }
    void colunas(const QStringList &textos, const QList<qreal> &larguras, bool negrito = false)
    {
        QFont f = m_p.font();
        f.setPointSize(9);
        f.setBold(negrito);
        m_p.setFont(f);
        if (m_y + 20 > m_pdf.height() - Margem - 30) {
            m_pdf.newPage();
            m_y = Margem;
            rodape();
            m_p.setFont(f);
        }
        m_p.setPen(Qt::black);
        const qreal total = m_pdf.width() - 2 * Margem;
        qreal x = Margem;
        for (int i = 0; i < textos.size(); ++i) {
            const qreal w = total * larguras.value(i, 1.0 / textos.size());
            m_p.drawText(QRectF(x, m_y, w - 4, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         m_p.fontMetrics().elidedText(textos.at(i), Qt::ElideRight, int(w - 4)));
            x += w;
        }
        m_y += 16;
    }
    void espaco(int pontos) { m_y += pontos; }
    void fim() { m_p.end(); }

private:
    static constexpr int Margem = 40;
    void rodape()
    {
        if (m_id.rodape.isEmpty())
            return;
        const QFont antes = m_p.font();
        QFont f = antes;
        f.setPointSize(8);
        f.setBold(false);
        m_p.setFont(f);
        m_p.setPen(Qt::darkGray);
        m_p.drawText(QRectF(Margem, m_pdf.height() - Margem, m_pdf.width() - 2 * Margem, 14), Qt::AlignCenter,
                     m_id.rodape);
        m_p.setFont(antes);
    }

    QPdfWriter &m_pdf;
    const ExtratoFinanceiroPdf::Identidade &m_id;
    QPainter m_p;
    qreal m_y = Margem;
};

QString dataDe(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    return v.isNull() ? QString() : v.toString();
}

std::unique_ptr<QPdfWriter> escritor(QBuffer &buffer, const QString &titulo)
{
    buffer.open(QIODevice::WriteOnly);
    auto pdf = std::make_unique<QPdfWriter>(&buffer);
    pdf->setPageSize(QPageSize(QPageSize::A4));
    pdf->setResolution(72);
    pdf->setTitle(titulo);
    return pdf;
}

QCoro::Task<ExtratoFinanceiroPdf::Identidade> identidade(AppContext &app, std::optional<QString> logoUrl,
                                                        std::optional<QString> rodape)
{
    QPointer<AppContext> a(&app);
    ExtratoFinanceiroPdf::Identidade id;
    if (!logoUrl || !rodape) {
        auto leitura = PdfCommonsStandIn::getDadosUsuarioAtual(app);
        const QVariantMap dados = co_await leitura;
        if (!logoUrl)
            logoUrl = dados.value(QStringLiteral("logoUrl")).toString();
        if (!rodape)
            rodape = dados.value(QStringLiteral("textoRodape")).toString();
    }
    id.rodape = rodape.value_or(QString());
    if (a && a->backend() && logoUrl && !logoUrl->isEmpty()) {
        try {
            FileStorage &arquivos = a->backend()->files();
            auto bytes = arquivos.getData(arquivos.refFromUrl(*logoUrl).fullPath);
            id.logo = QImage::fromData(co_await bytes);
        } catch (const std::exception &e) {
            qCDebug(lcExtrato) << "statement logo not loaded:" << e.what();
        }
    }
    co_return id;
}

QCoro::Task<> salvarEAbrir(QPointer<AppContext> a, QByteArray bytes, QString nome)
{
    FilePicker *picker = a ? a->device().filePicker.get() : nullptr;
    if (!picker)
        co_return;
    auto escolha = picker->saveFile(nome, {QStringLiteral("PDF (*.pdf)")});
    const std::optional<QString> caminho = co_await escolha;
    if (!a || !caminho || caminho->isEmpty())
        co_return;
    // A name chosen without the extension gets it, so no other kind of file is overwritten.
    QString destino = *caminho;
    if (!destino.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        destino += QStringLiteral(".pdf");
    QFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size())
        throw std::runtime_error(arquivo.errorString().toStdString());
    arquivo.close();
    if (UrlLauncher *launcher = a->device().urlLauncher.get()) {
        auto abertura = launcher->open(QUrl::fromLocalFile(destino));
        co_await abertura;
    }
}

} // namespace

QString ExtratoFinanceiroPdf::nomeArquivoCompleto(const QString &nomeObra)
{
    return QStringLiteral("Extrato_") + semBrancos(nomeObra) + QStringLiteral(".pdf");
}

QString ExtratoFinanceiroPdf::nomeArquivoResumido(const QString &nomeObra)
{
    return QStringLiteral("Extrato_Simples_") + semBrancos(nomeObra) + QStringLiteral(".pdf");
}

QByteArray ExtratoFinanceiroPdf::montarCompleto(const AppLocalizations &t, const Identidade &id, const QString &cliente,
                                                const QString &nomeObra, const QVariantList &entradas, double progresso,
                                                double orcado, double contrato)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    auto pdf = escritor(buffer, nomeObra);
    Folha f(*pdf, id);
    const auto moeda = [&](double v) { return CurrencyHelper::formatar(t.localeName(), v); };
    double entra = 0, sai = 0;
    for (const QVariant &item : entradas) {
        const QVariantMap e = item.toMap();
        (Lancamento::receitaExata(e) ? entra : sai) += Lancamento::valor(e);
    }
    f.linha(t.pdfFinExtHeaderTitle(), 16, true);
    f.linha(nomeObra, 13, true);
    f.linha(t.pdfFinExtClientInfo(cliente, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))), 10);
    f.espaco(8);
    f.linha(t.pdfFinPerformanceIndicators(), 12, true);
    f.linha(t.pdfFinChart1Physical() + QStringLiteral(": ") + QString::number(progresso, 'f', 1) + QStringLiteral("%"));
    f.linha(t.pdfFinChart2Budgeted() + QStringLiteral(": ") + moeda(orcado));
    f.linha(t.pdfFinShortAgreedValue() + QStringLiteral(": ") + moeda(contrato));
    f.espaco(8);
    f.linha(t.pdfFinTotalIn() + QStringLiteral(": ") + moeda(entra), 11, true, QColor(0xFF1B5E20));
    f.linha(t.pdfFinTotalOut() + QStringLiteral(": ") + moeda(sai), 11, true, QColor(0xFFB71C1C));
    f.linha(t.pdfFinBalance() + QStringLiteral(": ") + moeda(entra - sai), 11, true);
    f.espaco(8);
    f.linha(t.pdfFinTransactionHistory(), 12, true);
    const QList<qreal> larguras{0.15, 0.4, 0.2, 0.1, 0.15};
    for (const QVariant &item : entradas) {
        const QVariantMap e = item.toMap();
        const QString etapa = Lancamento::texto(e, Lancamento::Chave::etapaVinculada);
        f.colunas({dataDe(e.value(Lancamento::Chave::data)), Lancamento::texto(e, Lancamento::Chave::descricao),
                   etapa.isEmpty() ? t.pdfFinStageGeneral() : etapa,
                   Lancamento::receitaExata(e) ? t.pdfFinTypeIn() : t.pdfFinTypeOut(), moeda(Lancamento::valor(e))},
                  larguras);
    }
    f.fim();
    return bytes;
}

QByteArray ExtratoFinanceiroPdf::montarResumido(const AppLocalizations &t, const Identidade &id, const QString &cliente,
                                                const QString &nomeObra, const QVariantList &entradas, double progresso,
                                                double contrato)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    auto pdf = escritor(buffer, nomeObra);
    Folha f(*pdf, id);
    const auto moeda = [&](double v) { return CurrencyHelper::formatar(t.localeName(), v); };
    QVariantList receitas;
    double recebido = 0;
    for (const QVariant &item : entradas) {
        const QVariantMap e = item.toMap();
        if (!Lancamento::receitaExata(e))
            continue;
        receitas.append(e);
        recebido += Lancamento::valor(e);
    }
    f.linha(t.pdfFinShortHeaderTitle(), 16, true);
    f.linha(nomeObra, 13, true);
    f.linha(t.pdfFinExtClientInfo(cliente, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))), 10);
    f.espaco(8);
    f.linha(t.pdfFinShortProgressoObra(), 12, true);
    f.linha(t.pdfFinShortProgressoFisico() + QStringLiteral(": ") + QString::number(progresso, 'f', 1)
            + QStringLiteral("%"));
    f.linha(t.pdfFinShortAgreedValue() + QStringLiteral(": ") + moeda(contrato));
    f.linha(t.pdfFinShortTotalReceived() + QStringLiteral(": ") + moeda(recebido), 11, true, QColor(0xFF1B5E20));
    f.linha(t.pdfFinShortBalanceToReceive() + QStringLiteral(": ") + moeda(contrato - recebido), 11, true);
    f.espaco(8);
    f.linha(t.pdfFinShortReceiptHistory(), 12, true);
    if (receitas.isEmpty())
        f.linha(t.pdfFinShortNoReceipts());
    for (const QVariant &item : std::as_const(receitas)) {
        const QVariantMap e = item.toMap();
        f.colunas({dataDe(e.value(Lancamento::Chave::data)), Lancamento::texto(e, Lancamento::Chave::descricao),
                   moeda(Lancamento::valor(e))},
                  {0.2, 0.55, 0.25});
    }
    f.fim();
    return bytes;
}

QCoro::Task<> ExtratoFinanceiroPdf::gerarExtratoFinanceiro(AppContext &app, QString cliente, QString nomeObra,
                                                           QVariantList entradas, double progresso, double orcado,
                                                           double contrato, std::optional<QString> logoUrl,
                                                           std::optional<QString> textoRodape)
{
    QPointer<AppContext> a(&app);
    const AppLocalizations &t = SupportedLocales::catalogueFor(app.locale()->name());
    try {
        auto leitura = identidade(app, logoUrl, textoRodape);
        const Identidade id = co_await leitura;
        if (!a)
            co_return;
        const QByteArray bytes = montarCompleto(t, id, cliente, nomeObra, entradas, progresso, orcado, contrato);
        auto gravacao = salvarEAbrir(a, bytes, nomeArquivoCompleto(nomeObra));
        co_await gravacao;
    } catch (const std::exception &e) {
        qCWarning(lcExtrato).noquote() << "Erro PDF Financeiro:" << textoDoErro(e);
        if (a && a->messages())
            a->messages()->showError(t.pdfErrGenerateFin(textoDoErro(e)));
    }
}

QCoro::Task<> ExtratoFinanceiroPdf::gerarExtratoResumido(AppContext &app, QString cliente, QString nomeObra,
                                                         QVariantList entradas, double progresso, double contrato,
                                                         std::optional<QString> logoUrl)
{
    QPointer<AppContext> a(&app);
    const AppLocalizations &t = SupportedLocales::catalogueFor(app.locale()->name());
    try {
        auto leitura = identidade(app, logoUrl, std::nullopt);
        const Identidade id = co_await leitura;
        if (!a)
            co_return;
        const QByteArray bytes = montarResumido(t, id, cliente, nomeObra, entradas, progresso, contrato);
        auto gravacao = salvarEAbrir(a, bytes, nomeArquivoResumido(nomeObra));
        co_await gravacao;
    } catch (const std::exception &e) {
        qCWarning(lcExtrato).noquote() << "Erro PDF Resumido:" << textoDoErro(e);
        if (a && a->messages())
            a->messages()->showError(t.pdfErrGenerateFin(textoDoErro(e)));
    }
}

} // namespace vindral
