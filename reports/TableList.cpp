/*
 * Gives the fixed list of tables that the desktop and the web offer, in the court's order. Each
 * line pairs the court's number and titles with the program's table it opens.
 */
#include "reports/TableList.h"

namespace tesmira {

const std::vector<TableListItem>& tableListItems() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The lines "07" and "08" open Q8 and Q9, and no line opens Q7.
    static const std::vector<TableListItem> items = {
        {"01", "QUADRO 1", "RECEITAS DE IMPOSTOS", TableId::Q1},
        {"02", "QUADRO 2", "RECEITAS VINCULADAS", TableId::Q2},
        {"03", "QUADRO 3", "DESPESAS ORÇAMENTÁRIAS", TableId::Q3},
        {"04", "QUADRO 4", "MOVIMENTAÇÃO FINANCEIRA DA EDUCAÇÃO", TableId::Q4},
        {"05", "QUADRO 5", "APLICAÇÕES COM RECURSOS DO FUNDEB", TableId::Q5},
        {"05.1", "QUADRO 5.1", "DESPESAS COM RECURSOS DO FUNDEF", TableId::Q51},
        {"06", "QUADRO 6", "APLICAÇÕES COM RECURSOS PRÓPRIOS", TableId::Q6},
        {"07", "QUADRO 7", "CÁLCULO ESTIMADO DO REPASSE DECENDIAL", TableId::Q8},
        {"08", "QUADRO 8", "RESUMO DA APLICAÇÃO EM EDUCAÇÃO", TableId::Q9},
    };
    return items;
}

} // namespace tesmira
