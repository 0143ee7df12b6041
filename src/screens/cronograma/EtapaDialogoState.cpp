/*
 * Backs the stage dialog: a call to iniciar loads a record or blanks the fields, the editing
 * methods change them and mark the state as modified, and salvar checks them and builds the result
 * that fechar hands to the dialog host. Pickers and the exit alert run as coroutines that await
 * the host's answer and then go through the same setters or closing methods as direct calls. Rows
 * keep typed text beside their SubEtapa, and salvar reconciles the two. Three signals split the
 * refreshes: text fields, number of rows, and the rest.
 */
#include "screens/cronograma/EtapaDialogoState.h"

#include "core/Clock.h"
#include "core/ModuleFiles.h"
#include "l10n/AppLocalizations.h"
#include "l10n/SupportedLocales.h"
#include "domain/obras/Etapa.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "utils/CurrencyHelper.h"

#include <QJSValue>

#include <cmath>

namespace vindral {

namespace {

// Shared by the single-day picker and the period picker, which take their bounds under the same
// keys.
const QString kDataMinima = QStringLiteral("dataMinima");
const QString kDataMaxima = QStringLiteral("dataMaxima");

// Unwraps a value that came from QML as a QJSValue, since its own meta type would hide the date,
// map or string inside from the type checks that follow.
QVariant normal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return v.value<QJSValue>().toVariant();
    return v;
}

// A picker's answer as a day; none for anything else.
std::optional<QDate> diaDe(const QVariant &resposta)
{
    const QVariant v = normal(resposta);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() != QMetaType::QDateTime || !v.toDateTime().isValid())
        return std::nullopt;
    // The day is taken in local time: 02:00 UTC on 11 March is still 10 March at UTC-3, and
    // reading the date without converting would shift the choice by a day.
    return v.toDateTime().toLocalTime().date();
}

} // namespace

EtapaDialogoState::EtapaDialogoState(QObject *parent)
    : ScreenState(parent)
{
}

EtapaDialogoState::~EtapaDialogoState() = default;

void EtapaDialogoState::setDialogId(int id)
{
    // An id of 0 means no dialog yet, and fechar does nothing until another one is set.
    if (m_dialogId == id)
        return;
    m_dialogId = id;
    Q_EMIT appChanged();
}

void EtapaDialogoState::setLocaleName(const QString &nome)
{
    // An empty name is ignored, so the catalogue and the money formatter keep the last usable
    // locale.
    if (nome.isEmpty() || nome == m_localeName)
        return;
    m_localeName = nome;
    Q_EMIT mudou();
}

const AppLocalizations &EtapaDialogoState::textos() const
{
    return SupportedLocales::catalogueFor(m_localeName);
}

DialogHost *EtapaDialogoState::dialogos() const
{
    // The host set through setDialogHost wins; otherwise the application's is used, which is null
    // without services, so callers check the result.
    if (m_dialogosTeste)
        return m_dialogosTeste;
    return services() ? services()->dialogs : nullptr;
}

// Turns an amount into cents and passes the digits through the formatter used for typing, so
// loaded and typed values look alike. Negative amounts count as zero. Rounding matters: 0.29 * 100
// is slightly under 29 as a double, and truncating would lose a cent.
QString EtapaDialogoState::formatarValor(double valor) const
{
    const qint64 centavos = std::llround(std::max(0.0, valor) * 100.0);
    const QString digitos = QString::number(centavos);
    const CurrencyInputFormatter formatador(m_localeName);
    const int fim = int(digitos.size());
    return formatador.formatEditUpdate({}, {digitos, fim, fim}).text;
}

double EtapaDialogoState::lerValor(const QString &texto) const
{
    // The field shows what its mask wrote in the window's locale, so it reads back exactly.
    return CurrencyHelper::lerValor(m_localeName, texto).value_or(0.0);
}

double EtapaDialogoState::lerPeso(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void EtapaDialogoState::marcarModificado()
{
    if (m_modificado)
        return;
    m_modificado = true;
    Q_EMIT mudou();
}

void EtapaDialogoState::setErro(const QString &texto)
{
    if (m_erro == texto)
        return;
    m_erro = texto;
    Q_EMIT mudou();
}

QString EtapaDialogoState::inicioTexto() const
{
    return m_inicio ? m_inicio->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString EtapaDialogoState::fimTexto() const
{
    return m_fim ? m_fim->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Adds the numeric weights, not the row texts: rows of 30 and 45.5 show the hint with "75.5". It
// is empty in simple mode, without rows, and once the sum reaches 100.
QString EtapaDialogoState::somaTexto() const
{
    if (!m_micro || m_linhas.isEmpty())
        return {};
    double soma = 0;
    for (const Linha &l : m_linhas)
        soma += l.sub.peso;
    if (!(soma < 100.0))
        return {};
    return textos().scheduleSumCurrent(QString::number(soma, 'f', 1));
}

void EtapaDialogoState::iniciar(const QVariant &dado, double saldo)
{
    // Only a variant holding exactly an Etapa means editing; an empty or other value starts a new
    // stage.
    m_edicao = dado.metaType() == QMetaType::fromType<Etapa>();
    const Etapa etapa = m_edicao ? dado.value<Etapa>() : Etapa();
    m_saldo = std::max(0.0, saldo);
    m_limite = m_saldo;
    m_nome.clear();
    m_valorTexto.clear();
    m_subEtapasTexto.clear();
    m_inicio.reset();
    m_fim.reset();
    m_micro = false;
    m_linhas.clear();
    m_erro.clear();
    m_mensagemLimite.clear();
    m_modificado = false;
    if (m_edicao) {
        const double valor = etapa.valorOrcado;
        // The stage's own amount is added back to the balance, so it can be kept or raised: with
        // 2000 free and 500 already planned, the limit is 2500.
        m_limite = m_saldo + valor;
        m_nome = etapa.nomeOuVazio();
        m_valorTexto = formatarValor(valor);
        m_inicio = etapa.dataInicio.valor;
        m_fim = etapa.dataFim.valor;
        m_micro = etapa.microgerenciamento;
        QStringList linhasSimples;
        // Sub-stages split in two: records become editable rows, and plain texts become one line
        // each of the simple field.
        for (const SubEtapa &sub : etapa.subEtapas) {
            if (sub.ehMapa)
                m_linhas.append({sub, sub.nomeOuVazio(), Etapa::numeroCurto(sub.peso)});
            else
                linhasSimples.append(sub.texto);
        }
        m_subEtapasTexto = linhasSimples.join(QLatin1Char('\n'));
        // Rows force the switch on whatever the record says, in line with alternarMicro, which
        // refuses to turn it off while rows exist.
        if (!m_linhas.isEmpty())
            m_micro = true;
    }
    // Signals go out only after the fields are complete, so bindings cannot read a half-loaded
    // stage.
    ++m_revisao;
    Q_EMIT camposMudaram();
    Q_EMIT linhasMudaram();
    Q_EMIT mudou();
}

void EtapaDialogoState::definirNome(const QString &texto)
{
    // The mark comes before the comparison, so setting the same text again also counts as a
    // modification.
    marcarModificado();
    if (m_nome == texto)
        return;
    m_nome = texto;
    Q_EMIT camposMudaram();
}

void EtapaDialogoState::definirSubEtapasTexto(const QString &texto)
{
    marcarModificado();
    if (m_subEtapasTexto == texto)
        return;
    m_subEtapasTexto = texto;
    Q_EMIT camposMudaram();
}

double EtapaDialogoState::valorLido() const
{
    return lerValor(m_valorTexto);
}

// Formats the typed text, reads the amount back and cuts it to what is available. With a limit of
// 2500 in an edit, typing 2600 shows 2500, puts the cursor at the end and sets the limit message;
// the next amount within the limit clears it.
CampoDigitado EtapaDialogoState::digitarValor(const QString &texto, int cursor)
{
    const CurrencyInputFormatter formatador(m_localeName);
    const CurrencyInputFormatter::TextEditingValue r = formatador.formatEditUpdate({}, {texto, cursor, cursor});
    QString mostrado = r.text;
    int posicao = r.selectionEnd;
    marcarModificado();
    const double valor = lerValor(mostrado);
    // An edit compares with the limit, a sum of two doubles, and gets a cent of slack; a new stage
    // compares with the balance directly.
    const bool excede = m_edicao ? valor > m_limite + 0.01 : valor > m_saldo;
    QString limite;
    if (excede) {
        limite = textos().scheduleActionLimitReached();
        mostrado = formatarValor(m_edicao ? m_limite : m_saldo);
        posicao = int(mostrado.size());
    }
    if (limite != m_mensagemLimite) {
        m_mensagemLimite = limite;
        Q_EMIT mudou();
    }
    if (mostrado != m_valorTexto) {
        m_valorTexto = mostrado;
        Q_EMIT camposMudaram();
    }
    // The result is returned even when the stored text did not change and no signal went out,
    // because the field may still show the raw typed text.
    CampoDigitado campo;
    campo.text = mostrado;
    campo.cursorPosition = posicao;
    return campo;
}

QCoro::Task<> EtapaDialogoState::abrirData(bool inicio)
{
    DialogHost *host = dialogos();
    if (!host)
        co_return;
    // The picker opens on the date being edited. A missing end falls back to the start, and with
    // neither the picker opens on the current time.
    QDateTime inicial;
    if (inicio && m_inicio)
        inicial = *m_inicio;
    else if (!inicio && (m_fim || m_inicio))
        inicial = m_fim ? *m_fim : *m_inicio;
    else
        inicial = agora().toLocalTime();
    const QVariantMap propriedades{{QStringLiteral("dataInicial"), inicial},
                                   {kDataMinima, QDate(2000, 1, 1).startOfDay()},
                                   {kDataMaxima, QDate(2100, 1, 1).startOfDay()},
                                   {QStringLiteral("localeName"), m_localeName}};
    auto operacao = guarded([this, host, inicio, propriedades](Guard step) -> QCoro::Task<> {
        auto dialogo = step(host->open(seletorDataUrl(), propriedades));
        const std::optional<QDate> dia = diaDe(co_await dialogo);
        // An answer without a date leaves the fields and the modified flag as they were.
        if (!dia)
            co_return;
        if (inicio)
            definirInicio(*dia);
        else
            definirFim(*dia);
    });
    co_await operacao;
}

void EtapaDialogoState::definirInicio(const QDate &dia)
{
    marcarModificado();
    // Cleared directly instead of through setErro, so the error and the new date share one signal.
    m_erro.clear();
    m_inicio = dia.startOfDay();
    // Keeps start no later than end by moving the other date: a start of 20 May against an end of
    // 10 May makes both 20 May. definirFim does the reverse.
    if (m_fim && *m_inicio > *m_fim)
        m_fim = m_inicio;
    Q_EMIT mudou();
}

void EtapaDialogoState::definirFim(const QDate &dia)
{
    marcarModificado();
    m_erro.clear();
    m_fim = dia.startOfDay();
    if (m_inicio && *m_fim < *m_inicio)
        m_inicio = m_fim;
    Q_EMIT mudou();
}

// Returns the position actually in force, so the caller can put the switch back when turning it
// off is refused because rows exist.
bool EtapaDialogoState::alternarMicro(bool ligado)
{
    marcarModificado();
    if (!ligado && !m_linhas.isEmpty()) {
        setErro(textos().scheduleMicroLock());
        return m_micro;
    }
    m_erro.clear();
    m_micro = ligado;
    Q_EMIT mudou();
    return m_micro;
}

void EtapaDialogoState::adicionarLinha()
{
    marcarModificado();
    m_erro.clear();
    SubEtapa nova;
    nova.nome = QString();
    // The empty weight text reads as 0, so salvar refuses the row until it is filled in.
    m_linhas.append({nova, QString(), QString()});
    ++m_revisao;
    Q_EMIT linhasMudaram();
    Q_EMIT mudou();
}

void EtapaDialogoState::removerLinha(int i)
{
    if (i < 0 || i >= m_linhas.size())
        return;
    marcarModificado();
    m_erro.clear();
    m_linhas.removeAt(i);
    ++m_revisao;
    Q_EMIT linhasMudaram();
    Q_EMIT mudou();
}

QString EtapaDialogoState::nomeLinha(int i) const
{
    return i >= 0 && i < m_linhas.size() ? m_linhas.at(i).nome : QString();
}

// Changes only the row's text and sends no signal; salvar copies the trimmed name into the
// SubEtapa.
void EtapaDialogoState::definirNomeLinha(int i, const QString &texto)
{
    if (i < 0 || i >= m_linhas.size())
        return;
    marcarModificado();
    m_linhas[i].nome = texto;
}

QString EtapaDialogoState::pesoLinhaTexto(int i) const
{
    return i >= 0 && i < m_linhas.size() ? m_linhas.at(i).peso : QString();
}

// Limits a weight to what the other rows leave: with 70 elsewhere, typing 45 stores 30 and returns
// "30.0". Within the limit the text is kept as typed, comma included, beside its numeric value.
QString EtapaDialogoState::definirPesoLinha(int i, const QString &texto)
{
    if (i < 0 || i >= m_linhas.size())
        return texto;
    marcarModificado();
    double peso = lerPeso(texto);
    double outros = 0;
    for (int j = 0; j < m_linhas.size(); ++j) {
        if (j != i)
            outros += m_linhas.at(j).sub.peso;
    }
    QString mostrado = texto;
    if (peso + outros > 100.0) {
        peso = 100.0 - outros;
        mostrado = QString::number(peso, 'f', 1);
    }
    m_linhas[i].peso = mostrado;
    m_linhas[i].sub.peso = peso;
    ++m_revisao;
    Q_EMIT mudou();
    return mostrado;
}

QString EtapaDialogoState::datasLinha(int i) const
{
    if (i < 0 || i >= m_linhas.size())
        return {};
    const std::optional<QDateTime> &a = m_linhas.at(i).sub.dataInicio.valor;
    const std::optional<QDateTime> &b = m_linhas.at(i).sub.dataFim.valor;
    if (!a || !b)
        return {};
    return a->toString(QStringLiteral("dd/MM")) + QStringLiteral(" - ") + b->toString(QStringLiteral("dd/MM"));
}

SubEtapa EtapaDialogoState::linha(int i) const
{
    return i >= 0 && i < m_linhas.size() ? m_linhas.at(i).sub : SubEtapa();
}

// Missing row dates borrow the stage's bounds for the comparison, but a range is returned only
// when the row has both. An accepted request also clears an earlier error.
std::optional<PeriodoDaLinha> EtapaDialogoState::periodoDaLinha(int i)
{
    if (i < 0 || i >= m_linhas.size())
        return std::nullopt;
    if (!m_inicio || !m_fim) {
        setErro(textos().scheduleParentDateReq());
        return std::nullopt;
    }
    setErro({});
    const std::optional<QDateTime> &a = m_linhas.at(i).sub.dataInicio.valor;
    const std::optional<QDateTime> &b = m_linhas.at(i).sub.dataFim.valor;
    QDateTime inicio = a ? *a : *m_inicio;
    QDateTime fim = b ? *b : *m_fim;
    if (inicio < *m_inicio)
        inicio = *m_inicio;
    if (fim > *m_fim)
        fim = *m_fim;
    PeriodoDaLinha periodo{*m_inicio, *m_fim, std::nullopt, std::nullopt};
    if (a && b) {
        // Avoids a reversed range for a row lying after the stage: 25 to 30 May in a stage ending
        // on 20 May becomes 20 to 20 May.
        periodo.inicio = inicio > fim ? fim : inicio;
        periodo.fim = fim;
    }
    return periodo;
}

QCoro::Task<> EtapaDialogoState::abrirDatasLinha(int i)
{
    const std::optional<PeriodoDaLinha> periodo = periodoDaLinha(i);
    DialogHost *host = dialogos();
    if (!periodo || !host)
        co_return;
    // The picker's properties, as the dialog host hands them to it.
    QVariantMap propriedades{{kDataMinima, periodo->minimo},
                             {kDataMaxima, periodo->maximo},
                             {QStringLiteral("localeName"), m_localeName}};
    if (periodo->inicio && periodo->fim) {
        propriedades.insert(QStringLiteral("inicio"), *periodo->inicio);
        propriedades.insert(QStringLiteral("fim"), *periodo->fim);
    }
    auto operacao = guarded([this, host, i, propriedades](Guard step) -> QCoro::Task<> {
        auto dialogo = step(host->open(seletorPeriodoUrl(), propriedades));
        // The picker's answer has to be unwrapped first, since a JavaScript object becomes a
        // QVariantMap only through toVariant.
        const QVariant resposta = normal(co_await dialogo);
        if (resposta.metaType().id() != QMetaType::QVariantMap)
            co_return;
        const std::optional<QDate> a = diaDe(resposta.toMap().value(QStringLiteral("inicio")));
        const std::optional<QDate> b = diaDe(resposta.toMap().value(QStringLiteral("fim")));
        // Both days are needed; a partial answer leaves the row untouched.
        if (a && b)
            definirDatasLinha(i, *a, *b);
    });
    co_await operacao;
}

void EtapaDialogoState::definirDatasLinha(int i, const QDate &inicio, const QDate &fim)
{
    // The index is checked here too, as the rows may have changed while the picker was open.
    if (i < 0 || i >= m_linhas.size())
        return;
    marcarModificado();
    m_linhas[i].sub.dataInicio = DataEtapa::de(inicio.startOfDay());
    m_linhas[i].sub.dataFim = DataEtapa::de(fim.startOfDay());
    ++m_revisao;
    Q_EMIT mudou();
}

// Checks in order the name and value, the stage's period, then the rows, and stops at the first
// failure with its error set. The result is assigned only at the end, so a refused save leaves the
// previous one in place.
bool EtapaDialogoState::salvar()
{
    setErro({});
    const double valor = valorLido();
    if (m_nome.isEmpty() || !(valor > 0)) {
        setErro(textos().scheduleMainIncomplete());
        return false;
    }
    QList<SubEtapa> subEtapas;
    if (m_micro) {
        // Only micromanagement requires the stage's period; a simple stage can be saved without
        // dates.
        if (!m_inicio || !m_fim) {
            setErro(textos().scheduleParentDateReq());
            return false;
        }
        double soma = 0;
        for (Linha &l : m_linhas) {
            l.sub.nome = l.nome.trimmed();
            // The weight is read again from the row's text, and the rows visited before a refusal
            // keep their updated values.
            const double peso = lerPeso(l.peso);
            l.sub.peso = peso;
            if (l.nome.trimmed().isEmpty() || !(peso > 0) || !l.sub.dataInicio.valor || !l.sub.dataFim.valor) {
                setErro(textos().scheduleSubIncomplete());
                return false;
            }
            soma += peso;
        }
        if (!m_linhas.isEmpty()) {
            // A tolerance for sums of decimal weights (33.3 three times is not above 100).
            if (soma > 100.0 + 1e-9) {
                setErro(textos().scheduleWeightError());
                return false;
            }
            if (soma < 100.0 - 1e-9) {
                // A shortfall is shared equally, not in proportion: weights of 30 and 50 lack 20,
                // gain 10 each and become 40 and 60. The row text is rewritten too, so the fields
                // show the new weights.
                const double parte = (100.0 - soma) / double(m_linhas.size());
                for (Linha &l : m_linhas) {
                    const double peso = l.sub.peso + parte;
                    l.sub.peso = peso;
                    l.peso = Etapa::numeroCurto(peso);
                }
            }
        }
        for (const Linha &l : m_linhas)
            subEtapas.append(l.sub);
        ++m_revisao;
        Q_EMIT mudou();
    } else {
        // Each nonblank line becomes one sub-stage, trimmed; blank lines are dropped.
        for (const QString &linha : m_subEtapasTexto.split(QLatin1Char('\n'))) {
            const QString t = linha.trimmed();
            if (!t.isEmpty())
                subEtapas.append(SubEtapa::linha(t));
        }
    }
    // Starts from a default Etapa, so fields of the loaded record outside the six set below are
    // not carried over.
    m_resultado = Etapa();
    m_resultado.nome = m_nome.trimmed();
    m_resultado.valorOrcado = valor;
    m_resultado.subEtapas = subEtapas;
    m_resultado.dataInicio = DataEtapa::de(m_inicio);
    m_resultado.dataFim = DataEtapa::de(m_fim);
    m_resultado.microgerenciamento = m_micro;
    return true;
}

// Closes at most once. Without a host or an id it returns before setting the flag, so a later call
// can still close.
void EtapaDialogoState::fechar(const QVariant &resultado)
{
    if (m_fechado)
        return;
    DialogHost *host = dialogos();
    if (!host || m_dialogId == 0)
        return;
    // Set before the call, so a second request arriving during the close is ignored.
    m_fechado = true;
    host->close(m_dialogId, resultado);
}

void EtapaDialogoState::salvarEFechar()
{
    if (salvar())
        fechar(QVariant::fromValue(m_resultado));
}

QCoro::Task<> EtapaDialogoState::pedirSaida()
{
    if (!m_modificado) {
        // An empty result tells leaving apart from a save, which passes an Etapa.
        fechar({});
        co_return;
    }
    DialogHost *host = dialogos();
    if (!host)
        co_return;
    auto operacao = guarded([this, host](Guard step) -> QCoro::Task<> {
        auto alerta = step(host->open(alertaSaidaUrl(), {}, DialogHost::Modal, false));
        const QString escolha = normal(co_await alerta).toString();
        // Any answer other than these two keeps the dialog open with its edits, as does a save
        // that fails its checks.
        if (escolha == QLatin1String("descartar"))
            fechar({});
        else if (escolha == QLatin1String("salvar"))
            salvarEFechar();
    });
    co_await operacao;
}

QUrl EtapaDialogoState::alertaSaidaUrl()
{
    return moduleUrl(u"screens/cronograma/ModalAlertaSaidaEtapa.qml");
}

QUrl EtapaDialogoState::seletorDataUrl()
{
    return moduleUrl(u"widgets/ModalSeletorData.qml");
}

QUrl EtapaDialogoState::seletorPeriodoUrl()
{
    return moduleUrl(u"widgets/ModalSeletorPeriodo.qml");
}

} // namespace vindral

#include "moc_EtapaDialogoState.cpp"
