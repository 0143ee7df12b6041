#include "domain/bi/MesBi.h"

#include "domain/DocumentFields.h"

namespace vindral {

QString MesBi::chaveDoMes(const QDate &dia)
{
    return dia.toString(QStringLiteral("yyyy-MM"));
}

QString MesBi::rotuloDoMes(const QDate &dia)
{
    return dia.toString(QStringLiteral("MM/yyyy"));
}

MesBi MesBi::fromDocument(const docdb::Fields &dados)
{
    const DocumentReader d(dados);
    MesBi m;
    m.chaveMes = d.text(Chave::chaveMes);
    m.mesAno = d.text(Chave::mesAno);
    m.mrrBruto = d.number(Chave::mrrBruto);
    m.mrrLiquido = d.number(Chave::mrrLiquido);
    m.custosOperacionais = d.number(Chave::custosOperacionais);
    m.lucroLiquido = d.number(Chave::lucroLiquido);
    m.assinantesAtivos = qint64(d.number(Chave::assinantesAtivos));
    return m;
}

docdb::Fields MesBi::toDocument() const
{
    docdb::Fields f;
    f.insert(Chave::chaveMes, chaveMes);
    f.insert(Chave::mesAno, mesAno);
    f.insert(Chave::mrrBruto, mrrBruto);
    f.insert(Chave::mrrLiquido, mrrLiquido);
    f.insert(Chave::custosOperacionais, custosOperacionais);
    f.insert(Chave::lucroLiquido, lucroLiquido);
    f.insert(Chave::assinantesAtivos, assinantesAtivos);
    return f;
}

} // namespace vindral
