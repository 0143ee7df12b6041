#pragma once
// The console's tools section: the unit-cost table editor. The administrator picks a state and
// sees its sixteen construction standards with their price per square metre, each editable and
// saved on its own through CubService. A typed price is read in the Brazilian form ("3.600,50",
// "3600") or with a lone point as the decimal mark ("12.5"); a negative or non-numeric one is
// refused with nothing stored.

#include "widgets/ScreenState.h"

#include <QColor>
#include <QStringList>

#include <optional>

class QAbstractItemModel;

namespace vindral {

class AppLocalizations;
class RecordListModel;

// One row of the editor: a standard, its label in the user's language, its price and that price
// as the row shows it ("3.565,00").
struct LinhaCub
{
    Q_GADGET
    Q_PROPERTY(QString chave MEMBER chave)
    Q_PROPERTY(QString rotulo MEMBER rotulo)
    Q_PROPERTY(double valor MEMBER valor)
    Q_PROPERTY(QString texto MEMBER texto)

public:
    QString chave;
    QString rotulo;
    double valor = 0;
    QString texto;

    bool operator==(const LinhaCub &) const = default;
};

class ToolsViewState : public vindral::ScreenState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uf READ uf NOTIFY ufChanged)
    Q_PROPERTY(int indiceUf READ indiceUf NOTIFY ufChanged)
    Q_PROPERTY(QStringList ufs READ ufs CONSTANT)
    Q_PROPERTY(bool carregando READ carregando NOTIFY carregandoChanged)
    Q_PROPERTY(QAbstractItemModel *linhas READ linhas CONSTANT)

public:
    explicit ToolsViewState(QObject *parent = nullptr);

    QString uf() const { return m_uf; }
    int indiceUf() const { return int(ufs().indexOf(m_uf)); }
    // The 27 state codes, in alphabetical order.
    static QStringList ufs();
    bool carregando() const { return m_carregando; }
    QAbstractItemModel *linhas() const;
    // The price of a standard as shown (0 while it has none).
    double valor(const QString &chave) const { return m_valores.value(chave, 0.0); }

    // The console's accent and the save button's green, in the current theme.
    Q_INVOKABLE static QColor corDestaque(bool dark) { return QColor::fromRgba(dark ? 0xFF00E5FF : 0xFF1565C0); }
    Q_INVOKABLE static QColor corSalvar(bool dark) { return QColor::fromRgba(dark ? 0xFF00C853 : 0xFF2E7D32); }

    // Chooses a state and loads it (again, when it is the one shown).
    Q_INVOKABLE void selecionarUf(const QString &uf);
    Q_INVOKABLE void carregarDadosEstado() { executarCarga(); }
    // Stores the typed price of a standard of the state shown.
    Q_INVOKABLE void salvarItem(const QString &chave, const QString &texto) { executarSalvar(chave, texto); }

    // A typed price: with a comma, the points are thousands separators and the comma the decimal
    // mark; without one, a lone point not followed by exactly three digits is the decimal mark and
    // any other points are thousands separators. None for anything else (empty, letters, a sign,
    // an exponent) and for negative or non-finite values.
    static std::optional<double> lerValor(const QString &texto);
    // A price as the rows show it: thousands with points, two decimals after a comma.
    static QString formatar(double valor);
    // The label of a standard in the catalogue; another key's Portuguese label, else the key.
    static QString nomeTraduzido(const QString &chave, const AppLocalizations &l);

Q_SIGNALS:
    void ufChanged();
    void carregandoChanged();

protected:
    // The application may come after the page id: the first load waits for both.
    void adoptApp() override
    {
        if (pageId() > 0)
            carregarDadosEstado();
    }

private:
    QCoro::Task<> executarCarga();
    QCoro::Task<> executarSalvar(QString chave, QString texto);
    void setCarregando(bool v);
    void atualizarLinhas();
    void mostrarBarra(bool sucesso, const QString &texto) const;

    QString m_uf = QStringLiteral("SP");
    bool m_carregando = false;
    QHash<QString, double> m_valores;
    RecordListModel *m_linhas = nullptr;
};

} // namespace vindral

Q_DECLARE_METATYPE(vindral::LinhaCub)
