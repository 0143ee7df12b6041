#pragma once
// The console's system settings: the support assistant's switch (followed live), the support
// WhatsApp number, the minimum application version, and the global push queued for the backend's
// delivery, with its audience language and the templates of that language. Each setting is
// merged into its document alone, so that keys written elsewhere stay.

#include "widgets/ScreenState.h"

#include "domain/DocumentRepository.h"

#include <QColor>
#include <QStringList>

namespace vindral {

class SystemSettingsViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versaoMinima READ versaoMinima WRITE setVersaoMinima NOTIFY versaoMinimaChanged)
    Q_PROPERTY(QString whatsapp READ whatsapp WRITE setWhatsapp NOTIFY whatsappChanged)
    Q_PROPERTY(QString pushTitulo READ pushTitulo WRITE setPushTitulo NOTIFY pushChanged)
    Q_PROPERTY(QString pushMensagem READ pushMensagem WRITE setPushMensagem NOTIFY pushChanged)
    Q_PROPERTY(QString idioma READ idioma NOTIFY pushChanged)
    // The audience language's place in `idiomas`.
    Q_PROPERTY(int indiceIdioma READ indiceIdioma NOTIFY pushChanged)
    Q_PROPERTY(bool incluirPortalCliente READ incluirPortalCliente WRITE setIncluirPortalCliente NOTIFY pushChanged)
    Q_PROPERTY(bool veskAtivo READ veskAtivo NOTIFY veskAtivoChanged)
    Q_PROPERTY(bool versaoOcupada READ versaoOcupada NOTIFY ocupadoChanged)
    Q_PROPERTY(bool whatsappSalvando READ whatsappSalvando NOTIFY ocupadoChanged)
    Q_PROPERTY(bool pushEnviando READ pushEnviando NOTIFY ocupadoChanged)
    // The audience languages: their stored values and, in the same order, their labels.
    Q_PROPERTY(QStringList idiomas READ idiomas CONSTANT)
    Q_PROPERTY(QStringList rotulosIdiomas READ rotulosIdiomas NOTIFY catalogueChanged)
    Q_PROPERTY(int maxTitulo READ maxTitulo CONSTANT)
    Q_PROPERTY(int maxMensagem READ maxMensagem CONSTANT)

public:
    explicit SystemSettingsViewState(QObject *parent = nullptr);

    QString versaoMinima() const { return m_versaoMinima; }
    void setVersaoMinima(const QString &v);
    QString whatsapp() const { return m_whatsapp; }
    void setWhatsapp(const QString &v);
    QString pushTitulo() const { return m_pushTitulo; }
    void setPushTitulo(const QString &v);
    QString pushMensagem() const { return m_pushMensagem; }
    void setPushMensagem(const QString &v);
    QString idioma() const { return m_idioma; }
    int indiceIdioma() const { return int(idiomas().indexOf(m_idioma)); }
    bool incluirPortalCliente() const { return m_incluirPortalCliente; }
    void setIncluirPortalCliente(bool v);
    bool veskAtivo() const { return m_veskAtivo; }
    bool versaoOcupada() const { return m_versaoOcupada; }
    bool whatsappSalvando() const { return m_whatsappSalvando; }
    bool pushEnviando() const { return m_pushEnviando; }
    static QStringList idiomas();
    QStringList rotulosIdiomas() const;
    static int maxTitulo();
    static int maxMensagem();

    // The flag of a two-letter country code (its two regional-indicator symbols); the white flag
    // for anything else.
    static QString bandeira(const QString &codigoPais);
    // The push templates' title and message of an audience language ("all": Brazilian
    // Portuguese).
    static std::pair<QString, QString> modelos(const QString &idioma);

    // The settings' fixed colours: "verde" and "vermelho" (the assistant on and off, a quarter
    // darker in the light theme; the number's save button), "ambar" (the version warning).
    Q_INVOKABLE static QColor cor(const QString &nome, bool dark);

    // Chooses the audience language and fills the title and message with its templates.
    Q_INVOKABLE void escolherIdioma(const QString &idioma);
    Q_INVOKABLE void salvarVersao();
    Q_INVOKABLE void salvarWhatsapp();
    Q_INVOKABLE void alternarAssistente(bool ativo);
    Q_INVOKABLE void enviarPush();

Q_SIGNALS:
    void versaoMinimaChanged();
    void whatsappChanged();
    void pushChanged();
    void veskAtivoChanged();
    void ocupadoChanged();

protected:
    void onStart() override { iniciar(); }
    void adoptApp() override;

private:
    void iniciar();
    QCoro::Task<> carregarVersao();
    QCoro::Task<> carregarWhatsapp();
    QCoro::Task<> executarSalvarVersao();
    QCoro::Task<> executarSalvarWhatsapp();
    QCoro::Task<> executarAssistente(bool ativo);
    QCoro::Task<> executarPush();
    void setVersaoOcupada(bool v);
    void setWhatsappSalvando(bool v);
    void setPushEnviando(bool v);

    bool m_iniciado = false;
    QString m_versaoMinima;
    QString m_whatsapp;
    QString m_pushTitulo;
    QString m_pushMensagem;
    QString m_idioma;
    bool m_incluirPortalCliente = true;
    bool m_veskAtivo = true;
    bool m_versaoOcupada = false;
    bool m_whatsappSalvando = false;
    bool m_pushEnviando = false;
    Subscription m_assistente;
};

} // namespace vindral
