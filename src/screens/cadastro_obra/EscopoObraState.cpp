/*
 * Keeps two separate lists, what is offered and what is selected, and derives the selector's rows
 * from both. A toggle edits the selection, then atualizar() rebuilds the rows through escopo() and
 * hands them to the model, and changed() is emitted last, when the rows already match. A custom
 * item is first added to the offered list and then goes through the same toggle. Items are stored
 * as keys or custom texts, and labels are looked up only when rows are built, so a language change
 * needs just another atualizar().
 */
#include "screens/cadastro_obra/EscopoObraState.h"

#include "core/ModuleFiles.h"
#include "domain/obras/Obra.h"
#include "l10n/AppLocalizations.h"
#include "screens/cadastro_obra/CadastroObraController.h"
#include "screens/cadastro_obra/CadastroObraRegras.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "widgets/FieldListModel.h"

#include <QLocale>

#include <algorithm>

namespace vindral {

namespace {

// The scope items offered for every project, per category in display order.
QList<QPair<QString, QStringList>> opcoesEscopoPadrao()
{
    return {
        {Obra::EscopoProjetos,
         {QStringLiteral("scope_proj_arch"), QStringLiteral("scope_proj_struct"), QStringLiteral("scope_proj_elec"),
          QStringLiteral("scope_proj_hydro"), QStringLiteral("scope_proj_interior"), QStringLiteral("scope_proj_landscape")}},
        {Obra::EscopoAdmin,
         {QStringLiteral("scope_admin_purchases"), QStringLiteral("scope_admin_team"), QStringLiteral("scope_admin_schedule"),
          QStringLiteral("scope_admin_finance"), QStringLiteral("scope_admin_rdo")}},
        {Obra::EscopoExecucao,
         {QStringLiteral("scope_exec_material"), QStringLiteral("scope_exec_labor"), QStringLiteral("scope_exec_equip"),
          QStringLiteral("scope_exec_logistics"), QStringLiteral("scope_exec_cleaning")}},
    };
}

} // namespace

// The standard items are copied into the member, so custom items extend this form's list only. The
// model's field names must match the keys of the maps built in escopo(). No rows are built here;
// the first atualizar() fills them.
EscopoObraState::EscopoObraState(CadastroObraController &cadastro)
    : QObject(&cadastro)
    , m_cadastro(cadastro)
    , m_opcoesEscopo(opcoesEscopoPadrao())
    , m_modelo(new FieldListModel({QStringLiteral("categoria"), QStringLiteral("rotulo"), QStringLiteral("rotuloMaiusculo"), QStringLiteral("itens")}, this))
{
}

// A proposal registered as a project starts with the administration and execution it implies.
QMap<QString, QStringList> EscopoObraState::escopoDaProposta()
{
    return {
        {Obra::EscopoAdmin,
         {QStringLiteral("scope_admin_schedule"), QStringLiteral("scope_admin_finance"), QStringLiteral("scope_admin_rdo")}},
        {Obra::EscopoExecucao, {QStringLiteral("scope_exec_material"), QStringLiteral("scope_exec_labor")}},
    };
}

void EscopoObraState::preencher(const QMap<QString, QStringList> &selecionados)
{
    // Replaces the whole selection without rebuilding the rows or emitting changed(), so the model
    // shows the old selection until atualizar() runs. The offered items are left alone.
    m_servicosContratados = selecionados;
}

QVariantList EscopoObraState::escopo() const
{
    const AppLocalizations &l = m_cadastro.catalogue();
    const QLocale locale(l.localeName());
    QVariantList categorias;
    // The rows follow the offered list because a QMap would sort the categories by key instead of
    // keeping the display order.
    for (const auto &[categoria, itens] : m_opcoesEscopo) {
        // value() gives an empty list for a category with nothing selected and, unlike operator[],
        // adds no entry to the map.
        const QStringList selecionados = m_servicosContratados.value(categoria);
        QVariantList chips;
        for (const QString &item : itens)
            chips.append(QVariantMap{{QStringLiteral("chave"), item},
                                     {QStringLiteral("rotulo"), cadastroregras::rotuloEscopo(item, l)},
                                     {QStringLiteral("selecionado"), selecionados.contains(item)}});
        const QString rotulo = cadastroregras::rotuloEscopo(categoria, l);
        // Uppercasing goes through the catalogue's locale, so that it follows the rules of the
        // interface language.
        categorias.append(QVariantMap{{QStringLiteral("categoria"), categoria},
                                      {QStringLiteral("rotulo"), rotulo},
                                      {QStringLiteral("rotuloMaiusculo"), locale.toUpper(rotulo)},
                                      {QStringLiteral("itens"), chips}});
    }
    return categorias;
}

void EscopoObraState::atualizar()
{
    QList<DocumentListModel::Row> categorias;
    for (const QVariant &c : escopo()) {
        const QVariantMap categoria = c.toMap();
        // The row is identified by the category key, not the label, so it stays the same row when
        // the language changes.
        categorias.append({categoria.value(QStringLiteral("categoria")).toString(), categoria});
    }
    m_modelo->apply(categorias);
}

void EscopoObraState::toggleEscopo(const QString &categoria, const QString &item)
{
    // operator[] creates the entry on the first selection in a category. New items go at the end,
    // which keeps the order of selection.
    QStringList &itens = m_servicosContratados[categoria];
    if (itens.contains(item))
        itens.removeAll(item);
    else
        itens.append(item);
    // Deselecting the last item drops the category: {admin: [a]} toggled with a becomes an empty
    // map, not {admin: []}. The reference itens is invalid after this and must not be used below.
    if (itens.isEmpty())
        m_servicosContratados.remove(categoria);
    atualizar();
    Q_EMIT changed();
}

void EscopoObraState::adicionarItemCustomizado(const QString &categoria, const QString &texto)
{
    auto it = std::find_if(m_opcoesEscopo.begin(), m_opcoesEscopo.end(),
                           [&categoria](const QPair<QString, QStringList> &c) { return c.first == categoria; });
    // A category not offered yet gets a row of its own after the existing ones.
    if (it == m_opcoesEscopo.end())
        m_opcoesEscopo.append({categoria, {texto}});
    else
        it->second.append(texto);
    // The toggle selects the added text, refreshes the rows and emits changed(), so nothing more
    // is needed here. It must come after the append, or the rebuilt rows would lack the new chip.
    toggleEscopo(categoria, texto);
}

void EscopoObraState::abrirItemCustomizado(const QString &categoria)
{
    DialogHost *dialogs = m_cadastro.services() ? m_cadastro.services()->dialogs : nullptr;
    if (!dialogs)
        return;
    // The dialog gets the category key, which confirmarItemCustomizado needs back; the translated
    // label is used only in the title.
    dialogs->open(moduleUrl(u"screens/cadastro_obra/widgets/ModalItemEscopo.qml"),
                  {{QStringLiteral("cadastro"), QVariant::fromValue<QObject *>(&m_cadastro)},
                   {QStringLiteral("categoria"), categoria},
                   {QStringLiteral("titulo"), m_cadastro.catalogue().modalScopeTitle(cadastroregras::rotuloEscopo(categoria, m_cadastro.catalogue()))}});
}

bool EscopoObraState::confirmarItemCustomizado(const QString &categoria, const QString &texto)
{
    // Returning false leaves the offered items and the selection untouched.
    if (texto.isEmpty())
        return false;
    adicionarItemCustomizado(categoria, texto);
    return true;
}

} // namespace vindral

#include "moc_EscopoObraState.cpp"
