#pragma once
// The state of the tutorials screen (TutorialScreen.qml): the tutorials of one module at a time,
// a first page of 6 by ascending `ordem`, then pages of 5 when the list comes within 200 of its
// end; the module sheet; and the watch button, which opens the video link of the reader's
// language.

#include "domain/DocumentRepository.h"
#include "domain/conta/TutorialModel.h"
#include "widgets/ScreenState.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vindral {

class RecordListModel;

// A module of the selector: its stored value, its formatted name in the reader's language and
// whether it is the one shown.
struct ModuloTutorial
{
    Q_GADGET
    Q_PROPERTY(QString modulo MEMBER modulo)
    Q_PROPERTY(QString nome MEMBER nome)
    Q_PROPERTY(bool atual MEMBER atual)
public:
    QString modulo;
    QString nome;
    bool atual = false;
};

class DocumentListModel;

class TutorialController : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool carregando READ carregando NOTIFY mudou)
    Q_PROPERTY(bool carregandoMais READ carregandoMais NOTIFY mudou)
    Q_PROPERTY(bool temMais READ temMais NOTIFY mudou)
    Q_PROPERTY(QString modulo READ modulo NOTIFY mudou)
    Q_PROPERTY(QString moduloFormatado READ moduloFormatado NOTIFY mudou)
    // The modules for the selector: modulo, nome (formatted), atual.
    Q_PROPERTY(QAbstractItemModel *modulos READ modelosModulos CONSTANT)
    // One row per tutorial, its `dados`: titulo, emBreve (in the reader's language).
    Q_PROPERTY(vindral::DocumentListModel *tutoriais READ tutoriais CONSTANT)

public:
    static constexpr int TamanhoPrimeiraPagina = 6;
    static constexpr int TamanhoPagina = 5;
    static constexpr qreal MargemRolagem = 200;
    static QUrl seletorUrl();

    explicit TutorialController(QObject *parent = nullptr);

    bool carregando() const { return m_carregando; }
    bool carregandoMais() const { return m_carregandoMais; }
    bool temMais() const { return m_temMais; }
    QString modulo() const { return m_modulo; }
    const QList<TutorialModel> &lista() const { return m_tutoriais; }
    DocumentListModel *tutoriais() const { return m_modelo; }
    QAbstractItemModel *modelosModulos() const;
    QString moduloFormatado() const { return nomeFormatado(m_modulo); }

    // The five module values, in the order of the selector.
    static QStringList modulos();
    // The displayed name of a module value (a value outside the table as stored).
    static QString traduzirModulo(const QString &modulo, const AppLocalizations &l);
    // "Módulo", a blank, the module's number, " - " and its displayed name.
    static QString nomeFormatado(const QString &modulo, const AppLocalizations &l);
    QString nomeFormatado(const QString &modulo) const { return nomeFormatado(modulo, catalogue()); }
    // The reader's language code: "en", "es", or "pt" for every other language.
    QString idioma() const;

    // The tutorials' blue (as the help centre's card) and the red of the video marks.
    Q_INVOKABLE static QColor corTutorial(bool dark) { return QColor::fromRgba(dark ? 0xFF448AFF : 0xFF1976D2); }
    Q_INVOKABLE static QColor corVideo() { return QColor::fromRgba(0xFFCC0000); }

    Q_INVOKABLE void setModulo(const QString &modulo);
    Q_INVOKABLE void aoRolar(qreal contentY, qreal altura, qreal alturaConteudo);
    Q_INVOKABLE void abrirSeletor();
    Q_INVOKABLE void assistir(int indice) { launchUrl(indice); }
    Q_INVOKABLE void voltar();

    QCoro::Task<> fetchInitialTutoriais();
    QCoro::Task<> fetchMoreTutoriais();
    QCoro::Task<> launchUrl(int indice);

Q_SIGNALS:
    void mudou();

protected:
    void onStart() override;

private:
    // The selector's rows again: the module shown and the reader's language may have changed.
    void atualizarModulos();
    // The rows again from the tutorials (after a page or a change of language).
    void atualizarLinhas();

    bool m_carregando = true;
    bool m_carregandoMais = false;
    bool m_temMais = true;
    QString m_modulo = QStringLiteral("Primeiros Passos");
    QList<TutorialModel> m_tutoriais;
    std::optional<PageCursor> m_cursor;
    int m_geracao = 0;
    DocumentListModel *m_modelo;
    RecordListModel *m_modulos;
};

} // namespace vindral
