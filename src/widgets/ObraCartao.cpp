#include "widgets/ObraCartao.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "domain/obras/Obra.h"
#include "utils/CurrencyHelper.h"
#include "domain/obras/ObraStatusManager.h"

#include <cmath>

namespace vindral {

namespace {

using K = Obra::Chave;

QString rotuloDoStatus(const QString &status, const AppLocalizations &l)
{
    return ObraStatusManager::getLabel(status, [&l](const QString &chave) {
        return l.compose(AppLocalizations::keyIndex(chave), {});
    });
}

QString nomeOuPadrao(const QVariantMap &obra, const AppLocalizations &l)
{
    const QVariant v = obra.value(K::nome);
    return v.isValid() && !v.isNull() ? v.toString() : l.projectCardNoName();
}

QString enderecoOuPadrao(const QVariantMap &obra, const AppLocalizations &l)
{
    const QVariant v = obra.value(K::endereco);
    return v.isValid() && !v.isNull() ? v.toString() : l.projectCardNoAddress();
}

} // namespace

QString ObraCartao::textoProgresso(double progresso)
{
    return QString::number(progresso * 100.0, 'f', 1) + QLatin1Char('%');
}

QString ObraCartao::textoPercentual(double progresso)
{
    return QString::number(std::lround(progresso * 100.0)) + QLatin1Char('%');
}

bool ObraCartao::coGestao(const QVariantMap &obra, const QString &uid)
{
    const QString dono = Obra::dono(obra);
    return !dono.isEmpty() && (uid.isEmpty() || dono != uid);
}

bool ObraCartao::coGestaoGrade(const QVariantMap &obra, const QString &uid)
{
    const QVariant dono = obra.value(K::usuarioId);
    return dono.isValid() && !dono.isNull() && dono.toString() != uid;
}

ObraCartao::Escopo ObraCartao::escopo(const QVariantMap &obra)
{
    Escopo e;
    const QVariantMap mapa = obra.value(K::servicosContratados).toMap();
    for (auto it = mapa.begin(); it != mapa.end(); ++it) {
        if (it.value().metaType().id() != QMetaType::QVariantList)
            continue;
        const qsizetype n = it.value().toList().size();
        e.total += int(n);
        if (n > 0)
            e.grupos.append(it.key());
    }
    return e;
}

qint64 ObraCartao::totalRdos(const QVariantMap &obra, bool contagemCarregada, qint64 contagem)
{
    if (contagemCarregada)
        return contagem;
    return Obra::totalRdosArmazenado(obra).value_or(0);
}

QString ObraCartao::rdosEmitidosTexto(qint64 total, const QString &localeName)
{
    return SupportedLocales::catalogueFor(localeName).projectCardRDOsIssued(QString::number(total));
}

QVariantMap ObraCartao::figuras(const QVariantMap &obra, const QString &uid, const QString &localeName, bool temaEscuro)
{
    const AppLocalizations &l = SupportedLocales::catalogueFor(localeName);
    const double progresso = Obra::progresso(obra);
    const QString status = Obra::status(obra, ObraStatusManager::LimiarConcluidaCartao);
    const int equipe = Obra::tamanhoEquipe(obra);
    const Escopo e = escopo(obra);
    const QString total = QString::number(e.total);
    return {
        {QStringLiteral("nome"), nomeOuPadrao(obra, l)},
        {QStringLiteral("endereco"), enderecoOuPadrao(obra, l)},
        {QStringLiteral("capa"), Obra::capaDoCartao(obra)},
        {QStringLiteral("progresso"), progresso},
        {QStringLiteral("progressoTexto"), textoProgresso(progresso)},
        {QStringLiteral("status"), status},
        {QStringLiteral("statusRotulo"), rotuloDoStatus(status, l).toUpper()},
        {QStringLiteral("statusCor"), ObraStatusManager::cor(status, temaEscuro)},
        {QStringLiteral("coGestao"), coGestao(obra, uid)},
        {QStringLiteral("valor"), CurrencyHelper::formatarComLocale(localeName, Obra::numero(obra, K::valorContrato))},
        {QStringLiteral("areaTexto"), QString::number(std::lround(Obra::areaDoCartao(obra))) + QStringLiteral(" m²")},
        {QStringLiteral("equipe"), equipe},
        {QStringLiteral("membrosTexto"), l.projectCardMembers(QString::number(equipe))},
        {QStringLiteral("escopoTotal"), e.total},
        {QStringLiteral("escopoTexto"), l.projectCardServices(total)},
        {QStringLiteral("escopoDica"), l.projectCardServicesTooltip(e.grupos.join(QStringLiteral(", ")), total)},
        {QStringLiteral("totalRdosArmazenado"), Obra::totalRdosArmazenado(obra).value_or(-1)},
    };
}

QVariantMap ObraCartao::figurasGrade(const QVariantMap &obra, const QString &uid, const QString &localeName)
{
    const AppLocalizations &l = SupportedLocales::catalogueFor(localeName);
    const double progresso = Obra::progresso(obra);
    return {
        {QStringLiteral("nome"), nomeOuPadrao(obra, l)},
        {QStringLiteral("endereco"), enderecoOuPadrao(obra, l)},
        {QStringLiteral("capa"), Obra::capaDoCartao(obra)},
        {QStringLiteral("progresso"), progresso},
        {QStringLiteral("percentual"), textoPercentual(progresso)},
        {QStringLiteral("coGestao"), coGestaoGrade(obra, uid)},
    };
}

} // namespace vindral

#include "moc_ObraCartao.cpp"
