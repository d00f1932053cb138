#pragma once

#include <QString>
#include <vector>

namespace tesmira {

// A line of an expense part summed from rows of another table: the line's ORDEM, the filter of
// its appropriation (DOTACAO from ATUALIZADO; empty when the line has none) and of its
// committed, liquidated and paid amounts. The engines sum with these filters and the figure
// trace lists the rows they select, so both read the one definition.
struct ExpenseFilter {
    int ordem;
    QString appropriation;
    QString execution;
};

// The captions of the nine lines of an expense part, in the order of its filters: three lines
// under `appliedGroup` (total, teachers, others), then each subgroup's three deductions.
struct ExpenseLine {
    const char* grupo;
    const char* subgrupo;
    const char* titulo;
};
inline std::vector<ExpenseLine> expenseLines(const char* appliedGroup) {
    const char* deductions = "DEDUÇÕES";
    const char* retirees = "(-) Desp.c/ Aposent. (3.1.90.01.00)";
    const char* pensions = "(-) Desp.c/ Pensões (3.1.90.03.00)";
    const char* inactive = "(-) Outras Despesas com Inativos";
    return {
        {appliedGroup, "", "TOTAL"},          {appliedGroup, "", "MAGISTÉRIO"},
        {appliedGroup, "", "OUTRAS"},         {deductions, "MAGISTÉRIO", retirees},
        {deductions, "MAGISTÉRIO", pensions}, {deductions, "MAGISTÉRIO", inactive},
        {deductions, "OUTRAS", retirees},     {deductions, "OUTRAS", pensions},
        {deductions, "OUTRAS", inactive},
    };
}

// A net line of an expense part: the stored amounts of the lines with ORDEM `minuend` less those
// of the lines with each of `subtrahends` (every line sharing such an ORDEM counts).
struct NetExpense {
    int ordem;
    const char* titulo;
    int minuend;
    std::vector<int> subtrahends;
};

} // namespace tesmira
