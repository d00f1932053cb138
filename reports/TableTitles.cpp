/*
 * Gives each table the annex label, title and subtitle that head its report and its spreadsheet,
 * looked up in a fixed list.
 */
#include "reports/TableReports.h"

namespace tesmira::report {

TableTitles tableTitles(TableId table) {
    struct Entry {
        TableId table;
        const char* annex;
        const char* title;
        const char* subtitle;
    };
    // The annex numbers follow the program's own table numbers. Q8 is "Anexo VIII", though the
    // table list shows it as QUADRO 7.
    static const Entry kEntries[] = {
        {TableId::Q1, "Anexo I", "Receitas de Impostos", "Base de Cálculo para Aplicação no Ensino"},
        {TableId::Q2, "Anexo II", "Relatório das Receitas Vinculadas de Educação", ""},
        {TableId::Q3, "Anexo III", "Despesas com Educação",
         "Despesas Orçamentárias com Recursos Próprios, Vinculados, FUNDEF e FUNDEB do Exercício e de "
         "Exercícios Anteriores"},
        {TableId::Q4, "Anexo IV", "Movimentação Financeira da Educação", ""},
        {TableId::Q5, "Anexo V", "Aplicações com Recursos do FUNDEB", ""},
        {TableId::Q51, "Anexo V.1", "Aplicações com Recursos do FUNDEF", "Saldo de Exercícios Anteriores"},
        {TableId::Q6, "Anexo VI", "Aplicação dos Recursos Próprios em Ensino", ""},
        {TableId::Q8, "Anexo VIII", "Cálculo Estimado do Repasse Decendial no Trimestre", ""},
        {TableId::Q9, "Anexo IX", "Quadro Resumo da Aplicação Em Educação", ""},
    };
    // A linear search; a table has at most one entry.
    for (const Entry& e : kEntries)
        if (table == e.table)
            return {QString::fromUtf8(e.annex), QString::fromUtf8(e.title), QString::fromUtf8(e.subtitle)};
    // A table without an entry, such as Q7, gets no annex or subtitle, only "Quadro " followed by
    // its name.
    return {QString(), QStringLiteral("Quadro %1").arg(tableName(table)), QString()};
}

} // namespace tesmira::report
