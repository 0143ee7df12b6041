#pragma once
// The company identity of the manager's profile page (SecaoIdentidadeVisual): the company logo
// shown in the reports' header and the short footer printed on every report page. It works on
// the page's PerfilController: its user, its busy flag and its messages.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vindral {

class PerfilController;

class SecaoIdentidadeVisualState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the profile page's PerfilController")
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY logoUrlChanged)
    Q_PROPERTY(QString textoRodape READ textoRodape WRITE editarRodape NOTIFY textoRodapeChanged)
    // The footer's length against its limit ("12/80") and whether it is over it (a stored one).
    Q_PROPERTY(QString contadorRodape READ contadorRodape NOTIFY textoRodapeChanged)
    Q_PROPERTY(bool rodapeExcedido READ rodapeExcedido NOTIFY textoRodapeChanged)

public:
    static constexpr int RodapeMaximo = 80;

    explicit SecaoIdentidadeVisualState(PerfilController &perfil);

    QString logoUrl() const { return m_logoUrl; }
    QString textoRodape() const { return m_textoRodape; }
    QString contadorRodape() const;
    bool rodapeExcedido() const { return m_textoRodape.size() > RodapeMaximo; }

    // The footer takes at most 80 characters as it is typed (a longer stored one stays shown).
    // The notification is sent whenever the result differs from what was typed, so that the
    // field shows the result.
    Q_INVOKABLE void editarRodape(const QString &texto);

    // What the section's controls start (each runs its task below).
    Q_INVOKABLE void uploadLogoEmpresa() { executarUploadLogo(); }
    Q_INVOKABLE void removerLogoEmpresa() { executarRemocaoLogo(); }
    Q_INVOKABLE void salvarRodapePersonalizado() { executarSalvarRodape(); }
    Q_INVOKABLE void limparRodapePersonalizado() { executarLimparRodape(); }

    QCoro::Task<> executarUploadLogo();
    QCoro::Task<> executarRemocaoLogo();
    QCoro::Task<> executarSalvarRodape();
    QCoro::Task<> executarLimparRodape();

    // The values of the loaded profile document.
    void carregar(const QString &logoUrl, const QString &textoRodape);

Q_SIGNALS:
    void logoUrlChanged();
    void textoRodapeChanged();
    // The footer was saved: the page takes the input focus away from its field.
    void rodapeSalvo();

private:
    PerfilController &m_perfil;
    QString m_logoUrl;
    QString m_textoRodape;
};

} // namespace vindral
