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

namespace vindral {

// The tool an edit starts from, as stored when the form opened; handed to the form by the page
// that lists it.
struct FerramentaCarregada
{
    Q_GADGET
    QML_VALUE_TYPE(ferramentaCarregada)
public:
    // None: a new tool.
    std::optional<Ferramenta> ferramenta;
    bool operator==(const FerramentaCarregada &) const = default;
};

class ModalNovaFerramentaState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ferramentaId READ ferramentaId WRITE setFerramentaId NOTIFY camposChanged)
    // The tool when editing; set once, after the id.
    Q_PROPERTY(vindral::FerramentaCarregada carregada READ carregada WRITE setCarregada NOTIFY camposChanged)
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
    FerramentaCarregada carregada() const { return m_carregada; }
    void setCarregada(const FerramentaCarregada &carregada);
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
    FerramentaCarregada m_carregada;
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
