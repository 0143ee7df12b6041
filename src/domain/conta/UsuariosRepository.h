#pragma once
// The user documents, `usuarios/{uid}`: a profile read or followed, a patch applied or merged in,
// and the document deleted. Many parts of the application write their own keys into a profile,
// so writes are patches of the keys they change and leave the others as stored.

#include "domain/DocumentRepository.h"
#include "domain/conta/AssinaturaUsuario.h"
#include "domain/conta/ContatoEmail.h"
#include "domain/conta/PerfilUsuario.h"

namespace vindral {

class UsuariosRepository : public DocumentRepository
{
public:
    using DocumentRepository::DocumentRepository;

    // "usuarios/{uid}".
    static QString caminho(const QString &uid);

    // The profile; none when it does not exist.
    QCoro::Task<std::optional<PerfilUsuario>> read(QString uid, ReadFrom from = ReadFrom::Default) const;
    // Every user document as the console's figures read it (the super administrator's read).
    QCoro::Task<QList<AssinaturaUsuario>> assinaturas() const;
    // The paying subscribers: `plano` "pro" with billing started (`faturamento_iniciado` true).
    QCoro::Task<QList<AssinaturaUsuario>> assinantesPagantes() const;
    // How many subscriptions have their cancellation scheduled (`status_assinatura`
    // "cancelamento_programado").
    QCoro::Task<qint64> cancelamentosProgramados() const;
    // A page of the user documents as a mass e-mail reads them (the backend's read), in the
    // order of their ids.
    QCoro::Task<RecordPage<ContatoEmail>> contatosDeEmail(PageCursor after, int tamanho) const;
    // Follows the profile: called now and after every change, with none while it does not exist.
    Subscription listen(const QString &uid, QObject *owner, std::function<void(const std::optional<PerfilUsuario> &)> onNext,
                        OnError onError = {}) const;

    // Writes a new profile whole: the patch's keys alone (an account's creation).
    QCoro::Task<> create(QString uid, PerfilPatch dados) const;
    // Writes the profile back whole as it was read, unknown keys included.
    QCoro::Task<> replace(QString uid, PerfilUsuario perfil) const;
    // Writes the patch's keys; fails with "not-found" when the profile does not exist.
    QCoro::Task<> update(QString uid, PerfilPatch mudanca) const;
    // Merges the patch's keys into the profile (nested ones deeply), creating it when it does not
    // exist.
    QCoro::Task<> merge(QString uid, PerfilPatch mudanca) const;
    QCoro::Task<> remove(QString uid) const;

    // The console's list: a page of `limite` profiles after the cursor, by `nome` within the
    // prefix's range when a prefix is given (`nome` from the prefix up to the prefix followed by
    // U+F8FF), else by the order: newest sign-ups first, oldest first, or by name.
    enum class Ordem { Novos, Antigos, AZ };
    struct Listado
    {
        QString id;
        PerfilUsuario perfil;
    };
    QCoro::Task<RecordPage<Listado>> pagina(QString prefixo, Ordem ordem, int limite, PageCursor after = {}) const;
    // The first profile, in e-mail order, whose `email` begins with the prefix (`email` from the
    // prefix up to the prefix followed by U+F8FF); none when no stored e-mail does.
    QCoro::Task<std::optional<Listado>> primeiroPorPrefixoDeEmail(QString prefixo) const;
    // A profile whose `email` is exactly the text; none when no profile has it.
    QCoro::Task<std::optional<Listado>> porEmail(QString email) const;
};

} // namespace vindral
