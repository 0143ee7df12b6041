#pragma once
// The cover of the project registration form: a newly chosen local file, the address of the
// stored cover and its thumbnail, and the address stored when the edit began. A chosen cover is
// uploaded in the background after the save (the upload outlives the screen; the previous cover
// goes to deletion only once the new one is written); a stored cover is removed on request,
// after a confirmation. It works on the form's CadastroObraController: its project, its busy
// flag, its services and its guard.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace vindral {

class CadastroObraController;

class CapaObraState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the project registration's CadastroObraController")
    // A newly chosen local file (empty: none), the address of the stored cover shown when no file
    // is chosen, the address stored when the edit began, the stored thumbnail.
    Q_PROPERTY(QString arquivo READ arquivo NOTIFY changed)
    Q_PROPERTY(QString url READ url NOTIFY changed)
    Q_PROPERTY(QString anterior READ anterior NOTIFY changed)
    Q_PROPERTY(QString thumb READ thumb NOTIFY changed)
    // What the cover picker shows: the chosen file, else the stored address; empty for none.
    Q_PROPERTY(QString exibida READ exibida NOTIFY changed)

public:
    static constexpr qint64 LimiteRemocaoMs = 2000;
    static constexpr qint64 LimiteUploadMs = 60000;
    static constexpr int DuracaoAvisoUploadMs = 5000;
    static constexpr int DuracaoSucessoUploadMs = 3000;

    explicit CapaObraState(CadastroObraController &cadastro);

    QString arquivo() const { return m_arquivo; }
    QString url() const { return m_url; }
    QString anterior() const { return m_anterior; }
    QString thumb() const { return m_thumb; }
    QString exibida() const;

    // The stored cover of the project being edited (its address and thumbnail).
    void preencher(const QString &url, const QString &thumb);
    void limpar();
    Q_INVOKABLE void setArquivo(const QString &arquivo);

    // The gallery picker; the picked file becomes the chosen cover.
    Q_INVOKABLE void escolher() { executarEscolha(); }
    QCoro::Task<> executarEscolha();
    // Forgets the chosen cover; for an edit also clears the stored cover (its image deleted when
    // online, after the document no longer names it).
    Q_INVOKABLE void remover() { removerImagemCapa(); }
    QCoro::Task<> removerImagemCapa();

    // After a save of the project `obraId` while the form is shown: uploads the chosen file in
    // the background; nothing without one.
    void enviarDepoisDeSalvar(const QString &obraId);

Q_SIGNALS:
    void changed();

private:
    CadastroObraController &m_cadastro;
    QString m_arquivo;
    QString m_url;
    QString m_anterior;
    QString m_thumb;
};

} // namespace vindral
