// The stored form of every record. Two tables over all of them:
//
//  - storedForm: each writer's document, as the application writes it, is exactly the document
//    kept in tests/fixtures/records/documents.txt (the database's stored bytes, written by the
//    records before they shared one codec); and where a record reads what it writes, such a
//    document read and written again gives the same bytes.
//  - reading: what a record reads of a document whose key is absent, null, of another type or
//    under an older name, for every key the record knows, kept as one digest per key in
//    tests/fixtures/records/readings.txt.
//
// Both files are written again by running the test with VINDRAL_RECORD_FIXTURES=write: only for
// a new record or a change of its stored form that is meant, as stored data is a contract.

#include "backend/docdb/Encoding.h"
#include "backend/docdb/FieldValue.h"
#include "domain/MailRepository.h"
#include "domain/PedidosArquivoRepository.h"
#include "domain/RecordCodec.h"
#include "domain/album/FotoAlbum.h"
#include "domain/almoxarifado/Ferramenta.h"
#include "domain/almoxarifado/Movimentacao.h"
#include "domain/arquivos/ArquivoObra.h"
#include "domain/bi/MesBi.h"
#include "domain/compras/RegistroCompra.h"
#include "domain/configuracoes/Configuracoes.h"
#include "domain/configuracoes/CustosOperacionais.h"
#include "domain/configuracoes/PushGlobal.h"
#include "domain/conta/AssinaturaUsuario.h"
#include "domain/conta/ContatoEmail.h"
#include "domain/conta/LogsConsumoDigitalRepository.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/RegistroAuditoria.h"
#include "domain/conta/TicketSuporte.h"
#include "domain/conta/TutorialModel.h"
#include "domain/cub/TabelaCub.h"
#include "domain/diarios/Rdo.h"
#include "domain/diarios/RelatorioGerado.h"
#include "domain/equipe/Colaborador.h"
#include "domain/financeiro/Lancamento.h"
#include "domain/notas/NotaModel.h"
#include "domain/notificacoes/Notificacao.h"
#include "domain/obras/AcessoMembro.h"
#include "domain/obras/AddonPortalObra.h"
#include "domain/obras/Etapa.h"
#include "domain/obras/Obra.h"
#include "domain/ocorrencias/OcorrenciaModel.h"
#include "domain/suprimentos/SuprimentoModel.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

#include <functional>
#include <stdexcept>

#include <time.h>

using namespace vindral;

namespace {

using docdb::Fields;

// Pins how records are written to and read from stored documents by comparing bytes with fixture
// files. On the writing side, escritas lists sample writers, forma encodes what they give, and
// storedForm compares it with the kept document, then reads and writes that again. On the reading
// side, leituras pairs a base document with a reader; lerChave varies one key, a vista overload
// turns the record into fields, and resumo digests the results for reading. Both tables are
// rebuilt in each test run and addressed by index, so they must come out the same each time.
const QString Fixtures = QStringLiteral(VINDRAL_TEST_FIXTURES "/records/");

// Only the exact value "write" counts. With the variable unset qgetenv gives an empty array, so a
// normal run compares and leaves the fixture files alone.
bool escrevendo()
{
    return qgetenv("VINDRAL_RECORD_FIXTURES") == "write";
}

// The month is fixed to March 2024 and the seconds to 15, so a format that drops seconds or
// milliseconds shows in the bytes. For example utc(5, 14, 30, 250) is 2024-03-05 14:30:15.250 UTC.
QDateTime utc(int dia, int hora, int minuto = 0, int ms = 0)
{
    return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto, 15, ms), Qt::UTC);
}

// These constants are built before main sets the time zone. That does no harm because they are
// given in UTC; conversions to local time happen later, inside the functions that build the
// samples.
const QDateTime T1 = utc(5, 14, 30, 250);
// Differs from T1 in both day and time and has no milliseconds, so two dates swapped between
// members of one record change the bytes.
const QDateTime T2 = utc(9, 8, 5);
// The current time handed to the readers that ask for one. Being fixed, it keeps a reading from
// depending on the day the test runs.
const QDateTime Agora = utc(20, 12);

// A write's sentinels (the server's time, a deleted key) as a map that names them, so that the
// stored form of a write can be kept and compared.
QVariant semSentinelas(const QVariant &v)
{
    // The sentinel test comes before the tests on type, as a sentinel has to be caught before it
    // can reach the encoder. Its kind is kept as a plain number, so renumbering the kinds changes
    // the fixture documents even where the writers stay the same. The operand is taken as it is,
    // without a further walk.
    if (const docdb::FieldValue *s = docdb::FieldValue::from(v))
        return QVariantMap{{QStringLiteral("$sentinela"), qint64(s->kind())}, {QStringLiteral("$operando"), s->operand()}};
    // Matches the exact type QVariantList. Elements are walked one by one, so a sentinel inside a
    // list of maps is replaced too.
    if (v.metaType().id() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant &e : v.toList())
            out << semSentinelas(e);
        return out;
    }
    // A text read where a list was expected reads as its characters (each element a QChar).
    if (v.metaType().id() == QMetaType::QChar)
        return QVariantMap{{QStringLiteral("$caractere"), v.toString()}};
    // Rebuilding into a QVariantMap sorts the entries by key. The order in which a record inserts
    // its keys therefore does not reach the bytes compared; where order matters, a view has to
    // give it as a list.
    if (Fields::holdsFields(v)) {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it)
            out.insert(it.key(), semSentinelas(it.value()));
        return out;
    }
    // Numbers, texts, dates, bytes and null pass unchanged, so their stored type stays part of
    // what is compared: an integer 7 and a fraction 7.0 are different values to the encoder.
    return v;
}

// Both sides of a comparison go through this one path, written documents as well as views of
// records read. Sentinels are replaced before encoding, so the result depends on no server and can
// be decoded again by lido.
QByteArray forma(const Fields &f)
{
    return docdb::detail::encodeDocument(Fields::fromValue(semSentinelas(f.toValue())));
}

// Undoes the encoding but not the replacement of sentinels: a key written as the server's time
// comes back as the map with $sentinela and $operando. A record read again in storedForm meets
// that map and has to write its sentinel anew for the bytes to agree.
Fields lido(const QByteArray &armazenado)
{
    return docdb::detail::decodeDocument(armazenado);
}

// ---- the fixture files ----------------------------------------------------------------------

// "name base64" lines; "#" starts a comment (the document as Qt prints it, for a reader).
QMap<QString, QByteArray> lerArquivo(const QString &nome)
{
    // Stays empty when the file cannot be opened. The callers look their name up with value(), get
    // an empty array and fail with their own message, so a lost fixture file does not pass
    // unnoticed.
    QMap<QString, QByteArray> out;
    QFile f(Fixtures + nome);
    // Opened without text mode, so the fixture files must end their lines in a plain newline. A
    // carriage return would stay at the end of a digest and make it differ from the computed one.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        // The split leaves an empty piece after the last newline, which is skipped here together
        // with the comment lines.
        if (linha.isEmpty() || linha.startsWith('#'))
            continue;
        // The first space parts name and value. Names must therefore hold no space, while base64
        // and hex text have none of their own. If a name occurs twice, the later line replaces the
        // earlier one in the map.
        const qsizetype espaco = linha.indexOf(' ');
        out.insert(QString::fromUtf8(linha.left(espaco)), linha.mid(espaco + 1));
    }
    return out;
}

// Writes one fixture file whole, in the order of the rows given. The comment callback returns
// either nothing or a complete "#" line with its newline; text without the newline would run into
// the row's name, and lerArquivo would then skip the row as a comment.
void escreverArquivo(const QString &nome, const QByteArray &cabecalho, const QList<std::pair<QString, QByteArray>> &linhas,
                     const std::function<QByteArray(const QString &, const QByteArray &)> &comentario)
{
    QFile f(Fixtures + nome);
    // Truncating matters when the new content is shorter than the old. On failure QVERIFY marks
    // the running test as failed, but it returns from this helper only, and initTestCase goes on
    // to its next step.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cabecalho);
    for (const auto &[chave, valor] : linhas)
        f.write(comentario(chave, valor) + chave.toUtf8() + ' ' + valor + '\n');
}

// ---- a record's members, for the reading table ------------------------------------------------

// What a record read, member by member, as fields: absent members are "<none>".
struct Vista
{
    // Collects the labelled values. The labels go into the bytes that are digested, so renaming
    // one changes the digests of all keys of that record, although the record itself reads the
    // same.
    Fields f;
    // A text of its own rather than a null or an empty text, so that a member without a value is
    // told apart from one that holds null or "".
    static QVariant nenhum() { return QStringLiteral("<none>"); }
    // The other overloads turn their argument into a QVariant and end here. Returning the object
    // is what lets a view be written as one chain of calls.
    Vista &operator()(const char *k, const QVariant &v)
    {
        f.insert(QString::fromLatin1(k), v);
        return *this;
    }
    Vista &operator()(const char *k, const QString &v) { return (*this)(k, QVariant(v)); }
    // Needed for plain C strings: without it a const char pointer would pick the bool overload,
    // since the language prefers that built-in conversion to one through QVariant or QString, and
    // each such text would be seen as true.
    Vista &operator()(const char *k, const char *v) { return (*this)(k, QVariant(QString::fromUtf8(v))); }
    Vista &operator()(const char *k, double v) { return (*this)(k, QVariant(v)); }
    Vista &operator()(const char *k, qint64 v) { return (*this)(k, QVariant(v)); }
    // Widened to qint64, so changing a member from int to qint64 leaves its view and the digests
    // as they are.
    Vista &operator()(const char *k, int v) { return (*this)(k, QVariant(qint64(v))); }
    Vista &operator()(const char *k, bool v) { return (*this)(k, QVariant(v)); }
    Vista &operator()(const char *k, const QDateTime &v)
    {
        return (*this)(k, v.isValid() ? QVariant(v.toUTC()) : QVariant(QStringLiteral("<invalid>")));
    }
    // Made a list of variants, the one list type that semSentinelas walks; the order and any
    // repeated texts stay visible.
    Vista &operator()(const char *k, const QStringList &v) { return (*this)(k, QVariant(QVariantList(v.cbegin(), v.cend()))); }
    Vista &operator()(const char *k, const QList<int> &v)
    {
        // The elements are widened one by one, so weekdays such as {1, 3, 5} appear as the
        // integers 1, 3 and 5 in 64 bits, as single int members do.
        QVariantList l;
        for (int n : v)
            l << qint64(n);
        return (*this)(k, QVariant(l));
    }
    Vista &operator()(const char *k, const QMap<QString, qint64> &v)
    {
        QVariantMap m;
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            m.insert(it.key(), it.value());
        return (*this)(k, QVariant(m));
    }
    template<typename T>
    Vista &operator()(const char *k, const std::optional<T> &v)
    {
        return v ? (*this)(k, *v) : (*this)(k, nenhum());
    }
    Vista &operator()(const char *k, const Fields &v) { return (*this)(k, v.toValue()); }
    // Lets the functions below end in a chain of calls and still return Fields.
    operator Fields() const { return f; }
};

// The pattern of the views that follow: they list the members by hand, under the members' own
// names. A member added to a record is not covered until it is added to its view, and adding it
// changes the digests of that record's keys, so readings.txt has to be written again.
Fields vista(const NotaModel &n)
{
    return Vista()("id", n.id)("obraId", n.obraId)("titulo", n.titulo)("descricao", n.descricao)("dataCriacao", n.dataCriacao)(
        "dataLembrete", n.dataLembrete)("cor", n.cor)("resolvido", n.resolvido)("repetirDiariamente", n.repetirDiariamente)(
        "diasSemana", n.diasSemana)("emailsPermitidos", n.emailsPermitidos);
}

Fields vista(const OcorrenciaModel &o)
{
    return Vista()("id", o.id)("obraId", o.obraId)("titulo", o.titulo)("descricao", o.descricao)("tipo", o.tipo)("status", o.status)(
        "visibilidade", o.visibilidade)("dataAbertura", o.dataAbertura)("autorId", o.autorId)("autorNome", o.autorNome)(
        "fotosProblema", o.fotosProblema)("responsaveisNotificados", o.responsaveisNotificados)(
        "resolucaoDescricao", o.resolucaoDescricao)("fotosResolucao", o.fotosResolucao)("dataResolucao", o.dataResolucao)(
        "resolvidoPorId", o.resolvidoPorId)("resolvidoPorNome", o.resolvidoPorNome);
}

Fields vista(const std::optional<SuprimentoModel> &s)
{
    // A reader that turns a document down returns no value. That outcome is viewed as a field of
    // its own, so a key value that makes the whole document unreadable gets a digest like any
    // other reading.
    if (!s)
        return Vista()("<refused>", true);
    return Vista()("id", s->id)("obraId", s->obraId)("descricao", s->descricao)("valor", s->valor)("urlsNotas", s->urlsNotas)(
        "urlsMateriais", s->urlsMateriais)("dataRegistro", s->dataRegistro)("registradoPor", s->registradoPor)(
        "lancadoNoFinanceiro", s->lancadoNoFinanceiro)("financeiroId", s->financeiroId);
}

Fields vista(const Movimentacao &m)
{
    return Vista()("id", m.id)("ferramentaId", m.ferramentaId)("nomeFerramenta", m.nomeFerramenta)("status", m.status)(
        "localDestino", m.localDestino)("obraId", m.obraId)("responsavel", m.responsavel)("justificativa", m.justificativa)(
        "fotoComprovanteUrl", m.fotoComprovanteUrl)("dataMovimentacao", m.dataMovimentacao);
}

Fields vista(const Ferramenta &f)
{
    return Vista()("id", f.id)("nome", f.nome)("descricao", f.descricao)("status", f.status)("localAtual", f.localAtual)(
        "tipoControle", f.tipoControle)("quantidadeTotal", f.quantidadeTotal)("alocacoes", f.alocacoes)("obraId", f.obraId)(
        "responsavel", f.responsavel)("fotoUrl", f.fotoUrl)("criadoEm", f.criadoEm)("atualizadoEm", f.atualizadoEm);
}

Fields vista(const ArquivoObra &a)
{
    return Vista()("id", a.id)("nome", a.nome)("nomeArmazenado", a.nomeArmazenado)("categoria", a.categoria)("tipo", a.tipo)(
        "url", a.url)("tamanho", a.tamanho)("dataUpload", a.dataUpload)("autor", a.autor);
}

Fields vista(const MesBi &m)
{
    return Vista()("chaveMes", m.chaveMes)("mesAno", m.mesAno)("mrrBruto", m.mrrBruto)("mrrLiquido", m.mrrLiquido)(
        "custosOperacionais", m.custosOperacionais)("lucroLiquido", m.lucroLiquido)("assinantesAtivos", m.assinantesAtivos);
}

Fields vista(const CustosOperacionais &c)
{
    return Vista()("vpsCost", c.vpsCost)("iaCost", c.iaCost)("firebaseCost", c.firebaseCost)("apiIaCost", c.apiIaCost)(
        "devAppleCost", c.devAppleCost)("appleGoogleFee", c.appleGoogleFee)("stripeFee", c.stripeFee)("impostos", c.impostos);
}

Fields vista(const TicketSuporte &t)
{
    // Both tipo and tipoGravado are listed, so a change in either one alone shows in the digest.
    return Vista()("id", t.id)("uidUsuario", t.uidUsuario)("nome", t.nome)("nomeUsuario", t.nomeUsuario)("dataEnvio", t.dataEnvio)(
        "email", t.email)("tipo", t.tipo)("tipoGravado", t.tipoGravado)("assunto", t.assunto)("descricao", t.descricao)(
        "status", t.status)("dataCriacao", t.dataCriacao)("origemAtendimento", t.origemAtendimento);
}

Fields vista(const TabelaCub &t)
{
    Fields valores;
    // The order of the entries is kept beside the entries themselves, because forma passes maps
    // through a QVariantMap and so sorts them by key. Without this list a table read in another
    // order would give the same digest.
    QStringList ordem;
    for (auto v = t.valores.cbegin(); v != t.valores.cend(); ++v) {
        valores.insert(v.key(), *v ? QVariant(**v) : Vista::nenhum());
        ordem << v.key();
    }
    return Vista()("uf", t.uf)("valores", valores)("ordem", ordem)("atualizacao", t.atualizacao)("outros", t.outros);
}

Fields vista(const Rdo &r)
{
    // Each attendance entry is viewed as fields nested in a list, which keeps their order and lets
    // an entry dropped by the reader show as a shorter list.
    QVariantList presentes;
    for (const PresencaRdo &p : r.equipePresente)
        presentes << Fields(Vista()("colaboradorId", p.colaboradorId)("nome", p.nome)("cargo", p.cargo)("valorPadrao", p.valorPadrao)(
                                "tipoPagamento", p.tipoPagamento)("presenca", p.presenca))
                         .toValue();
    // Pairs in a list rather than a map: {"Ajudante", 2} becomes the list of that text and 2. The
    // order of the roles and a role named twice stay visible, which a map would hide.
    QVariantList mao;
    for (const auto &[cargo, n] : r.maoObra)
        mao << QVariantList{cargo, qint64(n)};
    // The lists are wrapped in QVariant by hand to choose the plain overload. Photos are viewed
    // through fotosArmazenadas, so what counts here is the form in which the report stores them,
    // not the objects in r.fotos.
    return Vista()("obraId", r.obraId)("id", r.id)("data", r.data)("clima", r.clima)("equipePresente", QVariant(presentes))(
        "maoObra", QVariant(mao))("atividades", r.atividades)("observacoes", r.observacoes)("tipoAssinatura", r.tipoAssinatura)(
        "assinaturaNome", r.assinaturaNome)("assinaturaUrl", r.assinaturaUrl)("autor", r.autor)("pendente", r.pendente)(
        "fotos", QVariant(r.fotosArmazenadas()))("campoIlegivel", r.campoIlegivel);
}

Fields vista(const Notificacao &n)
{
    return Vista()("id", n.id)("obraId", n.obraId)("usuarioId", n.usuarioId)("titulo", n.titulo)("mensagem", n.mensagem)(
        "tipo", n.tipo)("lida", n.lida)("data", n.data)("enviadoPor", n.enviadoPor)("linkAcao", n.linkAcao)(
        "downloadUsado", n.downloadUsado)("referenciaId", n.referenciaId)("dataCriacao", n.dataCriacao);
}

Fields vista(const AcessoMembro &a)
{
    return Vista()("id", a.id)("uid", a.uid)("email", a.email)("nome", a.nome)("papel", a.papel)("funcaoExibicao", a.funcaoExibicao)(
        "funcao", a.funcao)("dataEntrada", a.dataEntrada)("ativo", a.ativo)("permissaoAlmoxarifado", a.permissaoAlmoxarifado);
}

// Takes the reading as a function and not its result, because the reader can throw and the call
// has to happen inside the try block.
Fields vista(const std::function<Colaborador()> &ler)
{
    try {
        const Colaborador c = ler();
        return Vista()("id", c.id)("nome", c.nome)("apelido", c.apelido)("cpf", c.cpf)("chavePix", c.chavePix)("cargo", c.cargo)(
            "tipo", int(c.tipo))("vinculo", int(c.vinculo))("valorPadrao", c.valorPadrao)("ativo", c.ativo)("telefone", c.telefone)(
            "fotoUrl", c.fotoUrl);
    } catch (const std::invalid_argument &e) {
        // The text of the exception becomes part of the view. Rewording that message therefore
        // changes the digests of the keys whose values are refused. Exceptions of other types are
        // not caught here.
        return Vista()("<refused>", QString::fromUtf8(e.what()));
    }
}

// Besides the single members the view includes armazenado, which the reading table's base document
// exercises with the extra key "outra".
Fields vista(const Lancamento &e)
{
    return Vista()("id", e.id)("descricao", e.descricao)("valor", e.valor)("valorIlegivel", e.valorIlegivel)("tipo", e.tipo)(
        "data", e.data)("etapaVinculada", e.etapaVinculada)("colaboradorId", e.colaboradorId)("categoria", e.categoria)(
        "dataPagamento", e.dataPagamento)("status", e.status)("comprovanteUrl", e.comprovanteUrl)("usuarioId", e.usuarioId)(
        "criadoEm", e.criadoEm)("origemModulo", e.origemModulo)("suprimentoVinculadoId", e.suprimentoVinculadoId)(
        "geradoAutomaticamente", e.geradoAutomaticamente)("tagPeriodoFolha", e.tagPeriodoFolha)("armazenado", e.armazenado);
}

Fields vista(const FotoAlbum &f)
{
    return Vista()("id", f.id)("url", f.url)("urlOriginal", f.urlOriginal)("sizeBytes", f.sizeBytes)("data", f.data)("autor", f.autor)(
        "tipo", f.tipo)("urlThumb", f.urlThumb)("temDataUpload", f.temDataUpload)("dataUpload", f.dataUpload)("descricao", f.descricao)(
        "legenda", f.legenda)("tags", f.tags);
}

Fields vista(const PedidoArquivo &p)
{
    return Vista()("id", p.id)("tipo", p.tipo)("usuarioId", p.usuarioId)("obraId", p.obraId)("nomeObra", p.nomeObra)("lang", p.lang)(
        "rdos", p.rdos)("instancia", p.instancia)("estado", p.estado)("criadoEm", p.criadoEm);
}

Fields vista(const RegistroCompra &r)
{
    return Vista()("id", r.id)("usuarioUid", r.usuarioUid)("produto", r.produto)("valor", r.valor)("montante", r.montante)("data", r.data)(
        "status", r.status)("statusGravado", r.statusGravado)("origem", r.origem)("idPagamento", r.idPagamento);
}

Fields vista(const Novidades &n)
{
    // Gives one nested view for each feature, under the feature's own key, so an entry skipped by
    // the reader is missing from the result instead of appearing with defaults.
    Fields out;
    for (auto it = n.porRecurso.cbegin(); it != n.porRecurso.cend(); ++it)
        out.insert(it.key(), Fields(Vista()("ativo", it->ativo)("fim", it->fim)("diasPorUsuario", it->diasPorUsuario)).toValue());
    return out;
}

Fields vista(const VersaoMinima &v)
{
    return Vista()("minVersion", v.minVersion)("linkWindows", v.linkWindows)("minVersionGravada", v.minVersionGravada);
}

Fields vista(const AssinaturaUsuario &a)
{
    return Vista()("uid", a.uid)("email", a.email)("isTestAccount", a.isTestAccount)("isCortesia", a.isCortesia)(
        "origemPlano", a.origemPlano)("validadePro", a.validadePro)("statusAssinatura", a.statusAssinatura)(
        "faturamentoIniciado", a.faturamentoIniciado)("pacoteDetalhado", a.pacoteDetalhado)(
        "statusAssinaturaStorage", a.statusAssinaturaStorage)("faturamentoStorageIniciado", a.faturamentoStorageIniciado)(
        "plano", a.plano)("origemAssinatura", a.origemAssinatura)("stripeSubscriptionId", a.stripeSubscriptionId)(
        "campoDeOutroTipo", a.campoDeOutroTipo);
}

Fields vista(const ContatoEmail &c)
{
    return Vista()("uid", c.uid)("idiomaUi", c.idiomaUi)("languageCodePadrao", c.languageCodePadrao)(
        "notificacoesEmail", c.notificacoesEmail);
}

Fields vista(const RegistroAuditoria &r)
{
    return Vista()("id", r.id)("usuarioUid", r.usuarioUid)("dataHora", r.dataHora)("tipoAcao", r.tipoAcao)("arquivo", r.arquivo)(
        "detalhe", r.detalhe)("ipAddress", r.ipAddress)("plataforma", r.plataforma)("isWeb", r.isWeb);
}

Fields vista(const TutorialModel &t)
{
    return Vista()("id", t.id)("tituloPt", t.tituloPt)("tituloEn", t.tituloEn)("tituloEs", t.tituloEs)("linkPt", t.linkPt)(
        "linkEn", t.linkEn)("linkEs", t.linkEs);
}

Fields vista(const PerfilUsuario &p)
{
    // This record is viewed through its accessors, so the digests fix what callers get from them,
    // for instance both textoRodape and textoRodapeDosRelatorios. The last field holds the
    // complete document the profile gives back.
    return Vista()("uid", p.uid())("email", p.email())("nome", p.nome())("primeiroNome", p.primeiroNome())("sobrenome", p.sobrenome())(
        "telefone", p.telefone())("fotoPerfil", p.fotoPerfil())("dataCriacao", p.dataCriacao())("aceitouTermos", p.aceitouTermos())(
        "tipoConta", p.tipoConta())("documento", p.documento())("notificacoesPush", p.notificacoesPush())(
        "notificacoesEmail", p.notificacoesEmail())("pais", p.pais())("paisOrigem", p.paisOrigem())(
        "paisOrigemArmazenado", p.paisOrigemArmazenado())("paisCadastroEstrangeiro", p.paisCadastroEstrangeiro())(
        "statusConta", p.statusConta())("exclusaoAgendada", p.exclusaoAgendada())("dataExclusaoFinal", p.dataExclusaoFinal())(
        "logoEmpresaUrl", p.logoEmpresaUrl())("textoRodape", p.textoRodape())("textoRodapeDosRelatorios", p.textoRodapeDosRelatorios())(
        "emailsPermitidosEquipe", p.emailsPermitidosEquipe())("empresa", p.empresa())("razaoSocial", p.razaoSocial())(
        "armazenado", p.toDocument());
}

Fields vista(const AddonPortalObra &a)
{
    return Vista()("id", a.id)("dono", a.dono)("addonOrigem", a.addonOrigem);
}

// ---- the records as the application writes them ----------------------------------------------

NotaModel nota()
{
    // No id is set here, while the rereading in escritas passes "doc-1". Both must give the same
    // bytes, so the stored document may not depend on the id. The other samples leave it out in
    // the same way.
    NotaModel n;
    n.obraId = QStringLiteral("obra-1");
    n.titulo = QStringLiteral("Comprar cimento");
    n.descricao = QStringLiteral("Dez sacos, até sexta");
    n.dataCriacao = T1;
    n.dataLembrete = T2;
    n.cor = QStringLiteral("green");
    n.repetirDiariamente = true;
    n.diasSemana = {1, 3, 5};
    n.emailsPermitidos = {QStringLiteral("ana@exemplo.com.br")};
    return n;
}

OcorrenciaModel ocorrencia(bool resolvida)
{
    OcorrenciaModel o;
    o.obraId = QStringLiteral("obra-1");
    o.titulo = QStringLiteral("Vazamento");
    o.descricao = QStringLiteral("No banheiro do 2º andar");
    o.tipo = QStringLiteral("Material");
    o.visibilidade = OcorrenciaModel::Publico;
    // The same instant as T1 but held in local time: 11:30:15.250 in the zone that main sets, for
    // 14:30:15.250 UTC. How the writer turns such a time into its stored form is thereby part of
    // the fixture.
    o.dataAbertura = T1.toLocalTime();
    o.autorId = QStringLiteral("uid-autor");
    o.autorNome = QStringLiteral("Ana");
    o.fotosProblema = {QStringLiteral("https://f/1.jpg"), QStringLiteral("https://f/2.jpg")};
    o.responsaveisNotificados = {QStringLiteral("uid-2"), OcorrenciaModel::EquipeTecnica};
    // The five members of the resolution and the status are set together. Without them the open
    // form shows what the writer does with members that were left alone.
    if (resolvida) {
        o.status = OcorrenciaModel::Resolvida;
        o.resolucaoDescricao = QStringLiteral("Trocado o registro");
        o.fotosResolucao = QStringList{QStringLiteral("https://f/3.jpg")};
        o.dataResolucao = T2.toLocalTime();
        o.resolvidoPorId = QStringLiteral("uid-2");
        o.resolvidoPorNome = QStringLiteral("Bruno");
    }
    return o;
}

SuprimentoModel suprimento(bool lancado)
{
    SuprimentoModel s;
    s.obraId = QStringLiteral("obra-1");
    s.descricao = QStringLiteral("Areia média");
    s.valor = 1234.5;
    s.urlsNotas = {QStringLiteral("https://f/nota.pdf")};
    s.urlsMateriais = {QStringLiteral("https://f/m1.jpg"), QStringLiteral("https://f/m2.jpg")};
    s.dataRegistro = T1.toLocalTime();
    s.registradoPor = QStringLiteral("uid-1");
    s.lancadoNoFinanceiro = lancado;
    // The link to the expense exists only in the launched form. The sample also serves lancamento,
    // which derives an expense from the launched one, so a change here alters the documents of
    // both records.
    if (lancado)
        s.financeiroId = QStringLiteral("fin-9");
    return s;
}

Movimentacao movimentacao(bool completa)
{
    Movimentacao m;
    m.ferramentaId = QStringLiteral("f-1");
    m.nomeFerramenta = QStringLiteral("Betoneira");
    m.status = QStringLiteral("Em Uso");
    m.localDestino = QStringLiteral("Obra Centro");
    m.responsavel = QStringLiteral("Carlos");
    m.justificativa = QStringLiteral("Concretagem");
    // The short form leaves project, photo and date unset, so the two rows built from this sample
    // fix both what a value is written as and what its absence is written as.
    if (completa) {
        m.obraId = QStringLiteral("obra-1");
        m.fotoComprovanteUrl = QStringLiteral("https://f/prova.jpg");
        m.dataMovimentacao = T1;
    }
    return m;
}

Ferramenta ferramenta(bool lote)
{
    Ferramenta f;
    f.nome = QStringLiteral("Furadeira");
    f.descricao = QStringLiteral("Impacto 700W");
    if (lote) {
        f.tipoControle = Ferramenta::Livre;
        f.quantidadeTotal = 12;
        // Two projects hold 3 and 4 of the 12 pieces. The numbers differ from each other and from
        // the total, so mixing them up changes the bytes.
        f.alocacoes = {{QStringLiteral("obra-1"), 3}, {QStringLiteral("obra-2"), 4}};
        f.fotoUrl = QStringLiteral("https://f/furadeira.jpg");
    } else {
        // The single tool sets status and place and leaves the quantities alone, and the lot does
        // the reverse, so the two rows of this record cover each group of members both set and
        // unset.
        f.status = Ferramenta::DisponivelPt;
        f.localAtual = Ferramenta::Central;
    }
    return f;
}

Rdo rdo(bool pendente)
{
    Rdo r;
    r.obraId = QStringLiteral("obra-1");
    r.data = T1;
    r.clima = QStringLiteral("Nublado");
    PresencaRdo p;
    p.colaboradorId = QStringLiteral("col-1");
    p.nome = QStringLiteral("João");
    p.cargo = QStringLiteral("Pedreiro");
    p.valorPadrao = 180;
    p.tipoPagamento = QStringLiteral("diaria");
    // A fraction, so that an attendance written as an integer or a bool would lose its value and
    // change the document.
    p.presenca = 0.5;
    r.equipePresente = {p};
    r.maoObra = {{QStringLiteral("Ajudante"), 2}, {QStringLiteral("Servente"), 3}};
    r.atividades = QStringLiteral("Alvenaria do 1º pavimento");
    r.observacoes = QStringLiteral("Chuva à tarde");
    // The pending report is signed by drawing and has the link to it, the other is signed
    // digitally and has none. Both carry the signer's name.
    r.tipoAssinatura = pendente ? Rdo::Desenho : Rdo::Digital;
    r.assinaturaNome = QStringLiteral("Eng. Ana");
    if (pendente)
        r.assinaturaUrl = QStringLiteral("https://f/assinatura.png");
    r.pendente = pendente;
    // One uploaded photo with its two links and size is in both forms. The pending form adds a
    // photo known only by a local path, so its document mixes the two kinds in one list.
    r.fotos = {FotoRdo::enviada({QStringLiteral("https://f/o.jpg"), QStringLiteral("https://f/t.jpg"), 2048}, T2)};
    if (pendente)
        r.fotos << FotoRdo::pendente(QStringLiteral("/dados/pendentes/1.jpg"), T2);
    return r;
}

Notificacao notificacao(Notificacao::Forma forma)
{
    Notificacao n;
    n.forma = forma;
    n.obraId = QStringLiteral("obra-1");
    n.usuarioId = QStringLiteral("uid-dono");
    n.titulo = QStringLiteral("Novo Relatório Diário");
    n.mensagem = QStringLiteral("O RDO do dia 05/03 foi publicado.");
    n.tipo = QStringLiteral("rdo");
    n.enviadoPor = QStringLiteral("uid-eng");
    if (forma == Notificacao::Forma::EventoSemRemetente) {
        n.linkAcao = QStringLiteral("https://f/arquivo.zip");
        n.referenciaId = QStringLiteral("oc-1");
    }
    return n;
}

AcessoMembro acesso(bool completo)
{
    AcessoMembro a;
    a.uid = QStringLiteral("uid-2");
    a.email = QStringLiteral("bruno@exemplo.com");
    a.papel = AcessoMembro::PapelColaborador;
    a.funcaoExibicao = QStringLiteral("Mestre de obras");
    if (completo) {
        // The short form leaves these three at the record's own defaults, so the row named
        // AcessoMembro.novo fixes what a fresh membership stores for them.
        a.dataEntrada = T1;
        a.ativo = false;
        a.permissaoAlmoxarifado = true;
    }
    return a;
}

Colaborador colaborador()
{
    Colaborador c;
    c.nome = QStringLiteral("João da Silva");
    c.apelido = QStringLiteral("Joca");
    c.cpf = QStringLiteral("123.456.789-00");
    c.cargo = QStringLiteral("Pedreiro");
    c.tipo = TipoContrato::porHora;
    c.vinculo = TipoVinculo::carteiraAssinada;
    c.valorPadrao = 32.5;
    c.telefone = QStringLiteral("+55 11 99999-0000");
    // Fixed to T1 so the document does not change from run to run; the rereading in escritas puts
    // the same time back before it encodes.
    c.dataAtualizacao = T1;
    return c;
}

Lancamento lancamento(Lancamento::Origem origem)
{
    Lancamento e;
    e.descricao = QStringLiteral("Cimento");
    e.valor = 350.75;
    e.tipo = Lancamento::Despesa;
    e.data = T1;
    switch (origem) {
    case Lancamento::Origem::Formulario:
        e.etapaVinculada = QStringLiteral("Fundação");
        break;
    case Lancamento::Origem::Suprimentos:
        // Replaces the whole entry, so the description, amount, type and date set above do not
        // survive in this case: the amount becomes whatever despesa takes from a supply of 1234.5.
        // The id is cleared to leave it unset as in the other two cases.
        e = SuprimentoModel::despesa(suprimento(true));
        e.id.clear();
        break;
    case Lancamento::Origem::Folha:
        // The payroll entry names an employee, is marked as generated and carries a period tag,
        // while the form entry above has a stage instead. Each origin thus brings keys that the
        // others leave out.
        e.colaboradorId = QStringLiteral("col-1");
        e.geradoAutomaticamente = true;
        e.tagPeriodoFolha = QStringLiteral("2024-03-01_2024-03-15");
        break;
    }
    return e;
}

PedidoArquivo pedido(bool lote)
{
    PedidoArquivo p;
    p.tipo = lote ? QStringLiteral("rdo_lote") : QStringLiteral("zip_galeria");
    p.usuarioId = QStringLiteral("uid-1");
    p.obraId = QStringLiteral("obra-1");
    p.nomeObra = QStringLiteral("Residencial Aurora");
    p.lang = QStringLiteral("pt_BR");
    // Only the batch names reports; the gallery order leaves the list empty, which fixes how an
    // empty list is stored.
    if (lote)
        p.rdos = {QStringLiteral("r1"), QStringLiteral("r2")};
    p.instancia = QStringLiteral("inst-a");
    p.estado = PedidoArquivo::Pendente; // as the repository stores it
    return p;
}

TicketSuporte ticket(bool comEmail)
{
    // Built by the record's own factory, not member by member, so the defaults that novo gives a
    // new ticket are part of the fixture. The two samples differ in the address alone.
    return TicketSuporte::novo(QStringLiteral("uid-1"), QStringLiteral("Ana"),
                               comEmail ? std::optional<QString>(QStringLiteral("ana@exemplo.com")) : std::nullopt,
                               TicketSuporte::Sugestao, TicketSuporte::AssuntoSugestaoApp, QStringLiteral("Um modo escuro"),
                               TicketSuporte::OrigemCentralAjuda);
}

TabelaCub tabela()
{
    TabelaCub t = TabelaCub::padrao(QStringLiteral("SP"), T1);
    // An entry without a number next to the standard ones, and below a key that is none of the
    // table's values. Both have to survive reading and writing again in storedForm.
    t.valores.insert(QStringLiteral("EXTRA"), std::nullopt);
    t.outros.insert(QStringLiteral("fonte"), QStringLiteral("Sinduscon"));
    return t;
}

Obra::DadosBasicos dadosBasicos()
{
    Obra::DadosBasicos d;
    // The spaces around the name and after the client are meant: the stored document shows what
    // the writer does with them. Tidying them up here would take that out of the test.
    d.nome = QStringLiteral("  Residencial Aurora ");
    d.cliente = QStringLiteral("Maria ");
    d.endereco = QStringLiteral("Rua A, 10");
    d.valorContrato = 500000;
    d.detalhesArea = {QVariantMap{{QStringLiteral("nome"), QStringLiteral("Térreo")}, {QStringLiteral("m2"), 80.5}},
                      QVariantMap{{QStringLiteral("nome"), QStringLiteral("Superior")}, {QStringLiteral("m2"), 70.0}}};
    // A plain date has no zone, so the moment it stands for depends on the local one: midnight on
    // 1 March is 03:00 UTC in the zone that main sets.
    d.dataInicio = QDate(2024, 3, 1);
    d.dataEntrega = QDate(2024, 12, 20);
    // One scope with an entry and one with an empty list, so the stored form of a scope without
    // details is fixed too.
    d.servicosContratados = {{Obra::EscopoProjetos, {QStringLiteral("Arquitetônico")}}, {Obra::EscopoAdmin, {}}};
    d.imagemCapa = QStringLiteral("https://f/capa.jpg");
    d.caminhoLocalCapa = QStringLiteral("/dados/capa.jpg");
    return d;
}

QList<Etapa> etapas()
{
    Etapa e;
    e.nome = QStringLiteral("Fundação");
    e.valorOrcado = 50000;
    e.peso = 10;
    e.concluido = 40;
    e.dataInicio = DataEtapa::de(T1);
    // The first stage is managed in detail and has two parts, one filled in and one made from a
    // name alone. The second stage has no parts but an order, so between them they show both
    // shapes a stage can be stored in.
    e.microgerenciamento = true;
    SubEtapa s;
    s.nome = QStringLiteral("Sapatas");
    s.peso = 60;
    s.concluido = 50;
    s.dataFim = DataEtapa::de(T2);
    e.subEtapas = {s, SubEtapa::linha(QStringLiteral("Vigas baldrame"))};
    Etapa f;
    f.nome = QStringLiteral("Estrutura");
    f.temOrdem = true;
    f.ordem = 2;
    return {e, f};
}

// A writer's document and, where the record reads what it writes, that document read and written
// again.
struct Escrita
{
    // Serves as the test row's name and as the key in documents.txt. It has to be unique and free
    // of spaces, and after a rename the old line is no longer found.
    QString nome;
    // A function and not a finished document, so the record is built when the row runs.
    std::function<Fields()> escrever;
    // Empty for what is written but not read back, such as patches; storedForm then stops after
    // its first comparison.
    std::function<Fields(const Fields &)> reescrever;
};

template<typename R, typename Ler>
std::function<Fields(const Fields &)> relendo(Ler ler)
{
    return [ler](const Fields &d) { return ler(d).toDocument(); };
}

// Builds the table of writers anew on each call. storedForm_data passes on only an index, and
// storedForm looks it up in a second table, so the rows must not depend on the clock, on chance or
// on earlier calls.
QList<Escrita> escritas()
{
    using L = Lancamento::Origem;
    using N = Notificacao::Forma;
    // Captured by value in the lambdas below, which are stored in the table and called after this
    // function has returned; a reference would be dangling by then.
    const QString id = QStringLiteral("doc-1");
    QList<Escrita> e;
    // The last argument may be left out, which gives an empty function and marks the row as
    // written only.
    const auto add = [&e](const char *nome, std::function<Fields()> escrever, std::function<Fields(const Fields &)> reescrever = {}) {
        e.append({QString::fromLatin1(nome), std::move(escrever), std::move(reescrever)});
    };
    const auto nota_ = [id](const Fields &d) { return records::encode(NotaModel::fromDocument(id, d, Agora)); };
    add("NotaModel", [] { return records::encode(nota()); }, nota_);
    // Sets just the project and the creation date, so the row fixes how the defaults of a note are
    // stored, among them the reminder that is not there.
    add("NotaModel.semLembrete", [] { NotaModel n; n.obraId = QStringLiteral("o"); n.dataCriacao = T1; return records::encode(n); }, nota_);
    const auto ocorrencia_ = [id](const Fields &d) { return records::encode(OcorrenciaModel::fromDocument(id, d, Agora)); };
    add("OcorrenciaModel", [] { return records::encode(ocorrencia(false)); }, ocorrencia_);
    add("OcorrenciaModel.resolvida", [] { return records::encode(ocorrencia(true)); }, ocorrencia_);
    // The reader may refuse a document, and value() then throws. A document the application itself
    // writes has to be accepted, so a refusal here is an error and not a result to view.
    const auto suprimento_ = [id](const Fields &d) { return records::encode(SuprimentoModel::fromDocument(id, d, Agora).value()); };
    add("SuprimentoModel", [] { return records::encode(suprimento(false)); }, suprimento_);
    add("SuprimentoModel.lancado", [] { return records::encode(suprimento(true)); }, suprimento_);
    const auto movimentacao_ = [id](const Fields &d) { return records::encode(records::decode<Movimentacao>(id, d)); };
    add("Movimentacao", [] { return records::encode(movimentacao(true)); }, movimentacao_);
    add("Movimentacao.central", [] { return records::encode(movimentacao(false)); }, movimentacao_);
    const auto ferramenta_ = [id](const Fields &d) { return records::decode<Ferramenta>(id, d).toDocument(); };
    add("Ferramenta", [] { return ferramenta(false).toDocument(); }, ferramenta_);
    add("Ferramenta.lote", [] { return ferramenta(true).toDocument(); }, ferramenta_);
    // An edit is written against the stored tool. Here the stored one is the single tool with its
    // status taken away and the edited one is the lot, so the row shows which fields
    // camposDaEdicao gives when the two differ in nearly every member.
    add("Ferramenta.edicao", [] {
        Ferramenta armazenada = ferramenta(false);
        armazenada.status.reset();
        return ferramenta(true).camposDaEdicao(armazenada);
    });
    // A patch holds the keys that were named and nothing else. The place is given as no value on
    // purpose, so the row fixes how a patch stores the clearing of a key.
    add("FerramentaPatch", [] {
        return FerramentaPatch()
            .alocacoes({{QStringLiteral("obra-1"), 2}})
            .localAtual(std::nullopt)
            .quantidadeTotal(5)
            .status(Ferramenta::EmUsoPt)
            .obraId(QStringLiteral("obra-1"))
            .responsavel(QStringLiteral("Carlos"))
            .atualizadoAgora()
            .toDocument();
    });
    add("ArquivoObra", [] {
        return records::encode(ArquivoObra::doUpload(QStringLiteral("planta.baixa.pdf"), QStringLiteral("1700_planta.pdf"),
                                                     QStringLiteral("Projetos"), QStringLiteral("https://f/planta.pdf"), 40960, T1));
    }, [id](const Fields &d) { return records::encode(records::decode<ArquivoObra>(id, d)); });
    // Key and label come from the record's own helpers for 1 March 2024, while the profit is typed
    // in to fit: 8500.5 - 600 = 7900.5. Nothing here computes it.
    add("MesBi", [] {
        MesBi m;
        m.chaveMes = MesBi::chaveDoMes(QDate(2024, 3, 1));
        m.mesAno = MesBi::rotuloDoMes(QDate(2024, 3, 1));
        m.mrrBruto = 9990;
        m.mrrLiquido = 8500.5;
        m.custosOperacionais = 600;
        m.lucroLiquido = 7900.5;
        m.assinantesAtivos = 100;
        return records::encode(m);
    }, [](const Fields &d) { return records::encode(records::decode<MesBi>(d)); });
    // Two costs are set and the other six members keep their defaults, which the record still has
    // to write and read back to the same bytes.
    add("CustosOperacionais", [] {
        CustosOperacionais c;
        c.vpsCost = 55.5;
        c.impostos = 8;
        return records::encode(c);
    }, [](const Fields &d) { return records::encode(records::decode<CustosOperacionais>(d)); });
    add("PushGlobal", [] {
        PushGlobal p;
        p.titulo = QStringLiteral("Novidade");
        p.mensagem = QStringLiteral("Veja o que mudou");
        p.idioma = QStringLiteral("pt_BR");
        p.incluirPortalCliente = false;
        return records::encode(p);
    });
    const auto ticket_ = [id](const Fields &d) { return records::encode(TicketSuporte::fromDocument(id, d)); };
    add("TicketSuporte", [] { return records::encode(ticket(true)); }, ticket_);
    add("TicketSuporte.semEmail", [] { return records::encode(ticket(false)); }, ticket_);
    // The state is not taken from the document: it is handed to the reader separately and has to
    // be the same "SP" that the sample was made with.
    add("TabelaCub", [] { return tabela().toDocument(); },
        [](const Fields &d) { return TabelaCub::fromDocument(QStringLiteral("SP"), d).toDocument(); });
    const auto rdo_ = [id](const Fields &d) { return Rdo::fromDocument(QStringLiteral("obra-1"), id, d).toDocument(); };
    add("Rdo", [] { return rdo(false).toDocument(); }, rdo_);
    add("Rdo.pendente", [] { return rdo(true).toDocument(); }, rdo_);
    add("Rdo.edicao", [] { return rdo(false).camposDaEdicao(); });
    // The report starts as pending, with its local photo, and is then marked as sent. The fields
    // of the synchronisation are thus taken from a report that still lists a photo without links.
    add("Rdo.sincronizacao", [] { Rdo r = rdo(true); r.pendente = false; return r.camposDaSincronizacao(true); });
    const auto notificacao_ = [id](N forma) {
        return [id, forma](const Fields &d) {
            Notificacao n = records::decode<Notificacao>(id, d);
            n.forma = forma;
            return n.toDocument();
        };
    };
    add("Notificacao.evento", [] { return notificacao(N::Evento).toDocument(); }, notificacao_(N::Evento));
    add("Notificacao.semRemetente", [] { return notificacao(N::EventoSemRemetente).toDocument(); }, notificacao_(N::EventoSemRemetente));
    add("Notificacao.sistema", [] {
        return Notificacao::doSistema(QStringLiteral("uid-1"), QStringLiteral("Conta"), QStringLiteral("Bem-vindo")).toDocument();
    }, notificacao_(N::Sistema));
    add("Notificacao.direta", [] {
        return Notificacao::mensagemDireta(QStringLiteral("uid-1"), QStringLiteral("Aviso"), QStringLiteral("Manutenção")).toDocument();
    }, notificacao_(N::Direta));
    const auto acesso_ = [id](const Fields &d) { return records::encode(records::decode<AcessoMembro>(id, d)); };
    add("AcessoMembro", [] { return records::encode(acesso(true)); }, acesso_);
    add("AcessoMembro.novo", [] { return records::encode(acesso(false)); }, acesso_);
    add("Colaborador", [] { return records::encode(colaborador()); },
        [id](const Fields &d) {
            // The update time is put back to the sample's T1 after reading, so the bytes agree
            // whatever time the reading leaves in that member.
            Colaborador c = Colaborador::fromDocument(id, d);
            c.dataAtualizacao = T1;
            return records::encode(c);
        });
    // The origin is an argument of the writer and not something these rows take from the record
    // read, so each row passes the same origin for writing and for writing again.
    const auto lancamento_ = [id](L origem) {
        return [id, origem](const Fields &d) { return Lancamento::fromDocument(id, d).toDocument(origem); };
    };
    add("Lancamento.formulario", [] { return lancamento(L::Formulario).toDocument(L::Formulario); }, lancamento_(L::Formulario));
    add("Lancamento.suprimentos", [] { return lancamento(L::Suprimentos).toDocument(L::Suprimentos); }, lancamento_(L::Suprimentos));
    add("Lancamento.folha", [] { return lancamento(L::Folha).toDocument(L::Folha); }, lancamento_(L::Folha));
    add("FotoAlbum", [] {
        // The author is empty here, which fixes how a photo without one is stored; the reading
        // table uses the same factory with "Ana".
        return records::encode(FotoAlbum::doUpload({QStringLiteral("https://f/o.jpg"), QStringLiteral("https://f/t.jpg"), 4096}, T1, QString()));
    }, [id](const Fields &d) { return records::encode(FotoAlbum::fromDocument(id, d)); });
    const auto pedido_ = [id](const Fields &d) { return records::encode(records::decode<PedidoArquivo>(id, d)); };
    add("PedidoArquivo", [] { return records::encode(pedido(false)); }, pedido_);
    add("PedidoArquivo.lote", [] { return records::encode(pedido(true)); }, pedido_);
    add("EmailSaida", [] {
        EmailSaida m;
        m.para = QStringLiteral("ana@exemplo.com");
        m.assunto = QStringLiteral("Bem-vinda");
        m.html = QStringLiteral("<p>Olá</p>");
        return records::encode(m);
    });
    add("RegistroConsumo", [] {
        RegistroConsumo r;
        r.usuarioUid = QStringLiteral("uid-1");
        r.usuarioEmail = QStringLiteral("ana@exemplo.com");
        r.obraId = QStringLiteral("obra-1");
        r.tipoAcao = QStringLiteral("download");
        r.arquivo = QStringLiteral("rdo.pdf");
        r.detalhe = QStringLiteral("RDO de 05/03");
        r.ipAddress = QStringLiteral("203.0.113.9");
        r.mesAno = QStringLiteral("03_2024");
        return records::encode(r);
    });
    // The profile's and the project's writes of their own keys.
    add("PerfilPatch.cadastro", [] {
        // Names with spaces at the ends and one empty argument are given on purpose, so the row
        // shows how the registration treats both before they are stored.
        return PerfilPatch::cadastro(QStringLiteral("uid-1"), QStringLiteral("ana@exemplo.com"), QStringLiteral(" Ana "),
                                     QStringLiteral("Souza "), QStringLiteral("+55 11 9"), QString(), PerfilUsuario::ContaJuridica,
                                     QStringLiteral("12.345.678/0001-90"))
            .toDocument();
    });
    add("PerfilPatch.ultimoAcesso", [] { return PerfilPatch::ultimoAcesso().toDocument(); });
    add("PerfilPatch.idiomaEscolhido", [] { return PerfilPatch::idiomaEscolhido(QStringLiteral("es_MX")).toDocument(); });
    add("PerfilPatch.configuracaoInicial", [] {
        return PerfilPatch::configuracaoInicial(QStringLiteral("Brasil"), QStringLiteral("pt_BR")).toDocument();
    });
    add("PerfilPatch.exclusaoAgendada", [] { return PerfilPatch::exclusaoAgendada(T2).toDocument(); });
    add("PerfilPatch.reativacao", [] { return PerfilPatch::reativacao().toDocument(); });
    add("PerfilPatch.notificacoes", [] {
        // Two patches of different keys merged into one document, with opposite values so that a
        // swap of the two would show. One fixture row covers both writers.
        Fields f = PerfilPatch::notificacoesPush(false).toDocument();
        f.insert(PerfilPatch::notificacoesEmail(true).toDocument());
        return f;
    });
    add("PerfilPatch.dadosPessoais", [] {
        return PerfilPatch::dadosPessoais(QStringLiteral("Ana Souza"), QStringLiteral("+55 11 9"), QStringLiteral("123"),
                                          QStringLiteral("Portugal"), QStringLiteral("pt_PT"))
            .toDocument();
    });
    add("PerfilPatch.foto", [] { return PerfilPatch::foto(QStringLiteral("https://f/eu.jpg")).toDocument(); });
    add("PerfilPatch.fotoRemovida", [] { return PerfilPatch::fotoRemovida().toDocument(); });
    add("PerfilPatch.fotoDoCliente", [] { return PerfilPatch::fotoDoCliente(QStringLiteral("https://f/c.jpg")).toDocument(); });
    add("PerfilPatch.rodape", [] { return PerfilPatch::rodape(QStringLiteral("Construtora Aurora")).toDocument(); });
    add("PerfilPatch.rodapeLimpo", [] { return PerfilPatch::rodapeLimpo().toDocument(); });
    add("PerfilPatch.logoEmpresa", [] { return PerfilPatch::logoEmpresa(QStringLiteral("https://f/logo.png")).toDocument(); });
    add("PerfilPatch.logoRemovido", [] { return PerfilPatch::logoRemovido().toDocument(); });
    add("PerfilPatch.dadosCliente", [] {
        return PerfilPatch::dadosCliente(QStringLiteral("Maria"), QStringLiteral("11999990000")).toDocument();
    });
    add("PerfilPatch.fotoCliente", [] { return PerfilPatch::fotoCliente(QStringLiteral("https://f/m.jpg")).toDocument(); });
    add("PerfilPatch.fotoClienteRemovida", [] { return PerfilPatch::fotoClienteRemovida().toDocument(); });
    add("Obra.nova", [] {
        // The stages are handed over as documents already, so this row also fixes the stored form
        // of Etapa and SubEtapa inside a project.
        QVariantList lista;
        for (const Etapa &e : etapas())
            lista << e.toDocument();
        return Obra::nova(QStringLiteral("obra-1"), QStringLiteral("uid-1"), dadosBasicos(), lista, Obra::OrcamentoPadrao).toDocument();
    });
    add("ObraPatch.dadosBasicos", [] {
        Obra::DadosBasicos d = dadosBasicos();
        // The counterpart to Obra.nova: no delivery date, an area of 120 without a list of parts,
        // and no cover. It fixes what the patch writes for values that are missing, together with
        // the owner and budget type chained on to it.
        d.dataEntrega.reset();
        d.detalhesArea.clear();
        d.area = 120;
        d.imagemCapa.clear();
        d.caminhoLocalCapa.clear();
        return ObraPatch::dadosBasicos(d).donos(QStringLiteral("uid-1")).tipoOrcamento(Obra::OrcamentoLivre).toDocument();
    });
    add("ObraPatch.mudancaStatus", [] { return ObraPatch::mudancaStatus(QStringLiteral("pausada")).toDocument(); });
    add("ObraPatch.salvamentoEtapas", [] {
        // The same stages as in Obra.nova, here through the patch. The progress of 0.04 and the
        // status are passed in by the caller.
        return ObraPatch::salvamentoEtapas(etapas(), 0.04, QStringLiteral("em_andamento")).toDocument();
    });
    add("ObraPatch.capaEnviada", [] {
        return ObraPatch::capaEnviada(QStringLiteral("https://f/c.jpg"), QStringLiteral("https://f/ct.jpg")).toDocument();
    });
    add("ObraPatch.capaRemovida", [] { return ObraPatch::capaRemovida().toDocument(); });
    add("ObraPatch.configuracaoCliente", [] {
        ConfiguracaoCliente c;
        // Three switches are turned on and the rest keep their defaults, so the stored document
        // shows both kinds.
        c.podeBaixarFotos = true;
        c.exibirGrafico = true;
        c.verFinanceiroCompleto = true;
        return ObraPatch::configuracaoCliente(c).toDocument();
    });
    add("MembroObra", [] {
        const MembroObra m = MembroObra::convidado(QStringLiteral("b@x.com"), QStringLiteral("Engenheiro"), T1, Obra::MembroPendente);
        Fields f = m.toDocument();
        // Keeps two documents in one row: the invited member, and under "carencia" the same member
        // after emCarencia with T2. A change in either one fails the row.
        f.insert(QStringLiteral("carencia"), m.emCarencia(T2).toDocument().toValue());
        return f;
    });
    add("RegistroRegresso", [] { return RegistroRegresso{T1, QStringLiteral("Erro de medição")}.toDocument(); });
    return e;
}

// ---- the reading table ------------------------------------------------------------------------

// A record's reading of a document: its members after reading `dados`.
struct Leitura
{
    // The first half of the name in readings.txt: with the key it makes, for example,
    // "NotaModel.titulo".
    QString nome;
    // A document the record reads whole, and the keys tried besides its own (older names, keys
    // other writers store).
    Fields base;
    QStringList outrasChaves;
    // Returns the view of the record and not the record, so records of different types fit in one
    // table.
    std::function<Fields(const Fields &)> ler;
};

Fields semSentinelasDoc(const Fields &f)
{
    // The server's time of a write, as the document holds it once written.
    Fields out;
    // Looks at the top level only, and any sentinel there becomes T2 whatever its kind. Base
    // documents need real values because the readers would otherwise meet write instructions that
    // a stored document does not hold.
    for (auto it = f.begin(); it != f.end(); ++it)
        out.insert(it.key(), docdb::FieldValue::from(it.value()) ? QVariant(T2) : it.value());
    return out;
}

// Builds the table of readers. Where the base comes from a writer, a key added to that writer
// becomes a row of the table by itself, and fails with "no fixture reading" until readings.txt has
// a line for it.
QList<Leitura> leituras()
{
    using L = Lancamento::Origem;
    const QString id = QStringLiteral("doc-1");
    const auto s = [](std::initializer_list<const char *> l) {
        QStringList out;
        for (const char *k : l)
            out << QString::fromLatin1(k);
        return out;
    };
    QList<Leitura> r;
    r.append({QStringLiteral("NotaModel"), records::encode(nota()), {},
              [id](const Fields &d) { return vista(NotaModel::fromDocument(id, d, Agora)); }});
    r.append({QStringLiteral("OcorrenciaModel"), records::encode(ocorrencia(true)), {},
              [id](const Fields &d) { return vista(OcorrenciaModel::fromDocument(id, d, Agora)); }});
    r.append({QStringLiteral("SuprimentoModel"), records::encode(suprimento(true)), {},
              [id](const Fields &d) { return vista(SuprimentoModel::fromDocument(id, d, Agora)); }});
    r.append({QStringLiteral("Movimentacao"), records::encode(movimentacao(true)), {},
              [id](const Fields &d) { return vista(records::decode<Movimentacao>(id, d)); }});
    // The lot sets neither the person nor the project, so both keys are added by hand; otherwise
    // they might not be among the keys tried.
    Fields ferramentaBase = semSentinelasDoc(ferramenta(true).toDocument());
    ferramentaBase.insert(QStringLiteral("responsavel"), QStringLiteral("Carlos"));
    ferramentaBase.insert(QStringLiteral("obra_id"), QStringLiteral("obra-1"));
    r.append({QStringLiteral("Ferramenta"), ferramentaBase, {},
              [id](const Fields &d) { return vista(records::decode<Ferramenta>(id, d)); }});
    r.append({QStringLiteral("ArquivoObra"),
              records::encode(ArquivoObra::doUpload(QStringLiteral("a.pdf"), QStringLiteral("1_a.pdf"), QStringLiteral("Projetos"),
                                                    QStringLiteral("https://f/a"), 10, T1)),
              {}, [id](const Fields &d) { return vista(records::decode<ArquivoObra>(id, d)); }});
    // Typed out key by key instead of taken from a writer, which ties the base to the stored names
    // themselves. The figures agree with each other: 9.5 - 1.0 = 8.5.
    r.append({QStringLiteral("MesBi"),
              {{QStringLiteral("chave_mes"), QStringLiteral("2024-03")}, {QStringLiteral("mes_ano"), QStringLiteral("03/2024")},
               {QStringLiteral("mrr_bruto"), 10.5}, {QStringLiteral("mrr_liquido"), 9.5}, {QStringLiteral("custos_operacionais"), 1.0},
               {QStringLiteral("lucro_liquido"), 8.5}, {QStringLiteral("assinantes_ativos"), qint64(3)}},
              {}, [](const Fields &d) { return vista(records::decode<MesBi>(d)); }});
    // The base is a record with nothing set, so it holds whatever keys the writer stores for
    // defaults.
    r.append({QStringLiteral("CustosOperacionais"), semSentinelasDoc(records::encode(CustosOperacionais())), {},
              [](const Fields &d) { return vista(records::decode<CustosOperacionais>(d)); }});
    // The added keys hold values unlike those of the ticket: "uid-antigo" against "uid-1", and T1
    // where a server time would have become T2. The view then tells from which key a member was
    // read, above all when the other one is absent.
    Fields ticketBase = semSentinelasDoc(records::encode(ticket(true)));
    ticketBase.insert(QStringLiteral("usuario_id"), QStringLiteral("uid-antigo"));
    ticketBase.insert(QStringLiteral("nome_usuario"), QStringLiteral("Ana antiga"));
    ticketBase.insert(QStringLiteral("data_envio"), T1);
    r.append({QStringLiteral("TicketSuporte"), ticketBase, {},
              [id](const Fields &d) { return vista(TicketSuporte::fromDocument(id, d)); }});
    r.append({QStringLiteral("TabelaCub"), tabela().toDocument(), {},
              [](const Fields &d) { return vista(TabelaCub::fromDocument(QStringLiteral("SP"), d)); }});
    r.append({QStringLiteral("Rdo"), semSentinelasDoc(rdo(true).toDocument()), {},
              [id](const Fields &d) { return vista(Rdo::fromDocument(QStringLiteral("obra-1"), id, d)); }});
    // One attendance entry, inside a report.
    r.append({QStringLiteral("PresencaRdo"), records::encode(rdo(false).equipePresente.first()), {},
              [id](const Fields &d) {
                  return vista(Rdo::fromDocument(QStringLiteral("obra-1"), id, {{QStringLiteral("equipe_presente"), QVariantList{d.toValue()}}}));
              }});
    // The base is the form without a sender, so "enviado_por" is named as a further key to try.
    // Should the base hold it already, chavesDe drops the repeated name.
    Fields notificacaoBase = semSentinelasDoc(notificacao(Notificacao::Forma::EventoSemRemetente).toDocument());
    notificacaoBase.insert(QStringLiteral("download_usado"), true);
    notificacaoBase.insert(QStringLiteral("lida"), true);
    r.append({QStringLiteral("Notificacao"), notificacaoBase, s({"enviado_por"}),
              [id](const Fields &d) { return vista(records::decode<Notificacao>(id, d)); }});
    Fields acessoBase = records::encode(acesso(true));
    acessoBase.insert(QStringLiteral("nome"), QStringLiteral("Bruno"));
    acessoBase.insert(QStringLiteral("funcao"), QStringLiteral("Mestre"));
    r.append({QStringLiteral("AcessoMembro"), acessoBase, {},
              [id](const Fields &d) { return vista(records::decode<AcessoMembro>(id, d)); }});
    // The reading is wrapped in a function so that its exception reaches the catch in vista.
    // Capturing by reference is enough, as the call is over before the lambda returns.
    r.append({QStringLiteral("Colaborador"), records::encode(colaborador()), {}, [id](const Fields &d) {
                  return vista(std::function<Colaborador()>([&] { return Colaborador::fromDocument(id, d); }));
              }});
    // The documents of a supply and of the payroll are laid over each other, so that the keys of
    // both origins are tried on one base. The stage comes from neither and is added, as is
    // "outra", a key the record has no member for.
    Fields lancamentoBase = semSentinelasDoc(lancamento(L::Suprimentos).toDocument(L::Suprimentos));
    lancamentoBase.insert(lancamento(L::Folha).toDocument(L::Folha));
    lancamentoBase.insert(QStringLiteral("etapa_vinculada"), QStringLiteral("Fundação"));
    lancamentoBase.insert(QStringLiteral("outra"), QStringLiteral("chave que ninguém lê"));
    r.append({QStringLiteral("Lancamento"), lancamentoBase, {},
              [id](const Fields &d) { return vista(Lancamento::fromDocument(id, d)); }});
    Fields fotoBase = records::encode(
        FotoAlbum::doUpload({QStringLiteral("https://f/o.jpg"), QStringLiteral("https://f/t.jpg"), 4096}, T1, QStringLiteral("Ana")));
    // Keys that the upload itself does not set in the sample are added with values of their own;
    // the small picture gets a link unlike the one ending in t.jpg that the upload was given.
    fotoBase.insert(QStringLiteral("url_thumb"), QStringLiteral("https://f/tt.jpg"));
    fotoBase.insert(QStringLiteral("data_upload"), T2);
    fotoBase.insert(QStringLiteral("descricao"), QStringLiteral("Fachada"));
    fotoBase.insert(QStringLiteral("legenda"), QStringLiteral("Legenda"));
    fotoBase.insert(QStringLiteral("tags"), QVariantList{QStringLiteral("a"), QStringLiteral("b")});
    r.append({QStringLiteral("FotoAlbum"), fotoBase, {}, [id](const Fields &d) { return vista(FotoAlbum::fromDocument(id, d)); }});
    Fields pedidoBase = records::encode(pedido(true));
    pedidoBase.insert(QStringLiteral("criado_em"), T1);
    r.append({QStringLiteral("PedidoArquivo"), pedidoBase, {}, [id](const Fields &d) { return vista(records::decode<PedidoArquivo>(id, d)); }});
    // Several keys come in pairs with different values, such as usuario_uid with "uid-1" and
    // usuario_id with "uid-antigo". When the first is tried as absent or with a wrong type, the
    // view shows whether the reader turns to the second.
    r.append({QStringLiteral("RegistroCompra"),
              {{QStringLiteral("usuario_uid"), QStringLiteral("uid-1")}, {QStringLiteral("usuario_id"), QStringLiteral("uid-antigo")},
               {QStringLiteral("produto"), QStringLiteral("pro_mensal")}, {QStringLiteral("valor"), 99.9}, {QStringLiteral("data"), T1},
               {QStringLiteral("status"), QStringLiteral("pago")}, {QStringLiteral("origem"), QStringLiteral("stripe")},
               {QStringLiteral("addon_origem"), QStringLiteral("loja")}, {QStringLiteral("payment_intent_id"), QStringLiteral("pi_1")},
               {QStringLiteral("id_compra"), QStringLiteral("c-1")}},
              {}, [id](const Fields &d) { return vista(RegistroCompra::fromDocument(id, d)); }});
    // One feature's announcement, inside the settings document.
    r.append({QStringLiteral("ConfigNovidade"),
              {{QStringLiteral("ativo"), true}, {QStringLiteral("fim"), T2}, {QStringLiteral("dias_por_usuario"), qint64(3)}}, {},
              [](const Fields &d) { return vista(Novidades::fromDocument({{QStringLiteral("calculadora"), d.toValue()}})); }});
    r.append({QStringLiteral("VersaoMinima"),
              {{QStringLiteral("min_version"), QStringLiteral("2.1.0")}, {QStringLiteral("link_windows"), QStringLiteral("https://d/w")}}, {},
              [](const Fields &d) { return vista(VersaoMinima::fromDocument(d)); }});
    // With a single member a view function is not worth having, so the fields are built in place,
    // as for the two other records of this kind below.
    r.append({QStringLiteral("ContatoSuporte"), {{QStringLiteral("whatsapp"), QStringLiteral("5511999")}}, {},
              [](const Fields &d) { return Fields{{QStringLiteral("whatsapp"), records::decode<ContatoSuporte>(d).whatsapp}}; }});
    r.append({QStringLiteral("StatusAssistente"), {{QStringLiteral("vesk_ativo"), false}}, {},
              [](const Fields &d) { return Fields{{QStringLiteral("veskAtivo"), records::decode<StatusAssistente>(d).veskAtivo}}; }});
    r.append({QStringLiteral("AssinaturaUsuario"),
              {{QStringLiteral("email"), QStringLiteral("a@x.com")}, {QStringLiteral("is_test_account"), true},
               {QStringLiteral("is_cortesia"), true}, {QStringLiteral("origem_plano"), QStringLiteral("manual_admin")},
               {QStringLiteral("validade_pro"), T2}, {QStringLiteral("status_assinatura"), QStringLiteral("ativa")},
               {QStringLiteral("faturamento_iniciado"), true}, {QStringLiteral("pacote_detalhado"), QStringLiteral("pro_anual")},
               {QStringLiteral("status_assinatura_storage"), QStringLiteral("ativa")},
               {QStringLiteral("faturamento_storage_iniciado"), true}, {QStringLiteral("plano"), QStringLiteral("pro")},
               {QStringLiteral("origem_assinatura"), QStringLiteral("stripe")},
               {QStringLiteral("stripe_subscription_id"), QStringLiteral("sub_1")}},
              {}, [id](const Fields &d) { return vista(AssinaturaUsuario::fromDocument(id, d.asMap())); }});
    r.append({QStringLiteral("ContatoEmail"),
              {{QStringLiteral("email"), QStringLiteral(" a@x.com ")}, {QStringLiteral("idioma_ui"), QStringLiteral("es_ES")},
               {QStringLiteral("language_code_padrao"), QStringLiteral("pt_BR")}, {QStringLiteral("notificacoes_email"), false}},
              {}, [id](const Fields &d) { return vista(records::decode<ContatoEmail>(id, d)); }});
    r.append({QStringLiteral("RegistroAuditoria"),
              {{QStringLiteral("usuario_uid"), QStringLiteral("uid-1")}, {QStringLiteral("data_hora"), T1},
               {QStringLiteral("tipo_acao"), QStringLiteral("download")}, {QStringLiteral("arquivo"), QStringLiteral("rdo.pdf")},
               {QStringLiteral("detalhe"), QStringLiteral("RDO")}, {QStringLiteral("ip_address"), QStringLiteral("203.0.113.9")},
               {QStringLiteral("plataforma"), QStringLiteral("WINDOWS")}, {QStringLiteral("is_web"), true}},
              {}, [id](const Fields &d) { return vista(records::decode<RegistroAuditoria>(id, d)); }});
    r.append({QStringLiteral("TutorialModel"),
              {{QStringLiteral("titulo_pt"), QStringLiteral("Início")}, {QStringLiteral("titulo_en"), QStringLiteral("Start")},
               {QStringLiteral("titulo_es"), QStringLiteral("Inicio")}, {QStringLiteral("link_pt"), QStringLiteral("https://v/pt")},
               {QStringLiteral("link_en"), QStringLiteral("https://v/en")}, {QStringLiteral("link_es"), QStringLiteral("https://v/es")}},
              {}, [id](const Fields &d) { return vista(records::decode<TutorialModel>(id, d)); }});
    r.append({QStringLiteral("RelatorioGerado"), {{QStringLiteral("tipo"), QStringLiteral("geral")}}, {},
              [id](const Fields &d) { return Fields{{QStringLiteral("tipo"), records::decode<RelatorioGerado>(id, d).tipo}}; }});
    // Holds rival keys on purpose: two photo links, two answers on the terms and two footers, one
    // of them inside "config". Keys are varied at the top level only, so "config" is replaced or
    // removed as a whole and its inner key is not tried alone.
    r.append({QStringLiteral("PerfilUsuario"),
              {{QStringLiteral("uid"), QStringLiteral("uid-1")}, {QStringLiteral("email"), QStringLiteral("ana@x.com")},
               {QStringLiteral("nome"), QStringLiteral("Ana Souza")}, {QStringLiteral("primeiro_nome"), QStringLiteral("Ana")},
               {QStringLiteral("sobrenome"), QStringLiteral("Souza")}, {QStringLiteral("telefone"), QStringLiteral("+55 11 9")},
               {QStringLiteral("foto_url"), QStringLiteral("https://f/a.jpg")}, {QStringLiteral("url_foto"), QStringLiteral("https://f/b.jpg")},
               {QStringLiteral("data_criacao"), T1}, {QStringLiteral("termos_aceitos"), true}, {QStringLiteral("aceitou_termos"), false},
               {QStringLiteral("tipo_conta"), QStringLiteral("juridica")}, {QStringLiteral("documento"), QStringLiteral("123")},
               {QStringLiteral("notificacoes_push"), false}, {QStringLiteral("notificacoes_email"), false},
               {QStringLiteral("pais"), QStringLiteral("portugal")}, {QStringLiteral("pais_origem"), QStringLiteral("Portugal")},
               {QStringLiteral("status_conta"), QStringLiteral("agendada_para_exclusao")}, {QStringLiteral("data_exclusao_final"), T2},
               {QStringLiteral("logo_empresa_url"), QStringLiteral("https://f/logo.png")},
               {QStringLiteral("texto_rodape"), QStringLiteral("Rodapé antigo")},
               {QStringLiteral("config"), QVariantMap{{QStringLiteral("texto_rodape"), QStringLiteral("Rodapé")}}},
               {QStringLiteral("emails_permitidos_equipe"), QVariantList{QStringLiteral("b@x.com")}},
               {QStringLiteral("empresa"), QStringLiteral("Aurora")}, {QStringLiteral("razao_social"), QStringLiteral("Aurora Ltda")},
               {QStringLiteral("outra"), QStringLiteral("chave que ninguém lê")}},
              {}, [](const Fields &d) { return vista(PerfilUsuario::fromDocument(d)); }});
    // Two keys name an owner, with different values, so the view shows which one is read first and
    // what happens when that one is absent or of another type.
    r.append({QStringLiteral("AddonPortalObra"),
              {{QStringLiteral("usuario_id"), QStringLiteral("uid-1")}, {QStringLiteral("uid_proprietario"), QStringLiteral("uid-antigo")},
               {QStringLiteral("addon_origem"), QStringLiteral("cortesia")}, {QStringLiteral("cliente_pode_baixar"), true}},
              {}, [id](const Fields &d) { return vista(AddonPortalObra::fromDocument(id, d.asMap())); }});
    return r;
}

// What each key is tried with: absent, null, each stored type, texts that look like other types.
QList<std::pair<QString, QVariant>> valoresDeTeste()
{
    // An invalid QVariant stands for a key that is not there, while the null entry is a valid
    // variant that holds a null pointer. The names go into the digests too, so adding, renaming or
    // reordering an entry changes every line of readings.txt.
    return {
        {QStringLiteral("absent"), QVariant()},
        {QStringLiteral("null"), QVariant::fromValue(nullptr)},
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("integer"), qint64(7)},
        {QStringLiteral("fraction"), 2.5},
        {QStringLiteral("text"), QStringLiteral("Pendente")},
        {QStringLiteral("numericText"), QStringLiteral("7")},
        {QStringLiteral("emptyText"), QString()},
        {QStringLiteral("isoText"), QStringLiteral("2024-03-05T10:00:00")},
        {QStringLiteral("timestamp"), T2},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), qint64(3)}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("a"), qint64(1)}}},
        {QStringLiteral("bytes"), QByteArray("\x01\x02", 2)},
    };
}

// The readings of one key over every test value: the value's name and what the record read.
QList<std::pair<QString, QByteArray>> lerChave(const Leitura &l, const QString &chave)
{
    // Starts from a fresh copy of the base for each of the fourteen values, so exactly one key
    // differs from the base at a time and no value carries over to the next.
    QList<std::pair<QString, QByteArray>> out;
    for (const auto &[nome, valor] : valoresDeTeste()) {
        Fields d = l.base;
        // Only the invalid variant counts as absent. Null and the empty text are valid, and are
        // therefore inserted as values.
        if (valor.isValid())
            d.insert(chave, valor);
        else
            d.remove(chave);
        out.append({nome, forma(l.ler(d))});
    }
    return out;
}

// Reduces the readings of one key to a short text. The order of the entries counts, as they are
// fed to the hash one after another.
QByteArray resumo(const QList<std::pair<QString, QByteArray>> &leituras)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto &[nome, forma] : leituras) {
        h.addData(nome.toUtf8());
        // The length goes in before the bytes, which marks where one reading ends and the next
        // begins; without it, bytes moved from one reading to its neighbour could give the same
        // digest.
        h.addData(QByteArray::number(forma.size()));
        h.addData(forma);
    }
    // 24 hex characters are 12 bytes of the hash, enough to notice a change and short enough for
    // one line per key.
    return h.result().toHex().left(24);
}

QStringList chavesDe(const Leitura &l)
{
    // Top level keys of the base, with the extra ones added. Sorting gives the lines of
    // readings.txt and the test rows a stable order, and duplicates go because two rows would
    // share a name.
    QStringList chaves = l.base.keys() + l.outrasChaves;
    chaves.removeDuplicates();
    chaves.sort();
    return chaves;
}

} // namespace

// Runs the two tables and a few direct checks. Each table test gets an index into a list that it
// builds again itself, and failed comparisons first print the decoded documents, as encoded bytes
// and digests tell a reader little.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QtTest calls this slot before the tests. In write mode they then compare against files
        // just written, so the first comparison in storedForm and that in reading hold by
        // construction; writing a document again after reading it is still a real check.
        if (!escrevendo())
            return;
        QList<std::pair<QString, QByteArray>> documentos;
        // Base64 keeps a binary document on a single line without spaces, as the line format of
        // lerArquivo requires.
        for (const Escrita &e : escritas())
            documentos.append({e.nome, forma(e.escrever()).toBase64()});
        escreverArquivo(QStringLiteral("documents.txt"),
                        "# Each writer's document in the database's stored form (base64), as the records wrote it\n"
                        "# before they shared one codec; a sentinel of a write is the map {$sentinela, $operando}.\n",
                        documentos, [](const QString &, const QByteArray &b64) {
                            QString texto;
                            // The QDebug object lives for this one statement and hands over its
                            // text at the latest when it is destroyed, so texto is read on the
                            // next line and not within the same expression.
                            QDebug(&texto).nospace() << lido(QByteArray::fromBase64(b64));
                            return "# " + texto.toUtf8() + '\n';
                        });
        QList<std::pair<QString, QByteArray>> resumos;
        // The row name is put together just as in reading_data and reading. The three must stay
        // alike, or the lookup in the file finds nothing.
        for (const Leitura &l : leituras())
            for (const QString &chave : chavesDe(l))
                resumos.append({l.nome + QLatin1Char('.') + chave, resumo(lerChave(l, chave))});
        escreverArquivo(QStringLiteral("readings.txt"),
                        "# For each record and key: a digest of what the record reads when that key is absent,\n"
                        "# null or holds each of the test's values, all else as in the record's base document.\n",
                        resumos, [](const QString &, const QByteArray &) { return QByteArray(); });
    }

    // Every writer writes its fixture document, and a record reading it writes it back unchanged.
    void storedForm_data()
    {
        QTest::addColumn<int>("indice");
        // Only the index goes into the row, since the entry itself holds functions, which a table
        // column is not made for. The name is used to label the row.
        const QList<Escrita> e = escritas();
        for (int i = 0; i < e.size(); ++i)
            QTest::newRow(qPrintable(e.at(i).nome)) << i;
    }

    void storedForm()
    {
        QFETCH(int, indice);
        const Escrita e = escritas().at(indice);
        const QByteArray armazenado = QByteArray::fromBase64(lerArquivo(QStringLiteral("documents.txt")).value(e.nome));
        // Covers a missing file, a missing line and a name that was changed, all of which give an
        // empty array.
        QVERIFY2(!armazenado.isEmpty(), "no fixture document");
        const QByteArray escrito = forma(e.escrever());
        // Printed before the check, which leaves the function when it fails. QVERIFY itself would
        // report only that the two arrays are not equal.
        if (escrito != armazenado)
            qWarning().noquote() << "written:" << lido(escrito) << "\nfixture:" << lido(armazenado);
        QVERIFY(escrito == armazenado);
        if (!e.reescrever)
            return;
        // Starts from the fixture's bytes and not from the record built above, so the full way is
        // covered: decode, read into the record, write, encode.
        const QByteArray reescrito = forma(e.reescrever(lido(armazenado)));
        if (reescrito != armazenado)
            qWarning().noquote() << "read and written again:" << lido(reescrito) << "\nfixture:" << lido(armazenado);
        QVERIFY(reescrito == armazenado);
    }

    // What a record reads of each of its keys holding each kind of value is what it read before.
    void reading_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("chave");
        const QList<Leitura> l = leituras();
        // One row for each pair of record and key, so a failure names the key at fault, and one
        // broken key does not hide the others of that record.
        for (int i = 0; i < l.size(); ++i)
            for (const QString &chave : chavesDe(l.at(i)))
                QTest::newRow(qPrintable(l.at(i).nome + QLatin1Char('.') + chave)) << i << chave;
    }

    void reading()
    {
        QFETCH(int, indice);
        QFETCH(QString, chave);
        const Leitura l = leituras().at(indice);
        // The digest is compared as text and is not decoded, unlike the base64 documents.
        const QByteArray esperado = lerArquivo(QStringLiteral("readings.txt")).value(l.nome + QLatin1Char('.') + chave);
        QVERIFY2(!esperado.isEmpty(), "no fixture reading");
        const QList<std::pair<QString, QByteArray>> lidas = lerChave(l, chave);
        // The file keeps digests, so the earlier reading cannot be shown. What is printed is the
        // present reading for each test value, which leaves it to the reader to find the one that
        // changed.
        if (resumo(lidas) != esperado) {
            for (const auto &[nome, f] : lidas)
                qWarning().noquote() << nome << "->" << lido(f);
        }
        QCOMPARE(resumo(lidas), esperado);
    }

    // What the fixtures do not show of the rules a key declares: a text read trimmed, a text read
    // only from a text, a none written as an empty text and as 0.
    void declaredRules()
    {
        // The reader strips the spaces from " es_ES ", and the integer 3 in a key that accepts
        // only texts gives an empty text, not "3".
        const ContatoEmail c = records::decode<ContatoEmail>(
            QStringLiteral("u"), {{QStringLiteral("idioma_ui"), QStringLiteral(" es_ES ")}, {QStringLiteral("language_code_padrao"), qint64(3)}});
        QCOMPARE(c.idiomaUi, QStringLiteral("es_ES"));
        QCOMPARE(c.languageCodePadrao, QString());

        // Only the link is set, so the size and the original link have no value when the photo is
        // encoded.
        FotoAlbum f;
        f.url = QStringLiteral("https://f/t.jpg");
        const Fields d = records::encode(f);
        QCOMPARE(d.value(QStringLiteral("size_bytes")), QVariant(qint64(0)));
        // The type is checked first because toString() also gives an empty text for a missing key
        // or a null; only together do the two lines prove that an empty text was stored.
        QCOMPARE(d.value(QStringLiteral("url_original")).metaType().id(), QMetaType::QString);
        QVERIFY(d.value(QStringLiteral("url_original")).toString().isEmpty());
    }
};

// Written out instead of using QTEST_MAIN, since the zone has to be set before the application
// object exists and before a sample turns a time into local time. The exit code is that of qExec,
// which is 0 when no test failed.
int main(int argc, char *argv[])
{
    // Local times (a date written as local midnight, a time as local text) in a zone of its own,
    // whatever the machine's.
    qputenv("TZ", "BRT3");
    // Makes the C library take up the changed variable. In this notation the number counts hours
    // west of Greenwich, so BRT3 is three hours behind UTC, and with no second name given there is
    // no summer time.
    tzset();
    QCoreApplication app(argc, argv);
    TestRecords t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_records.moc"
