/*
 * Turns a project record into the finished texts, numbers and colours of two cards. figuras() and
 * figurasGrade() read the record through its accessors, take the catalogue's placeholder where the
 * name or address is absent, and leave the progress, scope and ownership rules to the small static
 * functions above them. No state is kept between calls.
 */
#include "widgets/ObraCartao.h"

#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "domain/DocumentFields.h"
#include "domain/obras/Obra.h"
#include "utils/CurrencyHelper.h"
#include "domain/obras/ObraStatusManager.h"
#include "theme/CoresDeEstado.h"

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

// A present value in its text form (a stored number too), else the card's placeholder.
QString textoOuPadrao(const Obra &obra, const QString &chave, const QString &padrao)
{
    const QVariant v = obra.valor(chave);
    return isAbsent(v) ? padrao : v.toString();
}

} // namespace

QString ObraCartao::textoProgresso(double progresso)
{
    // QString::number ignores the locale, which keeps the decimal point: 0.456 gives 45.6%.
    return QString::number(progresso * 100.0, 'f', 1) + QLatin1Char('%');
}

QString ObraCartao::textoPercentual(double progresso)
{
    // lround takes halves away from zero: 0.125 becomes 12.5 and shows 13%, and 0.996 already
    // shows 100%.
    return QString::number(std::lround(progresso * 100.0)) + QLatin1Char('%');
}

bool ObraCartao::coGestao(const Obra &obra, const QString &uid)
{
    const QString dono = obra.dono();
    // With owner "a" the answer is true for uid "b" and for an empty uid, and false for "a".
    // Without an owner it is false for everyone.
    return !dono.isEmpty() && (uid.isEmpty() || dono != uid);
}

bool ObraCartao::coGestaoGrade(const Obra &obra, const QString &uid)
{
    const QVariant dono = obra.valor(K::usuarioId);
    // An empty uid needs no case of its own here, because it differs from any owner that is not
    // empty.
    return !isAbsent(dono) && dono.toString() != uid;
}

ObraCartao::Escopo ObraCartao::escopo(const Obra &obra)
{
    Escopo e;
    const QMap<QString, QStringList> servicos = obra.servicosContratados();
    // Lists of 2, 0 and 1 items under A, B and C give a total of 3 and the groups A and C. QMap
    // iterates by ascending key, which sets the order of the groups.
    for (auto it = servicos.begin(); it != servicos.end(); ++it) {
        e.total += int(it.value().size());
        if (!it.value().isEmpty())
            e.grupos.append(it.key());
    }
    return e;
}

qint64 ObraCartao::totalRdos(const Obra &obra, bool contagemCarregada, qint64 contagem)
{
    // A loaded count wins even when it is 0; the stored total is used only until then.
    if (contagemCarregada)
        return contagem;
    return obra.totalRdosArmazenado().value_or(0);
}

QString ObraCartao::rdosEmitidosTexto(qint64 total, const QString &localeName)
{
    return SupportedLocales::catalogueFor(localeName).projectCardRDOsIssued(QString::number(total));
}

FigurasObra ObraCartao::figuras(const Obra &obra, const QString &uid, const QString &localeName, bool temaEscuro)
{
    const AppLocalizations &l = SupportedLocales::catalogueFor(localeName);
    FigurasObra f;
    f.nome = textoOuPadrao(obra, K::nome, l.projectCardNoName());
    f.endereco = textoOuPadrao(obra, K::endereco, l.projectCardNoAddress());
    f.capa = obra.capaDoCartao();
    f.progresso = obra.progresso();
    f.progressoTexto = textoProgresso(f.progresso);
    f.status = obra.status(ObraStatusManager::LimiarConcluidaCartao);
    // The label and the colour both start from the status set just above, so they cannot describe
    // different ones.
    f.statusRotulo = rotuloDoStatus(f.status, l).toUpper();
    f.statusCor = cores::statusObra(f.status, temaEscuro);
    f.coGestao = coGestao(obra, uid);
    f.valor = CurrencyHelper::formatarComLocale(localeName, obra.valorContrato());
    // Rounded to whole square metres: 119.5 shows as 120 m².
    f.areaTexto = QString::number(std::lround(obra.areaDoCartao())) + QStringLiteral(" m²");
    f.equipe = obra.tamanhoEquipe();
    f.membrosTexto = l.projectCardMembers(QString::number(f.equipe));
    const Escopo e = escopo(obra);
    const QString total = QString::number(e.total);
    f.escopoTotal = e.total;
    f.escopoTexto = l.projectCardServices(total);
    f.escopoDica = l.projectCardServicesTooltip(e.grupos.join(QStringLiteral(", ")), total);
    return f;
}

FigurasObraGrade ObraCartao::figurasGrade(const Obra &obra, const QString &uid, const QString &localeName)
{
    const AppLocalizations &l = SupportedLocales::catalogueFor(localeName);
    FigurasObraGrade f;
    f.nome = textoOuPadrao(obra, K::nome, l.projectCardNoName());
    f.endereco = textoOuPadrao(obra, K::endereco, l.projectCardNoAddress());
    f.capa = obra.capaDoCartao();
    f.progresso = obra.progresso();
    f.percentual = textoPercentual(f.progresso);
    f.coGestao = coGestaoGrade(obra, uid);
    return f;
}

} // namespace vindral

#include "moc_ObraCartao.cpp"
