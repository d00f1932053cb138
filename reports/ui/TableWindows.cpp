/*
 * Maps each printable table to the lines of its parameter window's heading and builds that window.
 * createParameterWindow scans kTitles for the table, joins the matching lines with "\n" into the
 * title TFrmQuadro shows, and returns null for any table the array does not list.
 */
#include "reports/ui/TableWindows.h"

namespace tesmira {

namespace {

// The title the parameter window shows above its fields, one text per line.
struct WindowTitle {
    TableId table;
    std::initializer_list<const char*> lines;
};

// One entry per table; lookup is by table, so the order of the entries does not matter, and the
// first match is the one used.
const WindowTitle kTitles[] = {
    {TableId::Q1, {"Receitas de Impostos", "Base de Cálculo para Aplicação no Ensino"}},
    {TableId::Q2, {"Relatório das Receitas Vinculadas de Educação"}},
    {TableId::Q3,
     {"Despesas com Educação", "Despesas Orçamentárias com Recursos Próprios, Vinculados, FUNDEF e FUNDEB",
      "do Exercício e de Exercícios Anteriores"}},
    {TableId::Q4, {"Movimentação Financeira da Educação"}},
    {TableId::Q5, {"Aplicações com Recursos do FUNDEB"}},
    {TableId::Q51, {"Aplicações com Recursos do FUNDEF", "Saldo de Exercícios Anteriores"}},
    {TableId::Q6, {"Aplicação dos Recursos Próprios em Ensino"}},
    {TableId::Q8, {"Cálculo Estimado do Repasse Decendial no Trimestre"}},
    {TableId::Q9, {"Quadro Resumo da Aplicação em Educação", "Receitas e Aplicações Mínimas"}},
};

} // namespace

std::unique_ptr<TFrmQuadro> createParameterWindow(TableId table, ReportHooks hooks, QWidget* parent) {
    for (const WindowTitle& t : kTitles)
        if (t.table == table) {
            QStringList lines;
            for (const char* line : t.lines)
                lines << QString::fromUtf8(line);
            // The caller owns the window; the hooks are moved in, since only the matching entry
            // uses them.
            return std::make_unique<TFrmQuadro>(table, lines.join(QLatin1Char('\n')), std::move(hooks),
                                                parent);
        }
    return nullptr;
}

} // namespace tesmira
