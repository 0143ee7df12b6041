#pragma once
// The state of the note form (NotaFormModal.qml), the sheet that creates or edits one project
// note: title, description, who the note is for, colour, and an optional reminder at a date and
// time, repeated every day or on chosen weekdays. It stores nothing itself: the note it builds
// (a NotaModel) goes back to the notes list as the sheet's result.
//
// A restricted note always names its author: the author's own chip is shown chosen and fixed,
// and the saved list carries the author's address, so that the note stays readable by its author
// and never turns into a note for the whole team when nobody else is chosen.

#include "domain/notas/NotaModel.h"
#include "domain/obras/Obra.h"
#include "theme/CoresDeEstado.h"
#include "widgets/ScreenState.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QTime>
#include <QVariantList>

namespace vindral {

class DocumentListModel;

class NotaFormState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString obraId READ obraId WRITE setObraId NOTIFY obraIdChanged)
    // The note to edit, as the list hands it (a NotaModel); anything else for a new note.
    Q_PROPERTY(QVariant nota READ notaQml WRITE setNotaQml NOTIFY formChanged)
    Q_PROPERTY(bool editando READ editando NOTIFY formChanged)
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo NOTIFY formChanged)
    Q_PROPERTY(QString descricao READ descricao WRITE setDescricao NOTIFY formChanged)
    Q_PROPERTY(QString erroTitulo READ erroTitulo NOTIFY formChanged)
    Q_PROPERTY(bool lembreteAtivo READ lembreteAtivo WRITE setLembreteAtivo NOTIFY formChanged)
    Q_PROPERTY(bool repetirDiariamente READ repetirDiariamente WRITE setRepetirDiariamente NOTIFY formChanged)
    Q_PROPERTY(QList<int> diasSelecionados READ dias NOTIFY formChanged)
    Q_PROPERTY(QDate dataSelecionada READ dataSelecionada WRITE setDataSelecionada NOTIFY formChanged)
    Q_PROPERTY(int anoSelecionado READ anoSelecionado NOTIFY formChanged)
    Q_PROPERTY(int mesSelecionado READ mesSelecionado NOTIFY formChanged)
    Q_PROPERTY(int hora READ hora NOTIFY formChanged)
    Q_PROPERTY(int minuto READ minuto NOTIFY formChanged)
    Q_PROPERTY(QString textoData READ textoData NOTIFY formChanged)
    Q_PROPERTY(QString textoHora READ textoHora NOTIFY formChanged)
    // The date button shows only without a daily repeat and without weekdays.
    Q_PROPERTY(bool mostraData READ mostraData NOTIFY formChanged)
    Q_PROPERTY(QString corSelecionada READ corSelecionada WRITE setCorSelecionada NOTIFY formChanged)
    Q_PROPERTY(QStringList chavesCores READ chavesCores CONSTANT)
    Q_PROPERTY(bool notaPublica READ notaPublica WRITE setNotaPublica NOTIFY formChanged)
    // One row per member (its id the address), its `dados`: email, nome_exibicao, is_autor,
    // selecionado, rotulo (the name, and "(Você)" after the user's own).
    Q_PROPERTY(vindral::DocumentListModel *membrosObra READ membrosObra CONSTANT)
    Q_PROPERTY(bool carregandoMembros READ carregandoMembros NOTIFY formChanged)

public:
    // A member offered for a restricted note.
    struct Membro
    {
        QString email;
        QString nomeExibicao;
        bool autor = false;
    };

    explicit NotaFormState(QObject *parent = nullptr);
    ~NotaFormState() override;

    QString obraId() const { return m_obraId; }
    void setObraId(const QString &id);
    const std::optional<NotaModel> &nota() const { return m_nota; }
    // The form filled from the note to edit; none: a new note.
    void setNota(const std::optional<NotaModel> &nota);
    QVariant notaQml() const;
    void setNotaQml(const QVariant &nota);
    bool editando() const { return m_editando; }
    QString titulo() const { return m_titulo; }
    void setTitulo(const QString &t);
    QString descricao() const { return m_descricao; }
    void setDescricao(const QString &d);
    QString erroTitulo() const { return m_erroTitulo; }
    bool lembreteAtivo() const { return m_lembreteAtivo; }
    void setLembreteAtivo(bool v);
    bool repetirDiariamente() const { return m_repetirDiariamente; }
    // Switching the daily repeat on empties the weekdays.
    void setRepetirDiariamente(bool v);
    QDate dataSelecionada() const { return m_data; }
    void setDataSelecionada(const QDate &d);
    int anoSelecionado() const { return m_data.year(); }
    // From 0, as the date picker counts months.
    int mesSelecionado() const { return m_data.month() - 1; }
    int hora() const { return m_hora.hour(); }
    int minuto() const { return m_hora.minute(); }
    QString textoData() const;
    QString textoHora() const;
    bool mostraData() const { return !m_repetirDiariamente && m_dias.isEmpty(); }
    QString corSelecionada() const { return m_cor; }
    void setCorSelecionada(const QString &c);
    QStringList chavesCores() const { return NotaModel::chavesCores(); }
    bool notaPublica() const { return m_notaPublica; }
    void setNotaPublica(bool v);
    DocumentListModel *membrosObra() const { return m_membrosModelo; }
    bool carregandoMembros() const { return m_carregandoMembros; }
    const QStringList &emailsSelecionados() const { return m_emailsSelecionados; }
    const QList<int> &dias() const { return m_dias; }

    Q_INVOKABLE void setHorario(int hora, int minuto);
    // A tap on a weekday chip (1 Monday to 7 Sunday): added or removed, in the order added.
    Q_INVOKABLE void alternarDia(int dia);
    // A tap on a member's chip; the user's own chip does nothing.
    Q_INVOKABLE void alternarMembro(const QString &email);
    Q_INVOKABLE QColor corDe(const QString &chave) const { return cores::nota(chave); }
    // The abbreviated weekday name in the user's language, dots removed, first letter upper-cased
    // ("Seg", "Mon", "Lun" for 1).
    Q_INVOKABLE QString diaAbreviado(int dia) const;
    static QString diaAbreviado(int dia, const QString &localeName);
    // The last day the date picker offers.
    Q_INVOKABLE QDate ultimoDia() const { return QDate(2100, 1, 1); }
    Q_INVOKABLE QDate hoje() const;
    // The date picker's days (month from 0): whether one is offered (today to ultimoDia), whether it
    // is the one chosen, and the choice of one.
    Q_INVOKABLE bool diaPermitido(int ano, int mes, int dia) const;
    Q_INVOKABLE bool diaEscolhido(int ano, int mes, int dia) const { return QDate(ano, mes + 1, dia) == m_data; }
    Q_INVOKABLE void escolherDia(int ano, int mes, int dia) { setDataSelecionada(QDate(ano, mes + 1, dia)); }

    // The members offered for a restricted note, from the project's `membros`: one per address
    // (trimmed, lower-cased, the first occurrence), named by `nome` or by the part of the address
    // before the at sign with its first letter upper-cased.
    static QList<Membro> membrosDe(const QList<MembroObra> &membros, const QString &meuEmail);

    // Checks the title and builds the note; none (and the title's message) when it is empty.
    std::optional<NotaModel> construir() const;
    std::optional<NotaModel> validar();
    // The save button: the note goes back to the list as the sheet's result, and the sheet closes.
    Q_INVOKABLE bool salvarEFechar(int dialogId);

    QCoro::Task<> carregarMembrosObra();

Q_SIGNALS:
    void obraIdChanged();
    void formChanged();

protected:
    void adoptApp() override;

private:
    QString meuEmail() const;
    void iniciarSePronto();
    // The chips again from the members and the choice (after a load, a tap, a change of language).
    void atualizarMembros();

    QString m_obraId;
    std::optional<NotaModel> m_nota;
    bool m_editando = false;
    QString m_titulo;
    QString m_descricao;
    QString m_erroTitulo;
    bool m_lembreteAtivo = false;
    bool m_repetirDiariamente = false;
    QList<int> m_dias;
    QDate m_data;
    QTime m_hora;
    QString m_cor = NotaModel::CorPadrao;
    bool m_notaPublica = true;
    QList<Membro> m_membros;
    DocumentListModel *m_membrosModelo;
    QStringList m_emailsSelecionados;
    bool m_carregandoMembros = true;
    bool m_membrosPedidos = false;
};

} // namespace vindral
