#include "domain/configuracoes/CustosOperacionais.h"

#include "backend/docdb/FieldValue.h"
#include "domain/DocumentFields.h"

#include <QStringList>

namespace vindral {

const QStringList &CustosOperacionais::chaves()
{
    static const QStringList lista{Chave::vpsCost,      Chave::iaCost,         Chave::firebaseCost, Chave::apiIaCost,
                                   Chave::devAppleCost, Chave::appleGoogleFee, Chave::stripeFee,    Chave::impostos};
    return lista;
}

double CustosOperacionais::valor(const QString &chave) const
{
    const double CustosOperacionais::*membros[] = {&CustosOperacionais::vpsCost,        &CustosOperacionais::iaCost,
                                                   &CustosOperacionais::firebaseCost,   &CustosOperacionais::apiIaCost,
                                                   &CustosOperacionais::devAppleCost,   &CustosOperacionais::appleGoogleFee,
                                                   &CustosOperacionais::stripeFee,      &CustosOperacionais::impostos};
    const qsizetype i = chaves().indexOf(chave);
    return i < 0 ? 0.0 : this->*membros[i];
}

CustosOperacionais CustosOperacionais::fromDocument(const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    CustosOperacionais c;
    c.vpsCost = d.number(Chave::vpsCost, c.vpsCost);
    c.iaCost = d.number(Chave::iaCost, c.iaCost);
    c.firebaseCost = d.number(Chave::firebaseCost, c.firebaseCost);
    c.apiIaCost = d.number(Chave::apiIaCost, c.apiIaCost);
    c.devAppleCost = d.number(Chave::devAppleCost, c.devAppleCost);
    c.appleGoogleFee = d.number(Chave::appleGoogleFee, c.appleGoogleFee);
    c.stripeFee = d.number(Chave::stripeFee, c.stripeFee);
    c.impostos = d.number(Chave::impostos, c.impostos);
    return c;
}

docdb::Fields CustosOperacionais::toDocument() const
{
    docdb::Fields f;
    for (const QString &chave : chaves())
        f.insert(chave, valor(chave));
    f.insert(Chave::updatedAt, docdb::FieldValue::serverTimestamp());
    return f;
}

} // namespace vindral
