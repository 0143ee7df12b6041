/*
 * Splits one amount over a fixed table of construction stages. The table holds each stage's name,
 * fraction and description, and the single method walks it in order, multiplying each fraction by
 * the amount and numbering the stages from 1. Nothing is kept between calls, so the same amount
 * gives the same list, and the constant table can be read from several threads at once.
 */
#include "services/PropostaLogic.h"

namespace vindral {

namespace {

// One row of the table, filled by position: name, fraction, description. A new field belongs at
// the end, or every row has to be rewritten to match.
struct EtapaPadrao
{
    // Points at a string literal, which lives as long as the program, so nothing here owns or
    // frees it. The same holds for the description.
    const char *nome;
    // A fraction of 1, not a number out of 100: 0.1492 stands for 14.92 %.
    double percentual;
    const char *descricao;
};

// Names, fractions and descriptions (the works, a newline, the technical standards) of the
// standard stages, in the order of the budget.
const EtapaPadrao kEtapas[PropostaLogic::TotalEtapasPadrao] = {
    {"Serviços Preliminares e Gerais", 0.0255,
     "Etapas: Sondagem do terreno, projetos de arquitetura/engenharia, limpeza do terreno, montagem do canteiro (barracão/banheiro), instalação provisória de água/luz e locação da obra (gabarito).\n"
     "Normas: NBR 12.721 (Custos), NR 18 (Segurança), NBR 5682 (Contratos)."},
    {"Infraestrutura (Fundações)", 0.0525,
     "Etapas: Movimentação de terra (corte/aterro), escavação de valas, fundações superficiais (sapatas isoladas/corridas ou radier) e vigas baldrame.\n"
     "Normas: NBR 6122 (Projeto e execução de fundações), NBR 8036 (Sondagem)."},
    {"Supraestrutura (Estrutura)", 0.1492,
     "Etapas: Execução de pilares, vigas, vergas, contravergas, lajes (pré-moldadas ou maciças) e escadas de concreto.\n"
     "Normas: NBR 6118 (Estruturas de concreto armado), NBR 14931 (Execução de estruturas), NBR 7480 (Aço)."},
    {"Paredes e Painéis", 0.0773,
     "Etapas: Elevação de alvenaria de vedação ou estrutural (blocos cerâmicos ou de concreto), encunhamento e divisórias internas.\n"
     "Normas: NBR 15270 (Blocos cerâmicos), NBR 8545 (Execução de alvenaria), NBR 15575 (Desempenho)."},
    {"Esquadrias (Portas e Janelas)", 0.0871,
     "Etapas: Instalação de batentes (marcos), portas de madeira/alumínio, janelas, portões de acesso e ferragens (fechaduras/dobradiças).\n"
     "Normas: NBR 10821 (Esquadrias externas), NBR 15930 (Portas de madeira)."},
    {"Vidros e Plásticos", 0.0122,
     "Etapas: Fornecimento e instalação de vidros comuns, temperados ou laminados em janelas, portas e boxes de banheiro.\n"
     "Normas: NBR 7199 (Vidros na construção civil), NBR 14698 (Vidro temperado)."},
    {"Coberturas e Telhados", 0.0647,
     "Etapas: Estrutura de madeiramento ou metálica, assentamento de telhas (cerâmica/concreto/fibrocimento), rufos, calhas e condutores.\n"
     "Normas: NBR 7190 (Estruturas de madeira), NBR 15310 (Telhas cerâmicas), NBR 10844 (Águas pluviais)."},
    {"Impermeabilizações", 0.0505,
     "Etapas: Impermeabilização de baldrames, áreas molhadas (banheiros, cozinha, serviço), lajes expostas e caixas d'água.\n"
     "Normas: NBR 9575 (Seleção e projeto), NBR 9574 (Execução de impermeabilização)."},
    {"Revestimentos Internos", 0.0806,
     "Etapas: Chapisco, emboço e reboco (ou massa única) em paredes internas e tetos, preparo para pintura ou cerâmica.\n"
     "Normas: NBR 7200 (Execução de revestimentos), NBR 13281 (Argamassas)."},
    {"Forros", 0.0109,
     "Etapas: Estrutura e plaqueamento de forro de gesso (acartonado ou placa), PVC ou madeira, incluindo tabicas e molduras.\n"
     "Normas: NBR 14715 (Chapas de gesso - Drywall), NBR 15575 (Desempenho)."},
    {"Revestimentos Externos (Fachada)", 0.0458,
     "Etapas: Chapisco, emboço e acabamento final (textura, grafiato ou cerâmica) em fachadas e muros.\n"
     "Normas: NBR 13755 (Revestimento cerâmico de fachadas), NBR 7200."},
    {"Pinturas", 0.0505,
     "Etapas: Aplicação de selador, massa corrida (interna) ou acrílica (externa), lixamento e aplicação de tinta látex ou acrílica e vernizes.\n"
     "Normas: NBR 13245 (Execução de pinturas em edificações)."},
    {"Pisos e Pavimentação", 0.0996,
     "Etapas: Execução de contrapiso regularizado, assentamento de pisos cerâmicos, porcelanatos, laminados ou vinílicos e rejuntamento.\n"
     "Normas: NBR 13753 (Revestimento de piso), NBR 15575 (Sistema de pisos)."},
    {"Acabamentos (Pedras/Rodapés)", 0.0119,
     "Etapas: Instalação de rodapés, soleiras, peitoris de janelas e bancadas (granito/mármore) não contempladas na mobília.\n"
     "Normas: NBR 15844 (Rochas para revestimento), NBR 15575."},
    {"Instalações Elétricas", 0.043,
     "Etapas: Passagem de eletrodutos, fiação, montagem do quadro de distribuição (QDC), instalação de tomadas, interruptores e aterramento.\n"
     "Normas: NBR 5410 (Instalações elétricas de baixa tensão)."},
    {"Instalações Hidráulicas", 0.0395,
     "Etapas: Tubulação de água fria e quente, registros de gaveta e pressão, instalação de caixa d'água e pressurizadores.\n"
     "Normas: NBR 5626 (Água fria), NBR 7198 (Água quente)."},
    {"Instalações de Esgoto e Pluvial", 0.0397,
     "Etapas: Tubulação de esgoto sanitário, caixas de gordura/inspeção, tubulação de água de chuva e grelhas de piso.\n"
     "Normas: NBR 8160 (Esgoto sanitário), NBR 10844 (Águas pluviais)."},
    {"Louças e Metais", 0.045,
     "Etapas: Instalação de vasos sanitários, lavatórios, cubas, tanques, torneiras, misturadores, chuveiros e acessórios (papeleira/saboneteira).\n"
     "Normas: NBR 15097 (Aparelhos sanitários), NBR 10281 (Torneiras)."},
    {"Complementos e Limpeza", 0.0126,
     "Etapas: Limpeza final da obra (pós-obra), arremates finais, calçada de proteção (perímetro) e ligações definitivas.\n"
     "Normas: NBR 15575 (Desempenho), NR 18 (Desmobilização)."},
};

} // namespace

// Returns one entry for each row, in table order. The amount is taken as it comes: 0 gives the
// full list with every value at 0, and a negative amount gives values that are negative or zero.
// For 200,000, the first stage gets 0.0255 x 200,000 = 5,100 and the third 0.1492 x 200,000 =
// 29,840.
QList<EtapaPci> PropostaLogic::calcularEtapasPCI(double x)
{
    QList<EtapaPci> etapas;
    etapas.reserve(TotalEtapasPadrao);
    // The constant also sizes the table. Rows beyond it do not compile, but a constant larger than
    // the rows written would leave zeroed rows at the end, which come out here as stages with no
    // name and a value of 0. Change both together.
    for (int i = 0; i < TotalEtapasPadrao; ++i) {
        const EtapaPadrao &e = kEtapas[i];
        // The number comes from the row's position, not from the table, so inserting or moving a
        // row renumbers the stages after it.
        const QString item = QString::number(i + 1);
        // Filled by position, and several neighbouring members take text, so two swapped arguments
        // would still compile; keep to the order of EtapaPci. The names and descriptions have
        // accented letters stored as UTF-8, hence fromUtf8(): reading them as Latin-1 would garble
        // them. The last value is not rounded, so whoever shows or adds up the amounts gets the
        // full double. The fraction goes along unchanged, which lets a caller work the value out
        // again for another amount.
        etapas.append(EtapaPci{item, QString::fromUtf8(e.nome), e.percentual, QStringLiteral("Caixa PCI - Item ") + item,
                               QString::fromUtf8(e.descricao), e.percentual * x});
    }
    return etapas;
}

} // namespace vindral
