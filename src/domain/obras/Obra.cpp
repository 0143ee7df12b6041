/*
 * Wraps a project's document fields and builds the sets of fields written back to it. Obra keeps
 * the raw fields and interprets them on each read, falling back when a value has an unexpected
 * type; its changing methods return copies. ObraPatch holds only the keys to write, and nova
 * extends the basic patch with the keys a new project starts with. MembroObra keeps raw fields
 * beside decoded members and is decoded again after a change so that both agree.
 */
#include "domain/obras/Obra.h"
#include "domain/DocumentFields.h"
#include "domain/RecordCodec.h"

#include "backend/ProjectRoles.h"
#include "backend/docdb/FieldValue.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/ObraStatusManager.h"


namespace vindral {

namespace {

QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// Empty text is stored as null, so saving a form with no cover clears the key instead of leaving
// an empty string that would count as text.
QVariant textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? nulo() : QVariant(texto);
}

} // namespace

QString Obra::caminho(const QString &obraId)
{
    return Colecao + QLatin1Char('/') + obraId;
}

QString Obra::caminhoSub(const QString &obraId, const QString &sub)
{
    return caminho(obraId) + QLatin1Char('/') + sub;
}

QString Obra::pastaCapa(const QString &obraId)
{
    return caminho(obraId) + QStringLiteral("/capa");
}

// ---- readers ----

bool Obra::clientePodeBaixarFotos() const
{
    return projectroles::clientMayDownloadPhotos(m_dados);
}

// Ownership and photo download are decided by projectroles from the same fields, so the rule stays
// in one place.
QString Obra::dono() const
{
    return projectroles::ownerUid(m_dados);
}

QString Obra::texto(const QString &chave) const
{
    return DocumentReader(m_dados).textOnly(chave);
}

double Obra::numero(const QString &chave, double padrao) const
{
    return DocumentReader(m_dados).number(chave, padrao);
}

bool Obra::flag(const QString &chave, bool padrao) const
{
    const QVariant v = m_dados.value(chave);
    // Only a stored boolean counts. A number 1 or the text true gives padrao.
    return v.metaType().id() == QMetaType::Bool ? v.toBool() : padrao;
}

std::optional<QDateTime> Obra::data(const QVariant &valor)
{
    return records::lenientTime(valor);
}

// The order of the keys is their priority. A key whose value cannot be read as a date is passed
// over like a missing one.
std::optional<QDateTime> Obra::primeiraData(const QStringList &chaves) const
{
    for (const QString &chave : chaves) {
        if (const std::optional<QDateTime> d = data(m_dados.value(chave)))
            return d;
    }
    return std::nullopt;
}

QString Obra::status(double limiarConcluida) const
{
    return ObraStatusManager::statusDaObra(*this, limiarConcluida);
}

double Obra::areaDoCartao() const
{
    const QVariant total = m_dados.value(Chave::areaTotal);
    // A stored total of 0 is still a number and is returned; the older area is used only when the
    // total is missing or not a number.
    if (isNumber(total))
        return total.toDouble();
    return numero(Chave::area);
}

QString Obra::capaDoCartao() const
{
    const QVariant thumb = m_dados.value(Chave::imagemCapaThumb);
    // Any stored text wins, even an empty one. Null leads on to the full cover, which is why the
    // patches write null for an empty thumbnail.
    if (thumb.metaType().id() == QMetaType::QString)
        return thumb.toString();
    return texto(Chave::imagemCapa);
}

// Adds one person to the size of the list, so 3 members give 4 and a project without a list gives
// 1. A membros list, even an empty one, hides compartilhadoCom.
int Obra::tamanhoEquipe() const
{
    const QVariant membros = m_dados.value(Chave::membros);
    if (membros.metaType().id() == QMetaType::QVariantList)
        return int(membros.toList().size()) + 1;
    const QVariant antigos = m_dados.value(Chave::compartilhadoCom);
    if (antigos.metaType().id() == QMetaType::QVariantList)
        return int(antigos.toList().size()) + 1;
    return 1;
}

// No value means that no usable count is stored, which callers can tell from a count of 0. A count
// stored as a double is not accepted.
std::optional<qint64> Obra::totalRdosArmazenado() const
{
    const QVariant v = m_dados.value(Chave::totalRdos);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong();
    default:
        return std::nullopt;
    }
}

// Items that are not text are dropped, so a position here may differ from the stored one.
QStringList Obra::membrosEmails() const
{
    QStringList lista;
    for (const QVariant &e : m_dados.value(Chave::membrosEmails).toList())
        if (e.metaType().id() == QMetaType::QString)
            lista.append(e.toString());
    return lista;
}

QMap<QString, QStringList> Obra::servicosContratados() const
{
    QMap<QString, QStringList> escopo;
    const docdb::Fields mapa = m_dados.fields(Chave::servicosContratados);
    for (auto it = mapa.begin(); it != mapa.end(); ++it) {
        // A service whose value is not a list is left out, while one with an empty list stays with
        // no items.
        if (it.value().metaType().id() != QMetaType::QVariantList)
            continue;
        QStringList itens;
        for (const QVariant &i : it.value().toList())
            itens.append(i.toString());
        escopo.insert(it.key(), itens);
    }
    return escopo;
}

QString Obra::permissaoFinanceiroCliente() const
{
    const QString v = texto(Chave::permissaoFinanceiroCliente);
    // A missing, empty or non-text permission reads as blocked, so access must be granted
    // explicitly.
    return v.isEmpty() ? FinanceiroBloqueado : v;
}

// ---- writers ----

QDateTime Obra::meiaNoiteLocal(const QDate &dia)
{
    // Local midnight expressed in UTC: 10 May at UTC-3 becomes 10 May 03:00 UTC. Readers must
    // convert to local time before taking the date, or zones east of UTC would show the day
    // before.
    return QDateTime(dia, QTime(0, 0), Qt::LocalTime).toUTC();
}

Obra Obra::fromDocument(const QString &id, docdb::Fields dados)
{
    Obra o;
    o.m_id = id;
    o.m_dados = std::move(dados);
    return o;
}

QList<Obra::ParteArea> Obra::areasDetalhadas() const
{
    QList<ParteArea> partes;
    const QVariant detalhes = m_dados.value(Chave::detalhesArea);
    if (detalhes.metaType().id() != QMetaType::QVariantList)
        return partes;
    for (const QVariant &item : detalhes.toList()) {
        const docdb::Fields parte = docdb::Fields::fromValue(item);
        partes.append({parte.value(ChaveArea::nome).toString(), parte.value(ChaveArea::m2).toDouble()});
    }
    return partes;
}

// The other project's values win key by key, nulls included, and a nested map or list is replaced
// whole. Keys it lacks stay, and its id is used only when this one has none.
Obra Obra::sobrepostaPor(const Obra &outra) const
{
    Obra o = *this;
    if (o.m_id.isEmpty())
        o.m_id = outra.m_id;
    for (auto it = outra.m_dados.begin(); it != outra.m_dados.end(); ++it)
        o.m_dados.insert(it.key(), it.value());
    return o;
}

Obra Obra::comValor(const QString &chave, const QVariant &valor) const
{
    Obra o = *this;
    o.m_dados.insert(chave, valor);
    return o;
}

// Elements that are not maps are skipped, so this list can be shorter than the stored one that
// tamanhoEquipe counts.
QList<MembroObra> Obra::membros() const
{
    QList<MembroObra> lista;
    for (const QVariant &m : m_dados.value(Chave::membros).toList())
        if (docdb::Fields::holdsFields(m))
            lista.append(MembroObra::fromDocument(docdb::Fields::fromValue(m)));
    return lista;
}

ObraPatch ObraPatch::dadosBasicos(const Obra::DadosBasicos &dados)
{
    using Chave = Obra::Chave;
    const QString cliente = dados.cliente.trimmed();
    double area = dados.area;
    // Detailed parts override the typed area: parts of 80 and 20.5 store 100.5 whatever dados.area
    // says.
    if (!dados.detalhesArea.isEmpty()) {
        area = 0.0;
        for (const QVariant &parte : dados.detalhesArea)
            area += parte.toMap().value(Obra::ChaveArea::m2).toDouble();
    }
    docdb::Fields escopo;
    for (auto it = dados.servicosContratados.begin(); it != dados.servicosContratados.end(); ++it)
        if (!it.value().isEmpty())
            escopo.insert(it.key(), QVariant(it.value()).toList());
    // One delivery date goes to three keys below, and without a date all three become null, which
    // clears an earlier one.
    const QVariant entrega = dados.dataEntrega ? QVariant(Obra::meiaNoiteLocal(*dados.dataEntrega)) : nulo();
    const QString capaLocal = dados.caminhoLocalCapa;
    ObraPatch p;
    // Several keys repeat one value: the client's name in three, the area in two. Readers may use
    // any of them, so they must be written together.
    p.m_campos = {
        {Chave::nome, dados.nome.trimmed()},
        {Chave::cliente, cliente},
        {Chave::clienteNome, cliente},
        {Chave::proprietario, cliente},
        {Chave::endereco, dados.endereco.trimmed()},
        {Chave::valorContrato, dados.valorContrato},
        {Chave::area, area},
        {Chave::areaTotal, area},
        {Chave::detalhesArea, dados.detalhesArea},
        {Chave::dataInicio, Obra::meiaNoiteLocal(dados.dataInicio)},
        {Chave::dataEntrega, entrega},
        {Chave::previsaoEntrega, entrega},
        {Chave::dataFim, entrega},
        {Chave::status, dados.status},
        {Chave::servicosContratados, escopo.toValue()},
        {Chave::ultimaAtualizacao, docdb::FieldValue::serverTimestamp()},
        {Chave::imagemCapa, textoOuNulo(dados.imagemCapa)},
        {Chave::imagemCapaThumb, textoOuNulo(dados.imagemCapaThumb)},
        {Chave::uploadPendente, !capaLocal.isEmpty()},
        {Chave::caminhoLocalCapa, textoOuNulo(capaLocal)},
    };
    return p;
}

// Parsed anew on each call, so edits to the returned stages reach the project only through a
// patch.
QList<Etapa> Obra::etapas() const
{
    return Etapa::listaDe(m_dados.value(Chave::etapas));
}

Obra Obra::nova(const QString &id, const QString &uid, const DadosBasicos &dados, const QVariantList &etapas,
                const QString &tipoOrcamento)
{
    // The basic fields come from the same patch an edit uses, so a new project and an edited one
    // store them alike.
    docdb::Fields doc = ObraPatch::dadosBasicos(dados).toDocument();
    doc.insert(Chave::usuarioId, uid);
    doc.insert(Chave::uid, uid);
    doc.insert(Chave::etapas, etapas);
    doc.insert(Chave::progresso, 0.0);
    doc.insert(Chave::fase, FaseInicial);
    doc.insert(Chave::tipoOrcamento, tipoOrcamento);
    doc.insert(Chave::criadoEm, docdb::FieldValue::serverTimestamp());
    // Client permissions start switched off until configuracaoCliente changes them.
    doc.insert(Chave::permissaoDownloadFotos, false);
    doc.insert(Chave::permissaoDownloadRdo, false);
    doc.insert(Chave::exibirEfetivoRdo, false);
    return fromDocument(id, doc);
}

ObraPatch ObraPatch::mudancaStatus(const QString &status)
{
    ObraPatch p;
    p.m_campos = {{Obra::Chave::status, status}};
    return p;
}

// Progress and status are stored as given and not derived here, so the caller must compute them
// from these same stages.
ObraPatch ObraPatch::salvamentoEtapas(const QList<Etapa> &etapas, double progresso, const QString &status)
{
    ObraPatch p;
    p.m_campos = {{Obra::Chave::etapas, Etapa::documentoDe(etapas)}, {Obra::Chave::progresso, progresso}, {Obra::Chave::status, status}};
    return p;
}

// Takes elements already in stored form and leaves progress and status alone.
ObraPatch ObraPatch::reescalaEtapas(const QVariantList &etapas)
{
    ObraPatch p;
    p.m_campos = {{Obra::Chave::etapas, etapas}};
    return p;
}

ObraPatch ObraPatch::capaEnviada(const QString &imagemCapa, const QString &imagemCapaThumb)
{
    ObraPatch p;
    p.m_campos = {{Obra::Chave::imagemCapa, textoOuNulo(imagemCapa)},
                  {Obra::Chave::imagemCapaThumb, textoOuNulo(imagemCapaThumb)},
                  {Obra::Chave::uploadPendente, false},
                  {Obra::Chave::caminhoLocalCapa, nulo()}};
    return p;
}

// Leaves uploadPendente and caminhoLocalCapa alone, so a cover still waiting to be sent stays
// pending.
ObraPatch ObraPatch::capaRemovida()
{
    ObraPatch p;
    p.m_campos = {{Obra::Chave::imagemCapa, nulo()}, {Obra::Chave::imagemCapaThumb, nulo()}};
    return p;
}

// Several choices are stored under two keys each, for example podeBaixarFotos as
// permissaoDownloadFotos and clientePodeBaixarFotos, and both must change together. Without full
// finances the value is FinanceiroResumido, so this patch never writes FinanceiroBloqueado.
ObraPatch ObraPatch::configuracaoCliente(const ConfiguracaoCliente &c)
{
    using Chave = Obra::Chave;
    ObraPatch p;
    p.m_campos = {
        {Chave::permissaoDownloadFotos, c.podeBaixarFotos},
        {Chave::permissaoDownloadRdo, c.podeBaixarPdfs},
        {Chave::exibirEfetivoRdo, c.exibirEfetivo},
        {Chave::exibirGraficoEficiencia, c.exibirGrafico},
        {Chave::exibirCronogramaDetalhado, c.exibirCronograma},
        {Chave::permissaoFinanceiroCliente, c.verFinanceiroCompleto ? Obra::FinanceiroCompleto : Obra::FinanceiroResumido},
        {Chave::clientePodeBaixarFotos, c.podeBaixarFotos},
        {Chave::clientePodeBaixarPdfs, c.podeBaixarPdfs},
        {Chave::configClienteFinanceiroCompleto, c.verFinanceiroCompleto},
        {Chave::configClienteCriaOcorrencia, c.permitirOcorrencia},
    };
    return p;
}

// Sets both owner keys to the same user and returns the patch itself, so calls can be chained.
ObraPatch &ObraPatch::donos(const QString &uid)
{
    m_campos.insert(Obra::Chave::usuarioId, uid);
    m_campos.insert(Obra::Chave::uid, uid);
    return *this;
}

ObraPatch &ObraPatch::tipoOrcamento(const QString &tipo)
{
    m_campos.insert(Obra::Chave::tipoOrcamento, tipo);
    return *this;
}

MembroObra MembroObra::fromDocument(docdb::Fields dados)
{
    // Decoding must come before the move, which leaves dados without its contents.
    MembroObra m = records::decode<MembroObra>(dados);
    m.m_dados = std::move(dados);
    return m;
}

MembroObra MembroObra::convidado(const QString &email, const QString &funcao, const QDateTime &dataConvite,
                                 const QString &status)
{
    MembroObra m;
    m.m_email = email;
    m.m_funcao = funcao;
    m.m_dataConvite = dataConvite;
    m.m_status = status;
    // Encoding just these four keys and reading them back fills m_dados too, which temFuncao and
    // emCarencia rely on; the start of the grace period stays absent.
    return fromDocument(records::encodeOnly(m, {"email", "funcao", "data_convite", "status"}));
}

MembroObra MembroObra::emCarencia(const QDateTime &inicio) const
{
    MembroObra m = *this;
    m.m_status = Obra::MembroCarencia;
    m.m_dataInicioCarencia = inicio;
    // Copying the raw fields first keeps keys that have no member here; only the status and the
    // start date are overwritten.
    docdb::Fields copia = m_dados;
    copia.insert(records::encodeOnly(m, {"status", "data_inicio_carencia"}));
    return fromDocument(copia);
}

// Tests for the key and not its value, so a stored funcao that is empty or null still counts.
bool MembroObra::temFuncao() const
{
    return m_dados.contains(records::key<MembroObra>("funcao"));
}

// The entry's date comes from the record, while the creation time is filled in by the server, so
// the two can differ.
docdb::Fields RegistroRegresso::toDocument() const
{
    return {
        {QStringLiteral("data"), data},
        {QStringLiteral("clima"), QStringLiteral("Sistema")},
        {QStringLiteral("atividades"), QStringLiteral("REGISTRO AUTOMÁTICO: REGRESSO DE OBRA")},
        {QStringLiteral("observacoes"), QStringLiteral("Motivo: ") + motivo},
        {QStringLiteral("autor"), QStringLiteral("Sistema")},
        {QStringLiteral("data_criacao"), docdb::FieldValue::serverTimestamp()},
    };
}

} // namespace vindral

#include "moc_Obra.cpp"
