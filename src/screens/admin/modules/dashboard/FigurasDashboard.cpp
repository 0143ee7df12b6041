/*
 * Counts subscribers and client-portal add-ons into plain totals, then prices those totals on
 * request. contar goes through the users first, because the projects are filtered by the set of
 * owners excluded in that pass. The revenue methods read only the finished counts, so changing the
 * view needs no new count.
 */
#include "screens/admin/modules/dashboard/FigurasDashboard.h"

#include <QSet>

namespace vindral {

double FigurasDashboard::receitaPlanos(bool mrr) const
{
    const double anual = mrr ? PrecoAnual / 12.0 : PrecoAnual;
    return mensais * PrecoMensal + oferta * PrecoOferta + storage * PrecoStorage + anuais * anual;
}

double FigurasDashboard::receitaAddons(bool mrr) const
{
    return mrr ? 0.0 : addonsVendidos * PrecoAddon;
}

FigurasDashboard FigurasDashboard::contar(const QList<AssinaturaUsuario> &usuarios, const QList<AddonPortalObra> &obras,
                                          const QString &adminEmail, const QDateTime &agora, QStringList *ignorados)
{
    using A = AssinaturaUsuario;
    FigurasDashboard f;
    const QString admin = adminEmail.trimmed().toLower();
    QSet<QString> excluidos;
    for (const A &u : usuarios) {
        // Only these accounts enter excluidos. A user skipped below for a field of another type
        // does not, so that user's projects still count.
        if ((!admin.isEmpty() && u.email.toLower() == admin) || u.isTestAccount) {
            excluidos.insert(u.uid);
            continue;
        }
        if (!u.campoDeOutroTipo.isEmpty()) {
            if (ignorados)
                *ignorados << u.uid + QStringLiteral(": ") + u.campoDeOutroTipo;
            continue;
        }
        ++f.base;
        const bool cortesia = u.isCortesia || u.origemPlano == A::OrigemManualAdmin;
        // A courtesy counts while it has not ended; an ended one falls back to the paid plan.
        if (cortesia && (!u.validadePro || *u.validadePro >= agora)) {
            // An active courtesy is in base and cortesias only: the continue also skips the
            // storage count. With validadePro one day before agora, the same user would be counted
            // by plan and storage instead.
            ++f.cortesias;
            continue;
        }
        if (u.statusAssinatura == A::Ativa && u.faturamentoIniciado) {
            if (u.pacoteDetalhado == A::ProAnual)
                ++f.anuais;
            else if (u.pacoteDetalhado == A::ProOferta || u.pacoteDetalhado == A::ProFundador)
                ++f.oferta;
            else
                ++f.mensais;
        }
        if (u.statusAssinaturaStorage == A::Ativa && u.faturamentoStorageIniciado)
            ++f.storage;
    }
    for (const AddonPortalObra &o : obras) {
        if (excluidos.contains(o.dono))
            continue;
        if (o.cedido())
            ++f.addonsCedidos;
        else
            ++f.addonsVendidos;
    }
    return f;
}

} // namespace vindral
