/*
 * Turns stored movements and tools into what lists and dialogs display: one movement's details
 * with its gaps filled by localized texts, and the value behind each list role, while a tool's
 * card is left to the callback its list was built with.
 */
#include "screens/almoxarifado/AlmoxarifadoModels.h"

#include "l10n/AppLocalizations.h"
#include "services/AlmoxarifadoRegras.h"

namespace vindral {

DetalhesMovimentacao DetalhesMovimentacao::de(const Movimentacao &m, const AppLocalizations &l)
{
    const auto texto = [&l](const QString &v) { return v.isEmpty() ? l.notAvailable() : v; };
    DetalhesMovimentacao d;
    d.ferramenta = texto(m.nomeFerramenta);
    d.responsavel = texto(m.responsavel);
    d.destino = texto(m.localDestino);
    d.data = Ferramenta::dataCurta(m.dataMovimentacao);
    d.justificativa = m.justificativa.trimmed();
    d.status = m.status.isEmpty() ? l.unknownStatus() : m.status;
    // Derived from the stored status and not from the text in d.status, so an empty status reaches
    // corStatus empty instead of as a translated word.
    d.cor = AlmoxarifadoRegras::corStatus(m.status, l);
    d.foto = m.fotoComprovanteUrl.value_or(QString());
    return d;
}

QVariant FerramentasModel::value(const Ferramenta &tool, int role) const
{
    // An empty callback gives an invalid QVariant; calling it unchecked would throw
    // std::bad_function_call.
    return role == CartaoRole && m_cartao ? QVariant::fromValue(m_cartao(tool)) : QVariant();
}

QHash<int, QByteArray> MovimentacoesModel::roleNames() const
{
    return {{DocIdRole, "docId"},
            {NomeFerramentaRole, "nomeFerramenta"},
            {ResponsavelRole, "responsavel"},
            {FotoRole, "foto"},
            {DataTextoRole, "dataTexto"}};
}

QVariant MovimentacoesModel::value(const Movimentacao &m, int role) const
{
    switch (role) {
    case NomeFerramentaRole:
        return m.nomeFerramenta;
    case ResponsavelRole:
        return m.responsavel;
    case FotoRole:
        return m.fotoComprovanteUrl.value_or(QString());
    case DataTextoRole:
        return Ferramenta::dataCurta(m.dataMovimentacao);
    default:
        return {};
    }
}

} // namespace vindral
