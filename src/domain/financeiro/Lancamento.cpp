/*
 * Turns stored finance documents into Lancamento records and back, and tells income from expense.
 * Reading walks a document's keys once: campoDe maps each key to a Campo, and the switch in
 * fromDocument decodes the value by that field's rule, so an unreadable value becomes a default,
 * not an error. Writing starts from three shared keys and adds those of the chosen writer. The
 * type tests at the end differ in strictness, so an entry can count in one and not in another.
 */
#include "domain/financeiro/Lancamento.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"


namespace vindral {

namespace {

// A valid variant that holds a null pointer, unlike a default-constructed QVariant, which is
// invalid.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

QVariant opcional(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : nulo();
}

QVariant instante(const std::optional<QDateTime> &v)
{
    return v ? QVariant(*v) : nulo();
}

} // namespace

namespace {

// A further stored field needs a value here, a test in campoDe under its key's length and a case
// in fromDocument; without the test its key is skipped as unknown.
enum class Campo {
    Descricao,
    Valor,
    Tipo,
    Data,
    EtapaVinculada,
    ColaboradorId,
    Categoria,
    DataPagamento,
    Status,
    ComprovanteUrl,
    UsuarioId,
    CriadoEm,
    OrigemModulo,
    SuprimentoVinculadoId,
    GeradoAutomaticamente,
    TagPeriodoFolha,
};

// The field of a stored key; none for a key the record does not know. An entry is read in one
// pass over its keys and a project's finance tab reads thousands at a time, so the key is told by
// its length and then compared with the one or few names of that length (no hashing).
std::optional<Campo> campoDe(const QString &chave)
{
    using C = Lancamento::Chave;
    const auto e = [&](const QString &nome) { return chave == nome; };
    // Each case is the length of the stored key, not of the C++ name: "criado_em" has 9
    // characters, like "descricao". A renamed key must move to the case of its new length or it is
    // not recognised.
    switch (chave.size()) {
    case 4:
        if (e(C::tipo))
            return Campo::Tipo;
        if (e(C::data))
            return Campo::Data;
        break;
    case 5:
        if (e(C::valor))
            return Campo::Valor;
        break;
    case 6:
        if (e(C::status))
            return Campo::Status;
        break;
    case 9:
        if (e(C::descricao))
            return Campo::Descricao;
        if (e(C::categoria))
            return Campo::Categoria;
        if (e(C::criadoEm))
            return Campo::CriadoEm;
        break;
    case 10:
        if (e(C::usuarioId))
            return Campo::UsuarioId;
        break;
    case 13:
        if (e(C::origemModulo))
            return Campo::OrigemModulo;
        break;
    case 14:
        if (e(C::colaboradorId))
            return Campo::ColaboradorId;
        if (e(C::dataPagamento))
            return Campo::DataPagamento;
        break;
    case 15:
        if (e(C::etapaVinculada))
            return Campo::EtapaVinculada;
        if (e(C::comprovanteUrl))
            return Campo::ComprovanteUrl;
        break;
    case 17:
        if (e(C::tagPeriodoFolha))
            return Campo::TagPeriodoFolha;
        break;
    case 22:
        if (e(C::geradoAutomaticamente))
            return Campo::GeradoAutomaticamente;
        break;
    case 23:
        if (e(C::suprimentoVinculadoId))
            return Campo::SuprimentoVinculadoId;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Absent or null gives none; a number or a date gives a present but empty text. Callers that add
// value_or(QString()) merge the two.
std::optional<QString> textoOpcional(const QVariant &v)
{
    if (isAbsent(v))
        return std::nullopt;
    return v.metaType().id() == QMetaType::QString ? v.toString() : QString();
}

// A date stored as text is not parsed; it reads as none.
std::optional<QDateTime> instanteDe(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    return std::nullopt;
}

} // namespace

Lancamento Lancamento::fromDocument(const QString &id, const docdb::Fields &dados)
{
    Lancamento e;
    e.id = id;
    // LancamentosRepository::decoded asks whether this copy still shares its map with a newly read
    // document; modifying `armazenado` ends the sharing, and the entry is decoded again.
    e.armazenado = dados;
    for (auto it = dados.cbegin(); it != dados.cend(); ++it) {
        const std::optional<Campo> campo = campoDe(it.key());
        if (!campo)
            continue;
        const QVariant &v = it.value();
        switch (*campo) {
        case Campo::Descricao:
            e.descricao = textoOpcional(v);
            break;
        case Campo::Valor:
            // A stored 0 gives 0.0 with the flag false; a text such as "doze" gives 0.0 with it
            // true, which keeps the two apart. An absent value leaves `valor` none and the flag
            // false.
            if (!isAbsent(v)) {
                e.valor = isNumber(v) ? v.toDouble() : 0.0;
                e.valorIlegivel = !isNumber(v);
            }
            break;
        case Campo::Tipo:
            e.tipo = textoOpcional(v);
            break;
        case Campo::Data:
            e.data = instanteDe(v);
            break;
        case Campo::EtapaVinculada:
            e.etapaVinculada = textoOpcional(v);
            break;
        case Campo::ColaboradorId:
            // A value of another type stays none here, where textoOpcional would give an empty id.
            if (v.metaType().id() == QMetaType::QString)
                e.colaboradorId = v.toString();
            break;
        case Campo::Categoria:
            e.categoria = textoOpcional(v).value_or(QString());
            break;
        case Campo::DataPagamento:
            e.dataPagamento = instanteDe(v);
            break;
        case Campo::Status:
            e.status = textoOpcional(v).value_or(QString());
            break;
        case Campo::ComprovanteUrl:
            e.comprovanteUrl = textoOpcional(v);
            break;
        case Campo::UsuarioId:
            e.usuarioId = textoOpcional(v).value_or(QString());
            break;
        case Campo::CriadoEm:
            e.criadoEm = instanteDe(v);
            break;
        case Campo::OrigemModulo:
            e.origemModulo = textoOpcional(v).value_or(QString());
            break;
        case Campo::SuprimentoVinculadoId:
            e.suprimentoVinculadoId = textoOpcional(v).value_or(QString());
            break;
        case Campo::GeradoAutomaticamente:
            if (!isAbsent(v))
                e.geradoAutomaticamente = v.toBool();
            break;
        case Campo::TagPeriodoFolha:
            e.tagPeriodoFolha = textoOpcional(v).value_or(QString());
            break;
        }
    }
    return e;
}

docdb::Fields Lancamento::toDocument(Origem origem) const
{
    // None does not survive writing for these three: a missing description or type becomes empty
    // text, and a missing or unreadable amount becomes 0.
    docdb::Fields m{
        {Chave::descricao, descricao.value_or(QString())},
        {Chave::valor, quantia()},
        {Chave::tipo, textoTipo()},
    };
    switch (origem) {
    case Origem::Formulario:
        m.insert(Chave::etapaVinculada, opcional(etapaVinculada));
        m.insert(Chave::data, instante(data));
        m.insert(Chave::colaboradorId, opcional(colaboradorId));
        break;
    case Origem::Suprimentos:
        // Supplies converts its two dates to UTC; the form and payroll write `data` in the time
        // zone it carries. The moment is the same.
        m.insert(Chave::categoria, categoria);
        m.insert(Chave::data, data ? QVariant(data->toUTC()) : nulo());
        m.insert(Chave::dataPagamento, dataPagamento ? QVariant(dataPagamento->toUTC()) : nulo());
        m.insert(Chave::status, status);
        m.insert(Chave::comprovanteUrl, opcional(comprovanteUrl));
        m.insert(Chave::usuarioId, usuarioId);
        m.insert(Chave::criadoEm, criadoEm ? QVariant(*criadoEm) : docdb::FieldValue::serverTimestamp());
        m.insert(Chave::origemModulo, origemModulo);
        m.insert(Chave::suprimentoVinculadoId, suprimentoVinculadoId);
        break;
    case Origem::Folha:
        m.insert(Chave::data, instante(data));
        m.insert(Chave::colaboradorId, opcional(colaboradorId));
        m.insert(Chave::geradoAutomaticamente, geradoAutomaticamente);
        m.insert(Chave::tagPeriodoFolha, tagPeriodoFolha);
        break;
    }
    return m;
}

// A missing type becomes empty text and equals neither name. Case is ignored: "Receita" counts
// here but not in receitaExata.
bool Lancamento::receitaNoControlador() const
{
    const QString t = textoTipo().toLower();
    return t == Receita || t == Entrada;
}

bool Lancamento::despesaNoControlador() const
{
    const QString t = textoTipo().toLower();
    return t == Despesa || t == Saida;
}

// `tipo` is tested first because reading an empty optional is undefined behaviour.
bool Lancamento::despesaExata() const
{
    return tipo && (*tipo == Despesa || *tipo == Saida);
}

bool Lancamento::receitaExata() const
{
    return tipo && (*tipo == Receita || *tipo == Entrada);
}

// The filter is compared as given, before any lower-casing: "receita" also passes "entrada", while
// "Receita" or "saida" reaches the last line and passes only types that contain that word.
bool Lancamento::passaFiltroTipo(const QString &filtro) const
{
    if (filtro == QLatin1String("todos"))
        return true;
    const QString t = textoTipo().toLower();
    if (filtro == Receita)
        return t.contains(Receita) || t.contains(Entrada);
    if (filtro == Despesa)
        return t.contains(Despesa) || t.contains(Saida);
    return t.contains(filtro.toLower());
}

} // namespace vindral
