#pragma once
// The state of the about screen (SobreAppTela.qml): the version, the support contacts (the web
// page and the support e-mail from the deployment settings, the WhatsApp support chat), the legal
// texts, and the help-centre button, which closes the page with the result true so that the side
// menu that opened it shows the home's help section.

#include "widgets/ScreenState.h"

#include <QColor>
#include <QUrl>

namespace vindral {

class SobreAppState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versaoApp READ versaoApp NOTIFY versaoChanged)
    // The web address as shown (without its scheme) and the support e-mail address.
    Q_PROPERTY(QString enderecoWeb READ enderecoWeb NOTIFY appChanged)
    Q_PROPERTY(QString emailSuporte READ emailSuporte NOTIFY appChanged)

public:
    static inline const QString VersaoPadrao = QStringLiteral("1.0.0 (Web)");
    static QUrl termosUrl();
    static QUrl privacidadeUrl();

    explicit SobreAppState(QObject *parent = nullptr);

    QString versaoApp() const { return m_versao; }
    QString enderecoWeb() const;
    QString emailSuporte() const;

    // The cards are 600 wide from a window of 800 on, else the full width.
    // The WhatsApp green, by theme.
    Q_INVOKABLE static QColor corWhatsApp(bool dark) { return QColor::fromRgba(dark ? 0xFF25D366 : 0xFF128C7E); }
    Q_INVOKABLE static bool cartoesEstreitos(qreal larguraJanela) { return larguraJanela >= 800; }
    // An address without its scheme ("https://vindral.app/" gives "vindral.app").
    static QString semEsquema(const QString &endereco);

    Q_INVOKABLE void abrirSite();
    Q_INVOKABLE void abrirEmail();
    Q_INVOKABLE void abrirWhatsApp();
    Q_INVOKABLE void abrirTermos();
    Q_INVOKABLE void abrirPrivacidade();
    Q_INVOKABLE void irParaCentralAjuda();
    Q_INVOKABLE void voltar();

    // Opens a link when the launcher says it can; nothing otherwise.
    QCoro::Task<> abrirLink(QString link);

Q_SIGNALS:
    void versaoChanged();

protected:
    void onStart() override;

private:
    QString m_versao;
};

} // namespace vindral
