#pragma once
// The state of the system settings' announcements block (AdminComunicadosWidget.qml): one
// e-mail (subject, header title, body, optional button) to the users of an interface language,
// started from the catalogue's templates in that language, confirmed, then handed to the backend
// function that queues one message per user.

#include "domain/conta/PedidoEmailMassa.h"
#include "widgets/ScreenState.h"

#include <QColor>
#include <QStringList>

namespace vindral {

class AdminComunicadosState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enviando READ enviando NOTIFY enviandoChanged)
    Q_PROPERTY(QString idioma READ idioma NOTIFY idiomaChanged)
    Q_PROPERTY(int indiceIdioma READ indiceIdioma NOTIFY idiomaChanged)
    Q_PROPERTY(QStringList idiomas READ idiomas CONSTANT)
    Q_PROPERTY(QStringList rotulosIdiomas READ rotulosIdiomas NOTIFY catalogueChanged)
    Q_PROPERTY(bool botaoAcao READ botaoAcao WRITE setBotaoAcao NOTIFY botaoAcaoChanged)
    Q_PROPERTY(QString assunto READ assunto WRITE setAssunto NOTIFY textosChanged)
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo NOTIFY textosChanged)
    Q_PROPERTY(QString corpo READ corpo WRITE setCorpo NOTIFY textosChanged)
    Q_PROPERTY(QString textoBotao READ textoBotao WRITE setTextoBotao NOTIFY textosChanged)
    Q_PROPERTY(QString linkBotao READ linkBotao WRITE setLinkBotao NOTIFY textosChanged)
    // The required fields found empty by the last validation.
    Q_PROPERTY(bool faltaAssunto READ faltaAssunto NOTIFY validacaoChanged)
    Q_PROPERTY(bool faltaTitulo READ faltaTitulo NOTIFY validacaoChanged)
    Q_PROPERTY(bool faltaCorpo READ faltaCorpo NOTIFY validacaoChanged)

public:
    explicit AdminComunicadosState(QObject *parent = nullptr);

    bool enviando() const { return m_enviando; }
    QString idioma() const { return m_idioma; }
    int indiceIdioma() const { return int(idiomas().indexOf(m_idioma)); }
    // "all", then each locale of the catalogue with a country.
    static QStringList idiomas();
    QStringList rotulosIdiomas() const;
    bool botaoAcao() const { return m_botaoAcao; }
    void setBotaoAcao(bool v);
    QString assunto() const { return m_assunto; }
    void setAssunto(const QString &v);
    QString titulo() const { return m_titulo; }
    void setTitulo(const QString &v);
    QString corpo() const { return m_corpo; }
    void setCorpo(const QString &v);
    QString textoBotao() const { return m_textoBotao; }
    void setTextoBotao(const QString &v);
    QString linkBotao() const { return m_linkBotao; }
    void setLinkBotao(const QString &v);
    bool faltaAssunto() const { return m_faltaAssunto; }
    bool faltaTitulo() const { return m_faltaTitulo; }
    bool faltaCorpo() const { return m_faltaCorpo; }

    // The console's accent colour, by theme.
    Q_INVOKABLE static QColor corDestaque(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1565C0); }
    // The locale of an audience choice: "all" is pt_BR, "es_MX" es_MX, "es" es.
    static QString resolverLocale(const QString &escolha);
    // What the confirmation names: the localized word for all, else the choice itself.
    static QString rotuloConfirmacao(const QString &escolha, const AppLocalizations &l);
    // The request the backend function takes.
    PedidoEmailMassa pedido() const;

    // Stores the choice and fills subject, title, body and button text with its templates.
    Q_INVOKABLE void escolherIdioma(const QString &escolha);
    // Validates, confirms, calls the backend and reports.
    Q_INVOKABLE void disparar() { dispararEmailsMassa(); }
    QCoro::Task<> dispararEmailsMassa();

Q_SIGNALS:
    void enviandoChanged();
    void idiomaChanged();
    void botaoAcaoChanged();
    void textosChanged();
    void validacaoChanged();

protected:
    void onStart() override;

private:
    void carregarTemplates(const QString &escolha);
    void setEnviando(bool v);

    bool m_enviando = false;
    QString m_idioma = QStringLiteral("all");
    bool m_botaoAcao = false;
    QString m_assunto;
    QString m_titulo;
    QString m_corpo;
    QString m_textoBotao;
    QString m_linkBotao;
    bool m_faltaAssunto = false;
    bool m_faltaTitulo = false;
    bool m_faltaCorpo = false;
};

} // namespace vindral
