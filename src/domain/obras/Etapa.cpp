#include "domain/obras/Etapa.h"

#include "domain/DocumentFields.h"
#include "domain/FigureCompare.h"
#include "domain/obras/ProgressoCronograma.h"

#include <algorithm>
#include <functional>

namespace vindral {

namespace {

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

std::optional<QString> textoPresente(const docdb::Fields &m, const QString &chave)
{
    return m.has(chave) ? std::optional<QString>(m.value(chave).toString()) : std::nullopt;
}

QVariant textoArmazenavel(const std::optional<QString> &t)
{
    return t ? QVariant(*t) : nulo();
}

bool numeroOuAusente(const QVariant &v)
{
    return isAbsent(v) || isNumber(v);
}

// Follows the order of the given keys, not that of the element, so the caller's order decides
// which key is reported.
std::optional<QString> primeiraNaoNumerica(const QVariant &elemento, const QStringList &chaves)
{
    const docdb::Fields m = docdb::Fields::fromValue(elemento);
    for (const QString &chave : chaves) {
        if (!numeroOuAusente(m.value(chave)))
            return chave;
    }
    return std::nullopt;
}

} // namespace

DataEtapa DataEtapa::ler(const QVariant &armazenado)
{
    // Only a valid QDateTime sets the flag. The text 2024-05-10 gives a date in valor but leaves
    // timestamp false, so instante() answers none for it.
    return {Etapa::lerData(armazenado),
            armazenado.metaType().id() == QMetaType::QDateTime && armazenado.toDateTime().isValid()};
}

QVariant DataEtapa::armazenavel() const
{
    // Ignores the timestamp flag: a date read from text is written as a date-time once something
    // causes its key to be written.
    return valor ? QVariant(*valor) : nulo();
}

// ---- SubEtapa ----

SubEtapa SubEtapa::linha(const QString &texto)
{
    SubEtapa s;
    s.ehMapa = false;
    s.texto = texto;
    return s;
}

SubEtapa SubEtapa::fromDocument(const QVariant &armazenado)
{
    SubEtapa s;
    // Kept before the kind is checked, so a plain element also goes back unchanged. A stored
    // number 5 shows as the text 5 but is still written as a number while nobody edits it.
    s.m_armazenado = armazenado;
    if (!docdb::Fields::holdsFields(armazenado)) {
        s.ehMapa = false;
        s.texto = armazenado.toString();
        return s;
    }
    const docdb::Fields m = docdb::Fields::fromValue(armazenado);
    s.nome = textoPresente(m, Etapa::Chave::nome);
    s.peso = Etapa::numero(m.value(Etapa::Chave::peso));
    s.concluido = Etapa::numero(m.value(Etapa::Chave::concluido));
    s.dataInicio = DataEtapa::ler(m.value(Etapa::Chave::dataInicio));
    s.dataFim = DataEtapa::ler(m.value(Etapa::Chave::dataFim));
    return s;
}

QVariant SubEtapa::toDocument() const
{
    const bool armazenada = m_armazenado.isValid();
    // Parsing the raw element again gives the values as they were read, which serve as the
    // baseline for every comparison below.
    const SubEtapa lida = armazenada ? fromDocument(m_armazenado) : SubEtapa();
    if (armazenada && lida == *this)
        return m_armazenado;
    if (!ehMapa)
        return texto;
    // Starting from the stored fields carries over the keys that have no member here.
    docdb::Fields m = docdb::Fields::fromValue(m_armazenado);
    // A plain line turned into a map needs every key. Its baseline holds defaults, so a peso of 0
    // would equal lida.peso and be left out if only differences were written.
    const bool tudo = !armazenada || !lida.ehMapa;
    if (tudo || nome != lida.nome)
        m.insert(Etapa::Chave::nome, textoArmazenavel(nome));
    if (tudo || peso != lida.peso)
        m.insert(Etapa::Chave::peso, peso);
    if (tudo || concluido != lida.concluido)
        m.insert(Etapa::Chave::concluido, concluido);
    if (tudo || dataInicio != lida.dataInicio)
        m.insert(Etapa::Chave::dataInicio, dataInicio.armazenavel());
    if (tudo || dataFim != lida.dataFim)
        m.insert(Etapa::Chave::dataFim, dataFim.armazenavel());
    return m.toValue();
}

std::optional<QString> SubEtapa::chaveNaoNumerica(const QStringList &chaves) const
{
    // Judges the element after edits: a text stored under peso is reported until a new number
    // replaces it.
    return primeiraNaoNumerica(toDocument(), chaves);
}

bool operator==(const SubEtapa &a, const SubEtapa &b)
{
    return a.ehMapa == b.ehMapa && a.texto == b.texto && a.nome == b.nome && a.peso == b.peso
           && a.concluido == b.concluido && a.dataInicio == b.dataInicio && a.dataFim == b.dataFim;
}

// ---- Etapa ----

Etapa Etapa::fromDocument(const QVariant &armazenado)
{
    Etapa e;
    e.m_armazenado = armazenado;
    if (!docdb::Fields::holdsFields(armazenado)) {
        e.ehMapa = false;
        return e;
    }
    const docdb::Fields m = docdb::Fields::fromValue(armazenado);
    e.nome = textoPresente(m, Chave::nome);
    e.titulo = textoPresente(m, Chave::titulo);
    e.valorOrcado = numero(m.value(Chave::valorOrcado));
    e.peso = numero(m.value(Chave::peso));
    e.concluido = numero(m.value(Chave::concluido));
    e.valorPago = numero(m.value(Chave::valorPago));
    e.dataInicio = DataEtapa::ler(m.value(Chave::dataInicio));
    e.dataFim = DataEtapa::ler(m.value(Chave::dataFim));
    const QVariant medicao = m.value(Chave::dataUltimaMedicao);
    // Stricter than lerData: ISO text and milliseconds are not accepted here, and the value is not
    // converted to local time.
    if (medicao.metaType().id() == QMetaType::QDateTime && medicao.toDateTime().isValid())
        e.dataUltimaMedicao = medicao.toDateTime();
    const QVariant micro = m.value(Chave::microgerenciamento);
    // The type is checked first because toBool alone would also turn the number 1 or the text true
    // into true.
    e.microgerenciamento = micro.metaType().id() == QMetaType::Bool && micro.toBool();
    const QVariant subs = m.value(Chave::subEtapas);
    if (subs.metaType().id() == QMetaType::QVariantList) {
        // Remembers that a list was stored even when it is empty, which temListaSubEtapas could
        // not tell from subEtapas alone.
        e.m_listaArmazenada = true;
        for (const QVariant &s : subs.toList())
            e.subEtapas.append(SubEtapa::fromDocument(s));
    }
    e.temOrdem = m.contains(Chave::ordem);
    e.ordem = numero(m.value(Chave::ordem));
    // These two flags describe the values as stored. Assigning concluido or ordem later does not
    // update them; chaveNaoNumerica looks at the element as it would be written.
    e.concluidoNumerico = numeroOuAusente(m.value(Chave::concluido));
    e.ordemNumerica = numeroOuAusente(m.value(Chave::ordem));
    return e;
}

QVariant Etapa::toDocument() const
{
    const bool armazenada = m_armazenado.isValid();
    const Etapa lida = armazenada ? fromDocument(m_armazenado) : Etapa();
    if (armazenada && lida == *this)
        return m_armazenado;
    docdb::Fields m = docdb::Fields::fromValue(m_armazenado);
    // Unlike SubEtapa, there is no way back to a plain value: once edited, an element that was not
    // a map is written with the full set of keys.
    const bool tudo = !armazenada || !lida.ehMapa;
    if (tudo || nome != lida.nome)
        m.insert(Chave::nome, textoArmazenavel(nome));
    // titulo, dataUltimaMedicao and ordem do not depend on tudo, so a new stage gets these keys
    // only when they differ from their defaults.
    if (titulo != lida.titulo)
        m.insert(Chave::titulo, textoArmazenavel(titulo));
    if (tudo || valorOrcado != lida.valorOrcado)
        m.insert(Chave::valorOrcado, valorOrcado);
    if (tudo || peso != lida.peso)
        m.insert(Chave::peso, peso);
    if (tudo || concluido != lida.concluido)
        m.insert(Chave::concluido, concluido);
    if (tudo || valorPago != lida.valorPago)
        m.insert(Chave::valorPago, valorPago);
    if (tudo || dataInicio != lida.dataInicio)
        m.insert(Chave::dataInicio, dataInicio.armazenavel());
    if (tudo || dataFim != lida.dataFim)
        m.insert(Chave::dataFim, dataFim.armazenavel());
    if (dataUltimaMedicao != lida.dataUltimaMedicao)
        m.insert(Chave::dataUltimaMedicao, dataUltimaMedicao ? QVariant(*dataUltimaMedicao) : nulo());
    if (tudo || microgerenciamento != lida.microgerenciamento)
        m.insert(Chave::microgerenciamento, microgerenciamento);
    // One changed sub-stage rewrites the whole list, but each unchanged one still returns its own
    // stored element.
    if (tudo || subEtapas != lida.subEtapas) {
        QVariantList subs;
        for (const SubEtapa &s : subEtapas)
            subs.append(s.toDocument());
        m.insert(Chave::subEtapas, subs);
    }
    // temOrdem decides whether the key exists. Assigning ordem while temOrdem is false writes
    // nothing and removes the key.
    if (temOrdem != lida.temOrdem || ordem != lida.ordem) {
        if (temOrdem)
            m.insert(Chave::ordem, ordem);
        else
            m.remove(Chave::ordem);
    }
    return m.toValue();
}

std::optional<QString> Etapa::chaveNaoNumerica(const QStringList &chaves) const
{
    return primeiraNaoNumerica(toDocument(), chaves);
}

QList<Etapa> Etapa::listaDe(const QVariant &armazenado)
{
    // Elements that are not maps also get a record, so positions match the stored array and
    // documentoDe puts each one back in its place.
    QList<Etapa> etapas;
    for (const QVariant &e : armazenado.toList())
        etapas.append(fromDocument(e));
    return etapas;
}

QVariantList Etapa::documentoDe(const QList<Etapa> &etapas)
{
    QVariantList lista;
    lista.reserve(etapas.size());
    for (const Etapa &e : etapas)
        lista.append(e.toDocument());
    return lista;
}

bool operator==(const Etapa &a, const Etapa &b)
{
    return a.ehMapa == b.ehMapa && a.nome == b.nome && a.titulo == b.titulo && a.valorOrcado == b.valorOrcado
           && a.peso == b.peso && a.concluido == b.concluido && a.valorPago == b.valorPago
           && a.dataInicio == b.dataInicio && a.dataFim == b.dataFim && a.dataUltimaMedicao == b.dataUltimaMedicao
           && a.microgerenciamento == b.microgerenciamento && a.subEtapas == b.subEtapas && a.temOrdem == b.temOrdem
           && a.ordem == b.ordem;
}

double Etapa::numero(const QVariant &v)
{
    return isNumber(v) ? v.toDouble() : 0.0;
}

std::optional<QDateTime> Etapa::lerData(const QVariant &valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime d = valor.toDateTime();
        return d.isValid() ? std::optional<QDateTime>(d.toLocalTime()) : std::nullopt;
    }
    case QMetaType::QDate: {
        const QDate d = valor.toDate();
        // startOfDay gives the first moment that exists on that day, which is later than 00:00
        // where a clock change skips midnight.
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    case QMetaType::QString: {
        const QString t = valor.toString().trimmed();
        QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(t, Qt::ISODate);
        if (!d.isValid()) {
            const QDate dia = QDate::fromString(t, Qt::ISODate);
            if (dia.isValid())
                d = dia.startOfDay();
        }
        // Text with a UTC mark is moved to local time, which can change the day:
        // 2024-03-10T01:00:00Z is 22:00 on 9 March at UTC-3.
        return d.isValid() ? std::optional<QDateTime>(d.toLocalTime()) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Zero is a real date here, the start of 1970 in UTC, and 86400000 is one day later.
        return QDateTime::fromMSecsSinceEpoch(valor.toLongLong()).toLocalTime();
    default:
        return std::nullopt;
    }
}

// Completion 100 at weight 40 and completion 50 at weight 30 give 40 + 15 = 55. Weights that add
// up to less than 100 are not scaled up, so such a stage cannot reach 100.
double Etapa::conclusaoPorSubEtapas(const QList<SubEtapa> &subEtapas)
{
    double soma = 0;
    for (const SubEtapa &s : subEtapas) {
        if (s.ehMapa)
            soma += s.concluido * s.peso / 100.0;
    }
    return std::clamp(soma, 0.0, 100.0);
}

void Etapa::recalcularPesos(QList<Etapa> &etapas, double valorContrato)
{
    // Written as a negation so that NaN is refused as well as zero and negative values, before the
    // division below.
    if (!(valorContrato > 0))
        return;
    for (Etapa &etapa : etapas) {
        if (!etapa.ehMapa)
            continue;
        // With a contract of 200000, a planned value of 50000 gives weight 25, and a weight of 10
        // with no planned value gives 20000. The planned value then leads: a later call with a
        // contract of 400000 keeps the 20000 and lowers the weight to 5.
        if (etapa.valorOrcado > 0)
            etapa.peso = etapa.valorOrcado / valorContrato * 100.0;
        else if (etapa.peso > 0)
            etapa.valorOrcado = etapa.peso / 100.0 * valorContrato;
        // An empty list that counts as a list sets the completion to 0, while a stored stage
        // without one keeps the completion it had.
        if (etapa.microgerenciamento && etapa.temListaSubEtapas())
            etapa.concluido = conclusaoPorSubEtapas(etapa.subEtapas);
    }
}

double Etapa::progressoPercentual(const QList<Etapa> &etapas)
{
    return progresso::ponderado(etapas);
}

double Etapa::saldoNaoLancado(const QList<Etapa> &etapas, double valorContrato)
{
    double alocado = 0;
    for (const Etapa &e : etapas)
        alocado += e.valorOrcado;
    // Planned values of 120000 against a contract of 100000 give 0, so the result does not show by
    // how much the contract is exceeded.
    return std::max(0.0, valorContrato - alocado);
}

bool Etapa::atrasada(const std::optional<QDateTime> &fim, double concluido, const QDate &hoje)
{
    // A stage without an end date is never late, however low its completion.
    if (!fim || !figures::below(concluido, LimiarConcluida))
        return false;
    // Whole days are compared, so a stage ending today becomes late only tomorrow.
    return hoje > fim->toLocalTime().date();
}

QString Etapa::traduzirNome(const QString &nome, const std::function<QString(const QString &chave)> &rotulo)
{
    struct Fase
    {
        const char16_t *texto;
        const char16_t *chave;
    };
    static const Fase fases[] = {
        {u"Serviços Preliminares e Gerais", u"cubCalcPhasePrelim"},
        {u"Infraestrutura (Fundações)", u"cubCalcPhaseFound"},
        {u"Supraestrutura (Estrutura)", u"cubCalcPhaseStruct"},
        {u"Paredes e Painéis", u"etapaPhaseWallsPanels"},
        {u"Esquadrias (Portas e Janelas)", u"cubCalcPhaseDoors"},
        {u"Vidros e Plásticos", u"cubCalcPhaseGlass"},
        {u"Coberturas e Telhados", u"cubCalcPhaseRoof"},
        {u"Impermeabilizações", u"cubCalcPhaseWaterproof"},
        {u"Revestimentos Internos", u"cubCalcPhaseCoatIn"},
        {u"Forros", u"cubCalcPhaseCeiling"},
        {u"Revestimentos Externos (Fachada)", u"cubCalcPhaseWallOut"},
        {u"Pinturas", u"cubCalcPhasePaint"},
        {u"Pisos e Pavimentação", u"cubCalcPhaseFloor"},
        {u"Acabamentos (Pedras/Rodapés)", u"cubCalcPhaseStone"},
        {u"Instalações Elétricas", u"cubCalcPhaseElectric"},
        {u"Instalações Hidráulicas", u"cubCalcPhaseHydro"},
        {u"Instalações de Esgoto e Pluvial", u"cubCalcPhaseSewer"},
        {u"Louças e Metais", u"cubCalcPhaseMeta"},
        {u"Complementos e Limpeza", u"cubCalcPhaseComp"},
    };
    // Matching is case-sensitive and stops at the first entry found, so the order of the table
    // matters. The text around the match stays: "2. Forros - Sala" keeps its number and its
    // ending.
    for (const Fase &f : fases) {
        const QString texto = QString::fromUtf16(f.texto);
        if (nome.contains(texto)) {
            QString r = nome;
            return r.replace(texto, rotulo(QString::fromUtf16(f.chave)));
        }
    }
    return nome;
}

QString Etapa::numeroCurto(double valor)
{
    QString t = QString::number(valor, 'g', 17);
    // The shortest text that reads back as the same double.
    for (int p = 1; p <= 17; ++p) {
        // The g format may pick an exponent: 50 at one digit is 5e+01, which reads back as 50 and
        // ends the loop.
        const QString c = QString::number(valor, 'g', p);
        if (c.toDouble() == valor) {
            t = c;
            break;
        }
    }
    // Turns such exponent forms into plain decimals, 5e+01 into 50.0. A whole number found without
    // an exponent, such as 25, gets its decimal from the next step.
    if (t.contains(QLatin1Char('e')))
        t = QString::number(valor, 'f', 1);
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

} // namespace vindral
