#pragma once
// The state of the reminders screen (LembretesMasterScreen.qml): the manager first chooses one of
// his active projects, then sees its notes, and can switch back to the choice at any time. The
// listing is read anew every time the choice is shown.

#include "widgets/ObrasAtivas.h"
#include "widgets/ScreenState.h"

namespace vindral {

class LembretesMasterState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraSelecionadaId READ obraSelecionadaId NOTIFY selecaoChanged)
    Q_PROPERTY(QString obraSelecionadaNome READ obraSelecionadaNome NOTIFY selecaoChanged)
    Q_PROPERTY(bool escolhendo READ escolhendo NOTIFY selecaoChanged)
    Q_PROPERTY(bool listando READ listando NOTIFY listagemChanged)
    Q_PROPERTY(bool erroListagem READ erroListagem NOTIFY listagemChanged)
    // One row per project, sorted by name.
    Q_PROPERTY(vindral::TypedListModelBase *obras READ obras CONSTANT)

public:
    explicit LembretesMasterState(QObject *parent = nullptr);

    QString obraSelecionadaId() const { return m_obraId; }
    QString obraSelecionadaNome() const { return m_obraNome; }
    bool escolhendo() const { return m_obraId.isEmpty(); }
    bool listando() const { return m_listando; }
    bool erroListagem() const { return m_erro; }
    ObrasAtivasModel *obras() const { return m_obras; }
    int listagens() const { return m_listagens; }

    void setListagem(FonteObrasAtivas listagem) { m_listagem = std::move(listagem); }

    // A tap on a project's banner.
    Q_INVOKABLE void escolher(const QString &id, const QString &nome);
    // The banner's switch button: back to the choice, with a fresh listing.
    Q_INVOKABLE void trocarObra();
    Q_INVOKABLE void voltar();

    QCoro::Task<> listar();

Q_SIGNALS:
    void selecaoChanged();
    void listagemChanged();

protected:
    void onStart() override;

private:
    QString m_obraId;
    QString m_obraNome;
    bool m_listando = false;
    bool m_erro = false;
    ObrasAtivasModel *m_obras;
    FonteObrasAtivas m_listagem;
    int m_listagens = 0;
};

} // namespace vindral
