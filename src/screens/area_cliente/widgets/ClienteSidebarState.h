#pragma once
// The client's side menu for one project: the manager's company logo (the owner's public keys,
// from the backend), the client's own card (photo, name and address, the photo followed live on
// the client's profile and changed from the card), whether the client has more than one project
// (the change-project entry), and what the menu carries out itself: the settings, the change of
// project and the sign-out. The gallery, incidents and help entries are handed back to the home.

#include "domain/DocumentRepository.h"
#include "widgets/ScreenState.h"

#include <QString>

namespace vindral {

class ClienteSidebarState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The manager's company logo; empty: none is shown (nor room taken).
    Q_PROPERTY(QString logo READ logo NOTIFY logoChanged)
    Q_PROPERTY(bool multiplasObras READ multiplasObras NOTIFY multiplasObrasChanged)
    // The client's card: the picture shown (the one just picked while it uploads and after, else
    // the stored photo, else the account's), the name ("Cliente" when none) and the address.
    Q_PROPERTY(QString foto READ foto NOTIFY perfilChanged)
    Q_PROPERTY(QString nome READ nome NOTIFY perfilChanged)
    Q_PROPERTY(QString email READ email NOTIFY perfilChanged)
    Q_PROPERTY(bool enviando READ enviando NOTIFY perfilChanged)

public:
    explicit ClienteSidebarState(QObject *parent = nullptr);
    ~ClienteSidebarState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    QString logo() const { return m_logo; }
    bool multiplasObras() const { return m_multiplas; }
    QString foto() const;
    QString nome() const;
    QString email() const;
    bool enviando() const { return m_enviando; }

    // Reads again what each opening of the menu shows: the logo and the change-project test.
    Q_INVOKABLE void atualizar();
    Q_INVOKABLE void alterarFoto() { executarAlteracaoFoto(); }
    // The project choice in place of every page.
    Q_INVOKABLE void trocarProjeto();
    // The client's settings on top of the home.
    Q_INVOKABLE void abrirConfiguracoes();
    Q_INVOKABLE void sair() { executarLogout(); }

    QCoro::Task<> executarAlteracaoFoto();
    QCoro::Task<> executarLogout();
    QCoro::Task<> lerLogo();
    QCoro::Task<> testarMultiplasObras();

    static QUrl selecaoUrl();
    static QUrl configuracoesUrl();

Q_SIGNALS:
    void obraIdChanged();
    void logoChanged();
    void multiplasObrasChanged();
    void perfilChanged();

protected:
    void adoptApp() override;

private:
    void ouvirPerfil();

    QString m_obraId;
    QString m_logo;
    bool m_multiplas = false;
    // From the account, then from the profile document while it exists.
    QString m_fotoConta;
    QString m_nomeConta;
    QString m_email;
    std::optional<QString> m_fotoPerfil;
    QString m_nomePerfil;
    QString m_fotoLocal;
    bool m_enviando = false;
    Subscription m_perfil;
};

} // namespace vindral
