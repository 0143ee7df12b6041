#include "domain/obras/Etapa.h"

#include "domain/DocumentFields.h"
#include "domain/FigureCompare.h"
#include "domain/obras/ProgressoCronograma.h"

#include <algorithm>
#include <functional>

namespace vindral {

double Etapa::numero(const QVariantMap &m, const QString &chave)
{
    const QVariant v = m.value(chave);
    return isNumber(v) ? v.toDouble() : 0.0;
}

bool Etapa::ehMapa(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantMap;
}

bool Etapa::micro(const QVariantMap &etapa)
{
    const QVariant v = etapa.value(Chave::microgerenciamento);
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

QVariantList Etapa::subEtapas(const QVariantMap &etapa)
{
    const QVariant v = etapa.value(Chave::subEtapas);
    return v.metaType().id() == QMetaType::QVariantList ? v.toList() : QVariantList();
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
        return d.isValid() ? std::optional<QDateTime>(d.toLocalTime()) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QDateTime::fromMSecsSinceEpoch(valor.toLongLong()).toLocalTime();
    default:
        return std::nullopt;
    }
}

double Etapa::conclusaoPorSubEtapas(const QVariantList &subEtapas)
{
    double soma = 0;
    for (const QVariant &sub : subEtapas) {
        if (!ehMapa(sub))
            continue;
        const QVariantMap s = sub.toMap();
        soma += numero(s, Chave::concluido) * numero(s, Chave::peso) / 100.0;
    }
    return std::clamp(soma, 0.0, 100.0);
}

void Etapa::recalcularPesos(QVariantList &etapas, double valorContrato)
{
    if (!(valorContrato > 0))
        return;
    for (QVariant &item : etapas) {
        if (!ehMapa(item))
            continue;
        QVariantMap etapa = item.toMap();
        const double valor = numero(etapa, Chave::valorOrcado);
        if (valor > 0) {
            etapa.insert(Chave::peso, valor / valorContrato * 100.0);
        } else {
            const double peso = numero(etapa, Chave::peso);
            if (peso > 0)
                etapa.insert(Chave::valorOrcado, peso / 100.0 * valorContrato);
        }
        if (micro(etapa) && etapa.value(Chave::subEtapas).metaType().id() == QMetaType::QVariantList)
            etapa.insert(Chave::concluido, conclusaoPorSubEtapas(subEtapas(etapa)));
        item = etapa;
    }
}

double Etapa::progressoPercentual(const QVariantList &etapas)
{
    return progresso::ponderado(etapas);
}

double Etapa::saldoNaoLancado(const QVariantList &etapas, double valorContrato)
{
    double alocado = 0;
    for (const QVariant &item : etapas)
        alocado += numero(item.toMap(), Chave::valorOrcado);
    return std::max(0.0, valorContrato - alocado);
}

bool Etapa::atrasada(const std::optional<QDateTime> &fim, double concluido, const QDate &hoje)
{
    if (!fim || !figures::below(concluido, LimiarConcluida))
        return false;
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
        const QString c = QString::number(valor, 'g', p);
        if (c.toDouble() == valor) {
            t = c;
            break;
        }
    }
    if (t.contains(QLatin1Char('e')))
        t = QString::number(valor, 'f', 1);
    if (!t.contains(QLatin1Char('.')))
        t += QStringLiteral(".0");
    return t;
}

} // namespace vindral
