/*
 * Gathers what the user enters for a note, loads the people it can be shared with, and builds the
 * NotaModel handed back when the sheet closes. The members are requested once, when both a project
 * id and the services are there, in whichever order they come. The field setters ignore an
 * unchanged value and otherwise send formChanged. The chips are rebuilt by atualizarMembros from
 * m_membros and m_emailsSelecionados, so code that changes either calls it afterwards. Saving runs
 * salvarEFechar, validar and construir in turn.
 */
#include "widgets/notas/NotaFormState.h"

#include "core/Clock.h"
#include "domain/DocumentFields.h"
#include "domain/obras/ObrasRepository.h"
#include "l10n/AppLocalizations.h"
#include "models/Obra.h"
#include "shell/AppContext.h"
#include "shell/AppServices.h"
#include "shell/DialogHost.h"
#include "widgets/FieldListModel.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QSet>

namespace vindral {

Q_LOGGING_CATEGORY(lcNotaForm, "vindral.notes.form")

NotaFormState::NotaFormState(QObject *parent)
    : ScreenState(parent)
    , m_membrosModelo(new FieldListModel({QStringLiteral("email"), QStringLiteral("is_autor"), QStringLiteral("selecionado"),
                                          QStringLiteral("rotulo")},
                                         this))
{
}

NotaFormState::~NotaFormState() = default;

QDate NotaFormState::hoje() const
{
    return agora().toLocalTime().date();
}

bool NotaFormState::diaPermitido(int ano, int mes, int dia) const
{
    // The month counts from 0 and QDate's from 1: (2024, 0, 31) is 31 January, while (2024, 1, 30)
    // is no date and is refused.
    const QDate d(ano, mes + 1, dia);
    return d.isValid() && d >= hoje() && d <= ultimoDia();
}

void NotaFormState::adoptApp()
{
    // Today and the current minute are only defaults: a date already filled from a note's reminder
    // stays. Seconds are dropped, since the form offers hours and minutes.
    if (!m_data.isValid()) {
        const QDateTime agora = this->agora().toLocalTime();
        m_data = agora.date();
        m_hora = QTime(agora.time().hour(), agora.time().minute());
        Q_EMIT formChanged();
    }
    iniciarSePronto();
}

void NotaFormState::setObraId(const QString &id)
{
    if (id == m_obraId)
        return;
    m_obraId = id;
    Q_EMIT obraIdChanged();
    iniciarSePronto();
}

void NotaFormState::iniciarSePronto()
{
    // Called from both adoptApp and setObraId; the call that finds the last missing piece starts
    // the load, and the flag stops a second one.
    if (m_membrosPedidos || m_obraId.isEmpty() || !services())
        return;
    m_membrosPedidos = true;
    carregarMembrosObra();
}

QVariant NotaFormState::notaQml() const
{
    return m_nota ? QVariant::fromValue(*m_nota) : QVariant();
}

void NotaFormState::setNotaQml(const QVariant &nota)
{
    // A variant of another type, such as undefined from QML, becomes nullopt and so means a new
    // note.
    setNota(nota.metaType() == QMetaType::fromType<NotaModel>() ? std::optional<NotaModel>(nota.value<NotaModel>())
                                                                 : std::nullopt);
}

void NotaFormState::setNota(const std::optional<NotaModel> &nota)
{
    if (!nota) {
        m_nota.reset();
        m_editando = false;
        Q_EMIT formChanged();
        return;
    }
    const NotaModel &n = *nota;
    m_nota = n;
    m_editando = true;
    m_titulo = n.titulo;
    m_descricao = n.descricao;
    m_cor = n.cor;
    // Named addresses are what mark a note as restricted; construir writes the list by the same
    // rule.
    if (!n.emailsPermitidos.isEmpty()) {
        m_notaPublica = false;
        m_emailsSelecionados = n.emailsPermitidos;
    }
    // A resolved note does not bring its reminder into the form.
    if (n.dataLembrete && !n.resolvido) {
        m_lembreteAtivo = true;
        m_repetirDiariamente = n.repetirDiariamente;
        // Repeated days are dropped and the order kept: 1, 3, 1 becomes 1, 3.
        m_dias.clear();
        for (int d : n.diasSemana)
            if (!m_dias.contains(d))
                m_dias << d;
        // construir stores the moment in UTC, so it is turned back into local time for the
        // pickers.
        const QDateTime local = n.dataLembrete->toLocalTime();
        m_data = local.date();
        m_hora = QTime(local.time().hour(), local.time().minute());
    }
    atualizarMembros();
    Q_EMIT formChanged();
}

void NotaFormState::setTitulo(const QString &t)
{
    if (t == m_titulo)
        return;
    m_titulo = t;
    // The message goes as soon as the title holds more than blanks, without waiting for another
    // save.
    if (!m_erroTitulo.isEmpty() && !t.trimmed().isEmpty())
        m_erroTitulo.clear();
    Q_EMIT formChanged();
}

void NotaFormState::setDescricao(const QString &d)
{
    if (d == m_descricao)
        return;
    m_descricao = d;
    Q_EMIT formChanged();
}

void NotaFormState::setLembreteAtivo(bool v)
{
    // The desktop asks no permission to show notifications: the reminder turns on at once.
    if (v == m_lembreteAtivo)
        return;
    m_lembreteAtivo = v;
    Q_EMIT formChanged();
}

void NotaFormState::setRepetirDiariamente(bool v)
{
    if (v == m_repetirDiariamente)
        return;
    m_repetirDiariamente = v;
    // Daily repeat and weekdays exclude each other: the days go here, and alternarDia refuses new
    // ones while the repeat is on.
    if (v)
        m_dias.clear();
    Q_EMIT formChanged();
}

void NotaFormState::setDataSelecionada(const QDate &d)
{
    if (!d.isValid() || d == m_data)
        return;
    m_data = d;
    Q_EMIT formChanged();
}

void NotaFormState::setHorario(int hora, int minuto)
{
    const QTime t(hora, minuto);
    // An impossible time such as 25:00 is ignored and the earlier one kept.
    if (!t.isValid() || t == m_hora)
        return;
    m_hora = t;
    Q_EMIT formChanged();
}

QString NotaFormState::textoData() const
{
    const QLocale locale(catalogue().localeName());
    // Short formats often have a two-digit year, so "dd/MM/yy" becomes "dd/MM/yyyy". The check
    // matters because replacing inside "yyyy" would double it to eight letters.
    QString formato = locale.dateFormat(QLocale::ShortFormat);
    if (!formato.contains(QLatin1String("yyyy")))
        formato.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(m_data, formato);
}

QString NotaFormState::textoHora() const
{
    return QLocale(catalogue().localeName()).toString(m_hora, QLocale::ShortFormat);
}

void NotaFormState::setCorSelecionada(const QString &c)
{
    if (c == m_cor)
        return;
    m_cor = c;
    Q_EMIT formChanged();
}

void NotaFormState::setNotaPublica(bool v)
{
    if (v == m_notaPublica)
        return;
    m_notaPublica = v;
    Q_EMIT formChanged();
}

void NotaFormState::alternarDia(int dia)
{
    if (dia < 1 || dia > 7 || m_repetirDiariamente)
        return;
    // A day removed and tapped again goes last: from 1, 3 two taps on 1 give 3, then 3, 1.
    if (m_dias.contains(dia))
        m_dias.removeAll(dia);
    else
        m_dias << dia;
    Q_EMIT formChanged();
}

QString NotaFormState::meuEmail() const
{
    // Trimmed and lower-cased just as membrosDe does, so the two can be compared directly. Empty
    // when there is no current user.
    const std::optional<AuthUser> user = services() && services()->currentUser ? services()->currentUser() : std::nullopt;
    return user ? user->email.trimmed().toLower() : QString();
}

void NotaFormState::alternarMembro(const QString &email)
{
    if (email.isEmpty() || email == meuEmail())
        return;
    if (m_emailsSelecionados.contains(email))
        m_emailsSelecionados.removeAll(email);
    else
        m_emailsSelecionados << email;
    atualizarMembros();
    Q_EMIT formChanged();
}

QString NotaFormState::diaAbreviado(int dia) const
{
    return diaAbreviado(dia, catalogue().localeName());
}

QString NotaFormState::diaAbreviado(int dia, const QString &localeName)
{
    // 1 January 2024 is a Monday.
    QString nome = QLocale(localeName).toString(QDate(2024, 1, dia), QStringLiteral("ddd"));
    nome.remove(QLatin1Char('.'));
    if (!nome.isEmpty())
        nome[0] = nome.at(0).toUpper();
    return nome;
}

QList<NotaFormState::Membro> NotaFormState::membrosDe(const QList<MembroObra> &membros, const QString &meuEmail)
{
    QList<Membro> lista;
    QSet<QString> vistos;
    for (const MembroObra &m : membros) {
        // Normalised before the duplicate check, so addresses differing only in case or outer
        // blanks give one member.
        const QString email = m.email().trimmed().toLower();
        if (email.isEmpty() || vistos.contains(email))
            continue;
        vistos.insert(email);
        QString nome = m.nome().trimmed();
        if (nome.isEmpty()) {
            // A nameless member whose address begins with "joao" before the at sign is shown as
            // "Joao".
            nome = email.section(QLatin1Char('@'), 0, 0);
            if (nome.size() > 1)
                nome[0] = nome.at(0).toUpper();
        }
        lista.append({email, nome, email == meuEmail});
    }
    return lista;
}

QCoro::Task<> NotaFormState::carregarMembrosObra()
{
    const QString eu = meuEmail();
    QList<Membro> membros;
    bool lidos = false;
    // The read hands its results back through the two locals; the form's own fields are written
    // only after the guard below confirms that the form is still there.
    auto leitura = guarded([this, eu, &membros, &lidos](Guard step) -> QCoro::Task<> {
        try {
            // Thrown so that missing data takes the same path as a failed read: logged, with lidos
            // left false.
            if (!services()->data)
                throw std::runtime_error("no documents");
            auto obra = step(ObrasRepository(services()->data).read(m_obraId));
            const std::optional<Obra> lida = co_await obra;
            // A project that does not exist counts as read, with no members.
            membros = membrosDe(lida ? lida->membros() : QList<MembroObra>{}, eu);
            lidos = true;
        } catch (const std::exception &e) {
            qCDebug(lcNotaForm).noquote() << QStringLiteral("Erro ao carregar membros da nota: ") + QString::fromUtf8(e.what());
        }
    });
    // Not done: the form went meanwhile.
    if (!co_await leitura)
        co_return;
    // The chips are emptied but m_emailsSelecionados is left alone, so a restricted note being
    // edited keeps its people when saved.
    if (!lidos) {
        m_membros.clear();
        m_carregandoMembros = false;
        atualizarMembros();
        Q_EMIT formChanged();
        co_return;
    }
    m_membros = membros;
    // A new note, or one for the whole team, starts with every other member chosen.
    if (!m_editando || (m_nota && m_nota->publica())) {
        // The user's own address is left out of the choice; construir adds it to a restricted
        // note. A restricted note being edited skips this block and keeps its stored list.
        m_emailsSelecionados.clear();
        for (const Membro &m : std::as_const(membros))
            if (!m.autor)
                m_emailsSelecionados << m.email;
    }
    m_carregandoMembros = false;
    atualizarMembros();
    Q_EMIT formChanged();
}

void NotaFormState::atualizarMembros()
{
    const QString sufixo = catalogue().notesYouSuffix();
    QList<DocumentListModel::Row> linhas;
    linhas.reserve(m_membros.size());
    for (const Membro &m : std::as_const(m_membros)) {
        // The address serves as the row's id, which membrosDe has made unique. The user's own chip
        // shows as chosen whether or not its address is in the choice.
        linhas.append({m.email,
                       {{QStringLiteral("email"), m.email},
                        {QStringLiteral("nome_exibicao"), m.nomeExibicao},
                        {QStringLiteral("is_autor"), m.autor},
                        {QStringLiteral("selecionado"), m.autor || m_emailsSelecionados.contains(m.email)},
                        {QStringLiteral("rotulo"), m.autor ? m.nomeExibicao + QLatin1Char(' ') + sufixo : m.nomeExibicao}}});
    }
    m_membrosModelo->apply(linhas);
}

std::optional<NotaModel> NotaFormState::construir() const
{
    // A title of blanks is no title: it would be stored empty.
    if (m_titulo.trimmed().isEmpty())
        return std::nullopt;
    const QDateTime agora = this->agora();
    NotaModel n;
    // An edited note keeps its id, creation moment and resolved mark; a new one gets an empty id,
    // the present moment and unresolved.
    n.id = m_nota ? m_nota->id : QString();
    n.obraId = m_obraId;
    n.titulo = m_titulo.trimmed();
    n.descricao = m_descricao.trimmed();
    n.dataCriacao = m_nota ? m_nota->dataCriacao : agora;
    n.cor = m_cor;
    n.resolvido = m_nota ? m_nota->resolvido : false;
    n.repetirDiariamente = m_repetirDiariamente;
    // setNota can fill both the repeat and the days from a stored note, so the days are left out
    // again here.
    if (!m_repetirDiariamente)
        n.diasSemana = m_dias;
    // The chosen day and time are local: 09:30 at three hours behind UTC is stored as 12:30 UTC.
    if (m_lembreteAtivo)
        n.dataLembrete = QDateTime(m_data, m_hora, Qt::LocalTime).toUTC();
    // A public note leaves the list empty, which setNota reads as unrestricted. With a current
    // user, a restricted note with nobody chosen still gets one address, so it does not reopen as
    // public.
    if (!m_notaPublica) {
        n.emailsPermitidos = m_emailsSelecionados;
        const QString eu = meuEmail();
        if (!eu.isEmpty() && !n.emailsPermitidos.contains(eu))
            n.emailsPermitidos.prepend(eu);
    }
    return n;
}

std::optional<NotaModel> NotaFormState::validar()
{
    // On failure the form keeps what was typed, and setTitulo later takes the message away.
    const std::optional<NotaModel> n = construir();
    if (!n) {
        m_erroTitulo = catalogue().notesFieldRequired();
        Q_EMIT formChanged();
    }
    return n;
}

bool NotaFormState::salvarEFechar(int dialogId)
{
    const std::optional<NotaModel> n = validar();
    if (!n)
        return false;
    // The result tells whether the note was valid, so it is true even when there is no sheet to
    // close, as with a dialogId of 0.
    if (services() && services()->dialogs && dialogId != 0)
        services()->dialogs->close(dialogId, QVariant::fromValue(*n));
    return true;
}

} // namespace vindral

#include "moc_NotaFormState.cpp"
