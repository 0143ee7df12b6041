#pragma once
// The console dashboard's figures: the customer base, the subscribers of each paid plan and of
// the storage add-on, active courtesies and the client-portal add-ons, counted in one pass over
// every user document and every project with the add-on; the revenue they bring as monthly
// recurring revenue or as cash, at the fixed prices in reais.

#include "domain/conta/AssinaturaUsuario.h"
#include "domain/obras/AddonPortalObra.h"

#include <QList>
#include <QStringList>

namespace vindral {

struct FigurasDashboard
{
    static constexpr double PrecoMensal = AssinaturaUsuario::PrecoMensal;
    static constexpr double PrecoOferta = AssinaturaUsuario::PrecoOferta;
    static constexpr double PrecoStorage = 29.90;
    static constexpr double PrecoAnual = AssinaturaUsuario::PrecoAnual;
    static constexpr double PrecoAddon = 19.90;

    int base = 0;
    int mensais = 0;
    int anuais = 0;
    int oferta = 0;
    int storage = 0;
    int cortesias = 0;
    int addonsVendidos = 0;
    int addonsCedidos = 0;

    // Plan revenue: the annual plan a twelfth a month in the MRR view, whole in the cash view.
    double receitaPlanos(bool mrr) const;
    // Add-ons are sold once: nothing in the MRR view, sold × price as cash.
    double receitaAddons(bool mrr) const;

    // Users whose address is `adminEmail` (the administrator's own, any case) or marked as test
    // accounts are left out, and so are their projects. A user document with a key of another kind is left
    // out too (its uid and the key in `ignorados`, "uid: key"): its figures cannot be told.
    static FigurasDashboard contar(const QList<AssinaturaUsuario> &usuarios, const QList<AddonPortalObra> &obras,
                                   const QString &adminEmail, const QDateTime &agora, QStringList *ignorados = nullptr);

    bool operator==(const FigurasDashboard &) const = default;
};

} // namespace vindral
