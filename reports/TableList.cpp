#include "reports/TableList.h"

namespace tesmira {

const std::vector<TableListItem>& tableListItems() {
    static const std::vector<TableListItem> items = {
        {"01", "QUADRO 1", "RECEITAS DE IMPOSTOS", "1"},
        {"02", "QUADRO 2", "RECEITAS VINCULADAS", "2"},
        {"03", "QUADRO 3", "DESPESAS ORÇAMENTÁRIAS", "3"},
        {"04", "QUADRO 4", "MOVIMENTAÇÃO FINANCEIRA DA EDUCAÇÃO", "4"},
        {"05", "QUADRO 5", "APLICAÇÕES COM RECURSOS DO FUNDEB", "5"},
        {"05.1", "QUADRO 5.1", "DESPESAS COM RECURSOS DO FUNDEF", "5.1"},
        {"06", "QUADRO 6", "APLICAÇÕES COM RECURSOS PRÓPRIOS", "6"},
        {"07", "QUADRO 7", "CÁLCULO ESTIMADO DO REPASSE DECENDIAL", "8"},
        {"08", "QUADRO 8", "RESUMO DA APLICAÇÃO EM EDUCAÇÃO", "9"},
    };
    return items;
}

} // namespace tesmira
