#include "domain/configuracoes/Configuracoes.h"

#include "domain/DocumentFields.h"

namespace vindral {

ConfigNovidade ConfigNovidade::fromDocument(const docdb::Fields &entrada)
{
    ConfigNovidade c;
    const QVariant ativo = entrada.value(Chave::ativo);
    c.ativo = ativo.typeId() == QMetaType::Bool && ativo.toBool();
    const QVariant fim = entrada.value(Chave::fim);
    if (fim.typeId() == QMetaType::QDateTime)
        c.fim = fim.toDateTime();
    const DocumentReader d(entrada);
    c.diasPorUsuario = int(d.number(Chave::diasPorUsuario, c.diasPorUsuario));
    return c;
}

Novidades Novidades::fromDocument(const docdb::Fields &dados)
{
    Novidades n;
    for (auto it = dados.begin(); it != dados.end(); ++it) {
        if (docdb::Fields::holdsFields(it.value()))
            n.porRecurso.insert(it.key(), ConfigNovidade::fromDocument(docdb::Fields::fromValue(it.value())));
    }
    return n;
}

VersaoMinima VersaoMinima::fromDocument(const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    VersaoMinima v;
    v.minVersion = d.text(Chave::minVersion, v.minVersion);
    v.minVersionGravada = dados.value(Chave::minVersion).typeId() == QMetaType::QString;
    v.linkWindows = d.text(Chave::linkWindows);
    return v;
}

ContatoSuporte ContatoSuporte::fromDocument(const docdb::Fields &dados)
{
    ContatoSuporte c;
    c.whatsapp = DocumentReader(dados).text(Chave::whatsapp);
    return c;
}

QString ContatoSuporte::soDigitos(const QString &digitado)
{
    QString digitos;
    for (const QChar c : digitado)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos;
}

StatusAssistente StatusAssistente::fromDocument(const docdb::Fields &dados)
{
    StatusAssistente s;
    const QVariant ativo = dados.value(Chave::veskAtivo);
    if (ativo.typeId() == QMetaType::Bool)
        s.veskAtivo = ativo.toBool();
    return s;
}

} // namespace vindral
