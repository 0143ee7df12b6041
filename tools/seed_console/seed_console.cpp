// seed_console: fills a stopped team server's data folder with what the administration console
// shows, so that its screens can be walked through by hand or by a script:
//
//   seed_console --data-dir DIR [--password P] [--admin EMAIL]
//
// It opens the folder's document file and accounts the way the server does and writes, with the
// backend's own rights:
//   - the super administrator's account (EMAIL; the server's settings must name it in
//     "super_admin_email") and a manager's account owning one project;
//   - users of the interface languages es_MX (one of them with e-mails turned off, one known only
//     by its default language, one whose profile names another's address, one whose address is
//     not verified), pt_BR and en_US, some of them paying subscribers with their plan keys as the
//     payment processing writes them;
//   - a support ticket and a suggestion whose author wrote markup into the name and the texts, a
//     user who wrote markup into the surname, and a notification to the manager from a client
//     who wrote markup into its title and message;
//   - purchase records over the last months (paid, refunded, refund refused; both channels);
//   - the business history of the five months before this one.
// Every account but one is verified, and all have the same password. The accounts are printed
// one a line as "email<TAB>uid<TAB>language<TAB>e-mails on|off". Run it once on a new folder,
// with the server stopped.

#include "backend/AccessRules.h"
#include "backend/Settings.h"
#include "backend/auth/AuthBackend.h"
#include "backend/docdb/Database.h"
#include "core/Clock.h"
#include "device/Connectivity.h"
#include "domain/DataContext.h"
#include "domain/bi/MesBi.h"
#include "domain/compras/RegistroCompra.h"
#include "domain/conta/PerfilUsuario.h"
#include "domain/conta/UsuariosRepository.h"
#include "domain/obras/Obra.h"
#include "domain/obras/ObrasRepository.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <utility>

using namespace vindral;

namespace {

struct Pessoa
{
    Pessoa(QString email, QString nome, QString sobrenome, QString pais, QString idioma, bool emails = true, QString pacote = {},
           QString origem = {}, QString emailDoPerfil = {}, bool verificada = true)
        : email(std::move(email))
        , nome(std::move(nome))
        , sobrenome(std::move(sobrenome))
        , pais(std::move(pais))
        , idioma(std::move(idioma))
        , emails(emails)
        , pacote(std::move(pacote))
        , origem(std::move(origem))
        , emailDoPerfil(std::move(emailDoPerfil))
        , verificada(verificada)
    {
    }

    QString email;
    QString nome;
    QString sobrenome;
    QString pais;
    // The interface language; empty: only the country's default language is stored.
    QString idioma;
    bool emails = true;
    // Plan keys of a paying subscriber ("pro_mensal", "pro_anual", ...); empty: free plan.
    QString pacote;
    QString origem;
    // The address the user wrote into the profile when it is not the account's own.
    QString emailDoPerfil;
    bool verificada = true;
};

template<typename T>
T esperar(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

void esperar(QCoro::Task<> &&task)
{
    QCoro::waitFor(std::move(task));
}

// An account: created, then, when verified, its verification link's code applied.
QString conta(AuthBackend &auth, const QString &email, const QString &senha, bool verificada)
{
    const AuthSession sessao = esperar(auth.createUser(email, senha));
    if (verificada) {
        const QUrl link(esperar(auth.generateEmailVerificationLink(email)));
        esperar(auth.applyActionCode(QUrlQuery(link).queryItemValue(QStringLiteral("oobCode"))));
    }
    return sessao.user.uid;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Seeds a stopped team server's data folder for the administration console."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("The server's data folder."), QStringLiteral("DIR"));
    const QCommandLineOption senhaOpt(QStringLiteral("password"), QStringLiteral("Every account's password."), QStringLiteral("P"),
                                      QStringLiteral("Senha#Forte1"));
    const QCommandLineOption adminOpt(QStringLiteral("admin"), QStringLiteral("The super administrator's address."), QStringLiteral("EMAIL"),
                                      QStringLiteral("admin@vindral.test"));
    parser.addOptions({dataDir, senhaOpt, adminOpt});
    parser.process(app);
    if (!parser.isSet(dataDir)) {
        std::fprintf(stderr, "seed_console: --data-dir is required\n");
        return 2;
    }
    const QString pasta = QDir(parser.value(dataDir)).absolutePath();
    const QString senha = parser.value(senhaOpt);
    const QString admin = parser.value(adminOpt).trimmed().toLower();
    QDir().mkpath(pasta);

    try {
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("settings.json"));
        const Settings settings = QFile::exists(arquivo) ? Settings::load(arquivo) : Settings();
        Clock &clock = Clock::system();
        Connectivity connectivity;
        docdb::DocumentStore store(QDir(pasta).filePath(QStringLiteral("vindral.db")), clock, connectivity);
        access::installCollectionRules(store.rules(), AccessPolicy{admin, {}});
        const docdb::Database db = store.admin();
        const auto dados = DataContext::over(db, clock);
        AuthBackend auth(pasta, settings, clock);
        const UsuariosRepository usuarios(dados);
        const QDateTime agora = clock.now().toUTC();

        const QList<Pessoa> pessoas{
            {admin, QStringLiteral("Paula"), QStringLiteral("Admin"), QStringLiteral("Brasil"), QStringLiteral("pt_BR")},
            {QStringLiteral("gestor@vindral.test"), QStringLiteral("Gustavo"), QStringLiteral("Gestor"), QStringLiteral("Brasil"),
             QStringLiteral("pt_BR"), true, QStringLiteral("pro_anual"), QStringLiteral("stripe")},
            {QStringLiteral("ana.mx@vindral.test"), QStringLiteral("Ana"), QStringLiteral("Robles"), QStringLiteral("México"),
             QStringLiteral("es_MX"), true, QStringLiteral("pro_mensal"), QStringLiteral("apple_store")},
            {QStringLiteral("bruno.mx@vindral.test"), QStringLiteral("Bruno"), QStringLiteral("Salas"), QStringLiteral("México"),
             QStringLiteral("es_MX"), true, QStringLiteral("pro_oferta"), QStringLiteral("stripe")},
            {QStringLiteral("carla.mx@vindral.test"), QStringLiteral("Carla"), QStringLiteral("Ibarra"), QStringLiteral("México"),
             QString(), true},
            {QStringLiteral("diego.mx@vindral.test"), QStringLiteral("Diego"), QStringLiteral("Fuentes"), QStringLiteral("México"),
             QStringLiteral("es_MX"), false},
            {QStringLiteral("joao.br@vindral.test"), QStringLiteral("João"), QStringLiteral("Pereira"), QStringLiteral("Brasil"),
             QStringLiteral("pt_BR"), true, QStringLiteral("pro_mensal"), QStringLiteral("google_play")},
            {QStringLiteral("maria.br@vindral.test"), QStringLiteral("Maria"), QStringLiteral("Souza"), QStringLiteral("Brasil"),
             QStringLiteral("pt_BR"), true},
            {QStringLiteral("emma.us@vindral.test"), QStringLiteral("Emma"), QStringLiteral("Clarke"), QStringLiteral("United States"),
             QStringLiteral("en_US"), true, QStringLiteral("pro_fundador"), QStringLiteral("stripe")},
            {QStringLiteral("eva.mx@vindral.test"), QStringLiteral("Eva"), QStringLiteral("<i>Luna</i>"), QStringLiteral("México"),
             QStringLiteral("es_MX"), true, {}, {}, QStringLiteral("contato@outra.test")},
            {QStringLiteral("fabio.mx@vindral.test"), QStringLiteral("Fabio"), QStringLiteral("Reyes"), QStringLiteral("México"),
             QStringLiteral("es_MX"), true, {}, {}, QStringLiteral("vitima@outra.test"), false},
        };

        QStringList uids;
        QString gestorUid;
        for (const Pessoa &p : pessoas) {
            const QString uid = conta(auth, p.email, senha, p.verificada);
            uids << uid;
            const QString emailDoPerfil = p.emailDoPerfil.isEmpty() ? p.email : p.emailDoPerfil;
            esperar(usuarios.create(uid, PerfilPatch::cadastro(uid, emailDoPerfil, p.nome, p.sobrenome, QStringLiteral("11999990000"), {},
                                                               PerfilUsuario::ContaFisica, {})));
            // The country's default language is what the sign-up stores; the chosen interface
            // language goes under its own keys (Carla never chose one).
            esperar(usuarios.merge(uid, PerfilPatch::configuracaoInicial(
                                            p.pais, p.idioma.isEmpty() ? QStringLiteral("es_MX") : p.idioma)));
            if (!p.idioma.isEmpty())
                esperar(usuarios.merge(uid, PerfilPatch::idiomaEscolhido(p.idioma)));
            esperar(usuarios.merge(uid, PerfilPatch::notificacoesEmail(p.emails)));
            // The plan keys, as the payment processing writes them.
            docdb::Fields plano;
            plano.setText(QStringLiteral("plano"), p.pacote.isEmpty() ? QStringLiteral("free") : QStringLiteral("pro"));
            if (!p.pacote.isEmpty()) {
                plano.setText(QStringLiteral("pacote_detalhado"), p.pacote)
                    .setText(QStringLiteral("origem_assinatura"), p.origem)
                    .setText(QStringLiteral("status_assinatura"), QStringLiteral("ativa"))
                    .setFlag(QStringLiteral("faturamento_iniciado"), true)
                    .setTimestamp(QStringLiteral("validade_pro"), agora.addDays(p.pacote == QLatin1String("pro_anual") ? 300 : 25));
            }
            esperar(db.doc(UsuariosRepository::caminho(uid)).set(plano, docdb::Merge));
            if (p.email == QLatin1String("gestor@vindral.test"))
                gestorUid = uid;
            std::printf("%s\t%s\t%s\t%s\n", qPrintable(p.email), qPrintable(uid),
                        qPrintable(p.idioma.isEmpty() ? QStringLiteral("(es_MX by country)") : p.idioma), p.emails ? "on" : "off");
        }

        // The manager's project.
        const ObrasRepository obras(dados);
        Obra::DadosBasicos basicos;
        basicos.nome = QStringLiteral("Residencial Aurora");
        basicos.cliente = QStringLiteral("Construtora Horizonte");
        basicos.endereco = QStringLiteral("Rua das Palmeiras, 120, Curitiba - PR");
        basicos.valorContrato = 850000;
        basicos.area = 420;
        basicos.dataInicio = agora.date().addMonths(-2);
        basicos.status = QStringLiteral("em_andamento");
        esperar(obras.create(Obra::nova(obras.newId(), gestorUid, basicos, {}, Obra::OrcamentoLivre)));

        // A support ticket and a suggestion from a client who typed markup into the name, the
        // subject and the text: the desk shows them as written.
        const QString autor = uids.at(4);
        const QList<std::pair<QString, QString>> pedidos{{QStringLiteral("tecnico"), QStringLiteral("<b>URGENTE</b> o PDF não abre")},
                                                         {QStringLiteral("sugestao"), QStringLiteral("Modo escuro")}};
        for (qsizetype i = 0; i < pedidos.size(); ++i) {
            docdb::Fields t;
            t.setText(QStringLiteral("id_usuario"), autor)
                .setText(QStringLiteral("nome"), QStringLiteral("<font color=\"red\">Carla</font> <i>Ibarra</i>"))
                .setText(QStringLiteral("email"), QStringLiteral("carla.mx@vindral.test"))
                .setText(QStringLiteral("tipo"), pedidos[i].first)
                .setText(QStringLiteral("status"), QStringLiteral("aberto"))
                .setText(QStringLiteral("assunto"), pedidos[i].second)
                .setText(QStringLiteral("descricao"), QStringLiteral("<img src=\"http://127.0.0.1:9/lido.png\"> Veja <a href=\"https://outra.test\">aqui</a>."))
                .setTimestamp(QStringLiteral("data_criacao"), agora.addSecs(-3600 * (i + 1)));
            esperar(db.doc(QStringLiteral("tickets_suporte/t%1").arg(i + 1)).set(t));
        }

        // A notification to the manager from that client, with markup in its title and message:
        // the bell shows them as written.
        docdb::Fields aviso;
        aviso.setText(QStringLiteral("usuario_id"), gestorUid)
            .setText(QStringLiteral("enviado_por"), autor)
            .setText(QStringLiteral("titulo"), QStringLiteral("<b>Novo</b> relatório"))
            .setText(QStringLiteral("mensagem"), QStringLiteral("<img src=\"http://127.0.0.1:9/visto.png\"><font color=\"red\">Veja já</font>"))
            .setText(QStringLiteral("tipo"), QStringLiteral("rdo"))
            .setFlag(QStringLiteral("lida"), false)
            .setTimestamp(QStringLiteral("data"), agora.addSecs(-600));
        esperar(db.doc(QStringLiteral("notificacoes/n1")).set(aviso));

        // Purchase records: three a week over the last four months, the buyers in turn, most
        // paid, some refunded, one refund refused.
        static const char *const produtos[] = {"pro_mensal", "pro_anual", "addon_portal", "storage_50gb", "pro_oferta"};
        static const double valores[] = {99.9, 899.0, 19.9, 29.9, 49.95};
        docdb::WriteBatch lote = db.batch();
        for (int i = 0; i < 52; ++i) {
            const QString comprador = uids.at(1 + i % (uids.size() - 1));
            docdb::Fields c;
            c.setText(records::key<RegistroCompra>("usuario_uid"), comprador)
                .setText(records::key<RegistroCompra>("produto"), QLatin1String(produtos[i % 5]))
                .setNumber(records::key<RegistroCompra>("valor"), valores[i % 5])
                .setText(records::key<RegistroCompra>("status"),
                         i % 9 == 4 ? QStringLiteral("reembolsado") : i == 13 ? QStringLiteral("reembolso_recusado") : QStringLiteral("pago"))
                .setTimestamp(records::key<RegistroCompra>("data"), agora.addSecs(-qint64(i) * 2 * 86400 - 3600))
                .setText(records::key<RegistroCompra>("payment_intent_id"), QStringLiteral("pi_3Q%1XYZ%2").arg(i, 3, 10, QLatin1Char('0')).arg(i * 7919))
                .setText(records::key<RegistroCompra>("origem"), i % 3 == 0 ? QStringLiteral("apple_store") : QStringLiteral("stripe"));
            lote.set(db.doc(RegistroCompra::Colecao + QStringLiteral("/c%1").arg(i, 3, 10, QLatin1Char('0'))), c);
        }

        // The business history of the five months before this one.
        for (int m = 5; m >= 1; --m) {
            const QDate dia = agora.date().addMonths(-m);
            MesBi mes;
            mes.chaveMes = MesBi::chaveDoMes(dia);
            mes.mesAno = MesBi::rotuloDoMes(dia);
            mes.mrrLiquido = 620 + 95 * (5 - m);
            mes.mrrBruto = mes.mrrLiquido * 1.18;
            mes.custosOperacionais = 410 + 12 * (5 - m);
            mes.lucroLiquido = mes.mrrLiquido - mes.custosOperacionais;
            mes.assinantesAtivos = 3 + (5 - m) / 2;
            lote.set(db.doc(MesBi::Colecao + QLatin1Char('/') + mes.chaveMes), records::encode(mes));
        }
        esperar(lote.commit());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "seed_console: %s\n", e.what());
        return 1;
    }
    return 0;
}
