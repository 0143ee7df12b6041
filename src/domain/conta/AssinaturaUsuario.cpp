#include "domain/conta/AssinaturaUsuario.h"

#include "domain/DocumentFields.h"

namespace vindral {

namespace {

bool verdadeiro(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

} // namespace

double AssinaturaUsuario::receitaMensalDoPacote(const QString &pacote)
{
    if (pacote == ProAnual)
        return PrecoAnual / 12.0;
    if (pacote == ProOferta || pacote == ProFundador)
        return PrecoOferta;
    return PrecoMensal;
}

AssinaturaUsuario AssinaturaUsuario::fromDocument(const QString &uid, const QVariantMap &dados)
{
    const DocumentReader d(dados);
    AssinaturaUsuario a;
    a.uid = uid;
    a.email = d.text(Chave::email);
    a.isTestAccount = verdadeiro(dados.value(Chave::isTestAccount));
    a.isCortesia = verdadeiro(dados.value(Chave::isCortesia));
    a.origemPlano = d.text(Chave::origemPlano);
    a.statusAssinatura = d.text(Chave::statusAssinatura, a.statusAssinatura);
    a.faturamentoIniciado = verdadeiro(dados.value(Chave::faturamentoIniciado));
    a.statusAssinaturaStorage = d.text(Chave::statusAssinaturaStorage, a.statusAssinaturaStorage);
    a.faturamentoStorageIniciado = verdadeiro(dados.value(Chave::faturamentoStorageIniciado));
    a.plano = d.text(Chave::plano);
    a.origemAssinatura = d.text(Chave::origemAssinatura);
    a.stripeSubscriptionId = d.text(Chave::stripeSubscriptionId);

    if (d.has(Chave::validadePro)) {
        a.validadePro = d.timestamp(Chave::validadePro);
        if (!a.validadePro)
            a.campoDeOutroTipo = Chave::validadePro;
    }
    if (d.has(Chave::pacoteDetalhado)) {
        if (dados.value(Chave::pacoteDetalhado).typeId() == QMetaType::QString)
            a.pacoteDetalhado = dados.value(Chave::pacoteDetalhado).toString();
        else if (a.campoDeOutroTipo.isEmpty())
            a.campoDeOutroTipo = Chave::pacoteDetalhado;
    }
    return a;
}

} // namespace vindral
