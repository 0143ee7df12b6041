#include "services/PropostaLogic.h"

#include <QVariantMap>

namespace vindral {

namespace {

struct EtapaPadrao
{
    const char *nome;
    double percentual;
    const char *descricao;
};

// Names, fractions and scope of the standard stages, in the order of the budget.
const EtapaPadrao kEtapas[PropostaLogic::TotalEtapasPadrao] = {
    {"Serviços Preliminares e Gerais", 0.0255, "Canteiro, ligações provisórias, locação da obra e projetos."},
    {"Infraestrutura (Fundações)", 0.0525, "Escavações, fundações, baldrames e impermeabilização de base."},
    {"Supraestrutura (Estrutura)", 0.1492, "Pilares, vigas, lajes e escadas em concreto armado (NBR 6118)."},
    {"Paredes e Painéis", 0.0773, "Alvenarias de vedação, vergas, contravergas e encunhamentos."},
    {"Esquadrias (Portas e Janelas)", 0.0871, "Portas, janelas, portões e ferragens."},
    {"Vidros e Plásticos", 0.0122, "Vidros das esquadrias, box e peças plásticas."},
    {"Coberturas e Telhados", 0.0647, "Estrutura do telhado, telhas, rufos e calhas."},
    {"Impermeabilizações", 0.0505, "Impermeabilização de lajes, áreas molhadas e reservatórios."},
    {"Revestimentos Internos", 0.0806, "Chapisco, emboço, reboco e revestimentos cerâmicos internos."},
    {"Forros", 0.0109, "Forros de gesso, PVC ou madeira e sancas."},
    {"Revestimentos Externos (Fachada)", 0.0458, "Chapisco, emboço e acabamentos de fachada."},
    {"Pinturas", 0.0505, "Preparo de superfícies, massa, selador e tintas internas e externas."},
    {"Pisos e Pavimentação", 0.0996, "Contrapisos, regularizações, pisos e calçadas."},
    {"Acabamentos (Pedras/Rodapés)", 0.0119, "Soleiras, peitoris, bancadas e rodapés."},
    {"Instalações Elétricas", 0.043, "Entrada de energia, quadros, eletrodutos, fiação e aparelhos (NBR 5410)."},
    {"Instalações Hidráulicas", 0.0395, "Água fria e quente, reservatórios e registros."},
    {"Instalações de Esgoto e Pluvial", 0.0397, "Esgoto sanitário, águas pluviais, caixas e fossas."},
    {"Louças e Metais", 0.045, "Bacias, lavatórios, cubas, torneiras e chuveiros."},
    {"Complementos e Limpeza", 0.0126, "Limpeza final, retirada de entulho e desmobilização do canteiro."},
};

} // namespace

QVariantList PropostaLogic::calcularEtapasPCI(double x)
{
    QVariantList etapas;
    etapas.reserve(TotalEtapasPadrao);
    for (int i = 0; i < TotalEtapasPadrao; ++i) {
        const EtapaPadrao &e = kEtapas[i];
        const QString item = QString::number(i + 1);
        etapas.append(QVariantMap{
            {QStringLiteral("item"), item},
            {QStringLiteral("etapa"), QString::fromUtf8(e.nome)},
            {QStringLiteral("percentual"), e.percentual},
            {QStringLiteral("fonte"), QStringLiteral("Caixa PCI - Item ") + item},
            {QStringLiteral("descricao"), QString::fromUtf8(e.descricao)},
            {QStringLiteral("valor"), e.percentual * x},
        });
    }
    return etapas;
}

} // namespace vindral
