#pragma once
// The tool form (ModalNovaFerramenta.qml): a new tool of the signed-in user's store, or an edit
// of one, with its photo, control type (unit or batch), name, total quantity and description.
//
// An edit writes its keys over the tool, but `status` and `local_atual` only where the tool had
// none: those belong to the movements, and writing back what the form loaded would undo a
// movement made while the form was open.

#include "domain/almoxarifado/Ferramenta.h"
#include "widgets/ScreenState.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace vindral {

class ModalNovaFerramentaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ferramentaId READ ferramentaId WRITE setFerramentaId NOTIFY camposChanged)
    // The tool's data when editing; set once, after the id.
    Q_PROPERTY(QVariantMap dados READ dados WRITE setDados NOTIFY camposChanged)
    Q_PROPERTY(bool edicao READ edicao NOTIFY camposChanged)
    Q_PROPERTY(QString nome MEMBER m_nome NOTIFY camposChanged)
    Q_PROPERTY(QString descricao MEMBER m_descricao NOTIFY camposChanged)
    Q_PROPERTY(QString quantidadeTexto MEMBER m_quantidadeTexto NOTIFY camposChanged)
    Q_PROPERTY(QString tipoControle READ tipoControle NOTIFY camposChanged)
    // The picked image (a local path) and the tool's stored photo.
    Q_PROPERTY(QString fotoLocal READ fotoLocal NOTIFY camposChanged)
    Q_PROPERTY(QString fotoUrl READ fotoUrl NOTIFY camposChanged)
    // The picked image as an address the view loads.
    Q_PROPERTY(QString fotoLocalUrl READ fotoLocalUrl NOTIFY camposChanged)
    Q_PROPERTY(bool salvando READ salvando NOTIFY camposChanged)

public:
    explicit ModalNovaFerramentaState(QObject *parent = nullptr);

    QString ferramentaId() const { return m_id; }
    void setFerramentaId(const QString &id);
    QVariantMap dados() const { return m_dados; }
    void setDados(const QVariantMap &dados);
    bool edicao() const { return !m_id.isEmpty(); }
    QString tipoControle() const { return m_tipo; }
    QString fotoLocal() const { return m_fotoLocal; }
    QString fotoUrl() const { return m_fotoUrl; }
    QString fotoLocalUrl() const { return m_fotoLocal.isEmpty() ? QString() : QUrl::fromLocalFile(m_fotoLocal).toString(); }
    bool salvando() const { return m_salvando; }

    // Unit control sets the quantity to "1"; batch control keeps the typed quantity.
    Q_INVOKABLE void escolherTipo(const QString &tipo);
    // Opens the gallery picker; a picked image replaces the previous one.
    Q_INVOKABLE void escolherFoto() { executarEscolhaFoto(); }
    QCoro::Task<> executarEscolhaFoto();

    // The quantity to store: 1 under unit control, else the text as a whole number (1 when it
    // is not one).
    qint64 quantidade() const;
    // The tool as the form would store it; `foto` the address to store, if any.
    Ferramenta paraSalvar(const QString &foto) const;

    Q_INVOKABLE void salvar() { executarSalvar(); }
    // True when written: the dialog closes (fechar()). An empty name does nothing; a failed write
    // keeps the form and its contents.
    QCoro::Task<bool> executarSalvar();

Q_SIGNALS:
    void camposChanged();
    void fechar();

protected:
    void adoptApp() override;

private:
    void setSalvando(bool v);

    QString m_id;
    QVariantMap m_dados;
    QString m_nome;
    QString m_descricao;
    QString m_quantidadeTexto = QStringLiteral("1");
    QString m_status = QStringLiteral("Disponível");
    QString m_local = QStringLiteral("Central");
    QString m_tipo = QStringLiteral("Rigoroso");
    QString m_fotoLocal;
    QString m_fotoUrl;
    bool m_salvando = false;
};

} // namespace vindral
