/*
 * Takes the screen from the disclaimer through the system choice to the forms, and turns the lines
 * a form reports into rows of the result card. A selection stores its keys, empties the card and
 * then asks for a new form; acompanhar links that form's results to atualizarResultados, which
 * styles each line and replaces the model's rows in one reset. The keys of kCategorias also drive
 * the label and form lookups, so a new material needs an entry in those as well.
 */
#include "screens/calculadoras/CalculadoraMateriaisScreenState.h"

#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "screens/calculadoras/forms/CalcFormState.h"
#include "screens/calculadoras/widgets/CalcComponents.h"
#include "shell/AppServices.h"
#include "shell/Navigator.h"

#include <array>

namespace vindral {

namespace {

// The stages of the work and their materials, in the order offered.
struct CategoriaCalc
{
    const char16_t *chave;
    // Places left over hold nullptr, which materiaisDe skips; a stage with a fifth material needs
    // a larger array.
    std::array<const char16_t *, 4> materiais;
};

// The order matters beyond display: the first material of a stage is the one selecionarCategoria
// selects, so "pintura" starts with "massa".
constexpr std::array<CategoriaCalc, 4> kCategorias{{
    {u"alvenaria", {u"tijolo", u"bloco", u"reboco", u"concreto"}},
    {u"pintura", {u"massa", u"tinta", u"textura", nullptr}},
    {u"pisos", {u"porcelanato", nullptr, nullptr, nullptr}},
    {u"drywall", {u"parede_drywall", nullptr, nullptr, nullptr}},
}};

} // namespace

LinhaResultado LinhaResultado::de(const QString &linha, const QString &rotuloComprar)
{
    // value() gives an empty string past the end, so a line without the marker simply has no tip.
    // Text after a second marker is dropped.
    const QStringList partes = linha.split(CalcComponents::tipMarker());
    LinhaResultado r;
    r.texto = partes.value(0);
    r.dica = partes.value(1);
    // The empty label is ruled out first because every text contains the empty string, which would
    // highlight all lines. The literal also catches Portuguese lines under a catalogue with
    // another buy label.
    const bool comprar = (!rotuloComprar.isEmpty() && r.texto.contains(rotuloComprar))
        || r.texto.contains(QLatin1String("Comprar"));
    r.destaque = comprar;
    // A cement or sand line that has no buy label is bold but keeps destaque false.
    r.negrito = comprar || r.texto.contains(QLatin1String("Cimento")) || r.texto.contains(QLatin1String("Areia"));
    return r;
}

int CalcLinhasListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

QVariant CalcLinhasListModel::data(const QModelIndex &index, int role) const
{
    // This rejects rows outside the list, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LinhaResultado &l = m_linhas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextoRole:
        return l.texto;
    case DicaRole:
        return l.dica;
    case NegritoRole:
        return l.negrito;
    case DestaqueRole:
        return l.destaque;
    default:
        return {};
    }
}

QHash<int, QByteArray> CalcLinhasListModel::roleNames() const
{
    return {{TextoRole, "texto"}, {DicaRole, "dica"}, {NegritoRole, "negrito"}, {DestaqueRole, "destaque"}};
}

void CalcLinhasListModel::substituir(QList<LinhaResultado> linhas)
{
    // The size is kept from before the reset, so that three lines replaced by three others reset
    // the rows without a countChanged.
    const qsizetype antes = m_linhas.size();
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
    if (antes != m_linhas.size())
        Q_EMIT countChanged();
}

CalculadoraMateriaisScreenState::CalculadoraMateriaisScreenState(QObject *parent)
    : ScreenState(parent)
    , m_linhas(new CalcLinhasListModel(this))
{
    // A new catalogue changes the labels and possibly the language test of mostraTrocaSistema. The
    // selection is held as keys and needs no signal.
    connect(this, &ScreenState::catalogueChanged, this, [this] {
        Q_EMIT rotulosChanged();
        Q_EMIT rotulosMateriaisChanged();
        Q_EMIT trocaSistemaChanged();
    });
}

int CalculadoraMateriaisScreenState::vista() const
{
    // The disclaimer comes before the system choice, so the view cannot pass 0 until it is
    // accepted.
    if (!m_avisoAceito)
        return 0;
    return m_sistemaEscolhido ? 2 : 1;
}

bool CalculadoraMateriaisScreenState::mostraTrocaSistema() const
{
    // The prefix test accepts "en" as well as regional names such as "en_US".
    return m_sistemaEscolhido && catalogue().localeName().startsWith(QLatin1String("en"));
}

QStringList CalculadoraMateriaisScreenState::categorias()
{
    QStringList out;
    for (const CategoriaCalc &c : kCategorias)
        out << QString::fromUtf16(c.chave);
    return out;
}

QStringList CalculadoraMateriaisScreenState::rotulosCategorias() const
{
    QStringList out;
    for (const QString &c : categorias())
        out << nomePai(c, catalogue());
    return out;
}

QStringList CalculadoraMateriaisScreenState::rotulosMateriais() const
{
    QStringList out;
    for (const QString &m : materiais())
        out << nomeFilho(m, catalogue());
    return out;
}

// An unknown or empty category gives an empty list, and both selection methods rely on that to
// refuse bad keys.
QStringList CalculadoraMateriaisScreenState::materiaisDe(const QString &categoria)
{
    QStringList out;
    for (const CategoriaCalc &c : kCategorias) {
        if (categoria != QStringView(c.chave))
            continue;
        for (const char16_t *m : c.materiais) {
            if (m)
                out << QString::fromUtf16(m);
        }
    }
    return out;
}

QString CalculadoraMateriaisScreenState::nomePai(const QString &categoria, const AppLocalizations &t)
{
    if (categoria == QLatin1String("alvenaria"))
        return t.calcCatMasonry();
    if (categoria == QLatin1String("pintura"))
        return t.calcCatPainting();
    if (categoria == QLatin1String("pisos"))
        return t.calcCatFlooring();
    if (categoria == QLatin1String("drywall"))
        return t.calcCatDrywall();
    return categoria;
}

QString CalculadoraMateriaisScreenState::nomeFilho(const QString &material, const AppLocalizations &t)
{
    if (material == QLatin1String("tijolo"))
        return t.calcSubBrick();
    if (material == QLatin1String("bloco"))
        return t.calcSubBlock();
    if (material == QLatin1String("reboco"))
        return t.calcSubPlaster();
    if (material == QLatin1String("concreto"))
        return t.calcSubConcrete();
    if (material == QLatin1String("massa"))
        return t.calcSubSpackle();
    if (material == QLatin1String("tinta"))
        return t.calcSubPaint();
    if (material == QLatin1String("textura"))
        return t.calcSubTexture();
    if (material == QLatin1String("porcelanato"))
        return t.calcSubFloor();
    if (material == QLatin1String("parede_drywall"))
        return t.calcSubDrywallWall();
    return material;
}

QUrl CalculadoraMateriaisScreenState::formularioDe(const QString &material)
{
    if (material == QLatin1String("tijolo") || material == QLatin1String("bloco"))
        return moduleUrl(u"screens/calculadoras/forms/CalcAlvenariaForm.qml");
    if (material == QLatin1String("reboco"))
        return moduleUrl(u"screens/calculadoras/forms/CalcRebocoForm.qml");
    if (material == QLatin1String("concreto"))
        return moduleUrl(u"screens/calculadoras/forms/CalcConcretoForm.qml");
    if (material == QLatin1String("massa") || material == QLatin1String("tinta") || material == QLatin1String("textura"))
        return moduleUrl(u"screens/calculadoras/forms/CalcPinturaForm.qml");
    if (material == QLatin1String("porcelanato"))
        return moduleUrl(u"screens/calculadoras/forms/CalcPisoForm.qml");
    if (material == QLatin1String("parede_drywall"))
        return moduleUrl(u"screens/calculadoras/forms/CalcDrywallForm.qml");
    return {};
}

QString CalculadoraMateriaisScreenState::materialDoFormulario() const
{
    // These are the keys for which formularioDe returns a file shared with another material. The
    // two must be changed together, or a shared form would not learn which material it serves.
    static const QStringList servidosJuntos{QStringLiteral("tijolo"), QStringLiteral("bloco"), QStringLiteral("massa"),
                                            QStringLiteral("tinta"), QStringLiteral("textura")};
    return servidosJuntos.contains(m_material) ? m_material : QString();
}

QAbstractItemModel *CalculadoraMateriaisScreenState::linhasModel() const
{
    return m_linhas;
}

void CalculadoraMateriaisScreenState::aceitarAviso()
{
    if (!m_avisoAceito) {
        m_avisoAceito = true;
        Q_EMIT vistaChanged();
    }
}

void CalculadoraMateriaisScreenState::voltar()
{
    if (services() && services()->navigator)
        services()->navigator->pop();
}

void CalculadoraMateriaisScreenState::escolherSistema(bool imperial)
{
    // Without the accepted disclaimer a choice is ignored and nothing is stored.
    if (!m_avisoAceito)
        return;
    m_imperial = imperial;
    m_sistemaEscolhido = true;
    // The calculator view is made anew, and with it the form of the selected material.
    Q_EMIT vistaChanged();
    Q_EMIT trocaSistemaChanged();
}

void CalculadoraMateriaisScreenState::trocarSistema()
{
    if (!mostraTrocaSistema())
        return;
    // Category, material and m_imperial stay as they are; only the lines go, since they belong to
    // the system being left.
    m_sistemaEscolhido = false;
    limparLinhas();
    Q_EMIT vistaChanged();
    Q_EMIT trocaSistemaChanged();
}

void CalculadoraMateriaisScreenState::selecionarCategoria(const QString &categoria)
{
    const QStringList materiais = materiaisDe(categoria);
    if (materiais.isEmpty())
        return;
    m_categoria = categoria;
    m_material = materiais.first();
    // The keys are set and the card emptied before the signals go out. Listeners then read the new
    // selection, and lines sent at once by the new form are not wiped afterwards.
    limparLinhas();
    Q_EMIT selecaoChanged();
    Q_EMIT rotulosMateriaisChanged();
    Q_EMIT formularioNovo();
}

void CalculadoraMateriaisScreenState::selecionarMaterial(const QString &material)
{
    // Before a category is chosen the list is empty and every material is refused. Choosing the
    // current material again passes, and so gives a fresh form.
    if (!materiaisDe(m_categoria).contains(material))
        return;
    m_material = material;
    limparLinhas();
    Q_EMIT selecaoChanged();
    Q_EMIT formularioNovo();
}

void CalculadoraMateriaisScreenState::atualizarResultados(const QStringList &linhas)
{
    // The label is read at each update, so new lines are matched against the catalogue in use now.
    const QString comprar = catalogue().calcResultBuy();
    QList<LinhaResultado> novas;
    novas.reserve(linhas.size());
    for (const QString &l : linhas)
        novas.append(LinhaResultado::de(l, comprar));
    const bool tinha = temLinhas();
    m_linhas->substituir(std::move(novas));
    // Replacing lines by lines signals too; only going from empty to empty is silent.
    if (tinha || temLinhas())
        Q_EMIT linhasChanged();
    // An empty list leaves the card folded or open as it was, so clearing never unfolds it.
    if (temLinhas() && m_recolhido) {
        m_recolhido = false;
        Q_EMIT cardRecolhidoChanged();
    }
}

void CalculadoraMateriaisScreenState::alternarCard()
{
    m_recolhido = !m_recolhido;
    Q_EMIT cardRecolhidoChanged();
}

void CalculadoraMateriaisScreenState::acompanhar(QObject *item)
{
    // Without this, late results of the previous form would overwrite those of the new one. The
    // pointer is already null if that form has been destroyed.
    if (m_formulario)
        disconnect(m_formulario, nullptr, this, nullptr);
    // A null item, a missing `estado` or an object of another type all end as nullptr, which
    // leaves no form followed and an empty notice.
    m_formulario = item ? qobject_cast<CalcFormState *>(item->property("estado").value<QObject *>()) : nullptr;
    if (m_formulario) {
        connect(m_formulario, &CalcFormState::resultados, this, &CalculadoraMateriaisScreenState::atualizarResultados);
        connect(m_formulario, &CalcFormState::avisoChanged, this, [this] {
            // A word on the input opens the card, as lines do.
            if (!aviso().isEmpty() && m_recolhido) {
                m_recolhido = false;
                Q_EMIT cardRecolhidoChanged();
            }
            Q_EMIT avisoChanged();
        });
        // QPointer is cleared before destroyed is emitted, so aviso() already reads as empty when
        // this signal arrives.
        connect(m_formulario, &QObject::destroyed, this, &CalculadoraMateriaisScreenState::avisoChanged);
    }
    Q_EMIT avisoChanged();
}

QString CalculadoraMateriaisScreenState::aviso() const
{
    return m_formulario ? m_formulario->aviso() : QString();
}

void CalculadoraMateriaisScreenState::limparLinhas()
{
    // Going through atualizarResultados keeps the model and linhasChanged in step.
    atualizarResultados({});
}

} // namespace vindral

#include "moc_CalculadoraMateriaisScreenState.cpp"
