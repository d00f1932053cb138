#include "reports/ColumnTitles.h"

#include <map>
#include <utility>

namespace tesmira::report {

namespace {

using Titles = std::vector<std::pair<const char*, const char*>>; // field, heading

// Headings of the expense parts (Tables 5 C, 5.1 B, 6 C), as the heading block prints them.
const Titles kExpense = {{"GRUPO", "Grupo"},
                         {"SUBGRUPO", "Subgrupo"},
                         {"TITULO", "Discriminação"},
                         {"DOTACAO", "Dotação Atualizada (para o Exercício)"},
                         {"DOTACAO_PER", "Dotação %"},
                         {"EMPENHADO", "Despesa Empenhada (até o Período)"},
                         {"EMPENHADO_PER", "Empenhada %"},
                         {"LIQUIDADO", "Despesa Liquidada (até o Período)"},
                         {"LIQUIDADO_PER", "Liquidada %"},
                         {"PAGO", "Despesa Paga (até o Período)"},
                         {"PAGO_PER", "Paga %"}};

// Revenue parts A of Tables 5 and 6.
const Titles kRevenue = {{"GRUPO", "Grupo"},
                         {"SUBGRUPO", "Subgrupo"},
                         {"TITULO", "Discriminação"},
                         {"VALOR1", "Previsão Atualizada"},
                         {"VALOR2", "Arrecadação até o Período"}};

const Titles kFigures = {{"GRUPO", "Grupo"},
                         {"COLUNA1", "Descrição 1"},
                         {"VALOR1", "Valor 1"},
                         {"COLUNA2", "Descrição 2"},
                         {"VALOR2", "Valor 2"}};

const Titles kTitledValue = {{"TITULO", "Discriminação"}, {"VALOR", "Valor"}};

const std::map<QString, Titles>& titlesByRowSet() {
    static const std::map<QString, Titles> t = {
        {QStringLiteral("Q1"),
         {{"TITULO", "Discriminação"},
          {"PREV_INICIAL", "Previsão Inicial do Exercício"},
          {"PREV_ATUAL", "Previsão Atualizada do Exercício"},
          {"ACUMULADO", "Arrecadação até o Período"}}},
        {QStringLiteral("Q2"),
         {{"TITULO", "Discriminação"},
          {"FONGRUPO", "Fonte Recurso"},
          {"FONGRUPODESC", "Descrição da Fonte"},
          {"VINGRUPO", "Aplic."},
          {"VINCODIGO", "Cód."},
          {"VINCODIGONOME", "Código de Aplicação"},
          {"CODRE", "Receita"},
          {"NOMRE", "Classificação Econômica da Receita"},
          {"PREV_INICIAL", "Previsão Inicial do Exercício"},
          {"PREV_ATUAL", "Previsão Atualizada do Exercício"},
          {"ACUMULADO", "Arrecadação até o Período"}}},
        {QStringLiteral("Q3"),
         {{"TITULO", "Discriminação"},
          {"FUNCAO", "Função"},
          {"SUBFUNCAO", "Subfunção"},
          {"FUNCAONOME", "Nome da Subfunção"},
          {"FONGRUPO", "Fonte Recurso"},
          {"FONGRUPODESC", "Descrição da Fonte"},
          {"VINGRUPO", "Aplic."},
          {"VINCODIGO", "Cód."},
          {"VINCODIGONOME", "Código de Aplicação"},
          {"CATEC", "Classificação Econômica"},
          {"NOME", "Descrição"},
          {"INICIAL", "Dotação Inicial"},
          {"ATUALIZADO", "Dotação Atualizada"},
          {"EMPENHADO", "Despesa Empenhada"},
          {"LIQUIDADO", "Despesa Liquidada"},
          {"PAGO", "Despesa Paga"}}},
        {QStringLiteral("Q4"),
         {{"UG", "UG"},
          {"NOMEEMPRESA", "Órgão"},
          {"FONGRUPO", "Fonte Recurso"},
          {"FONGRUPODESC", "Descrição da Fonte"},
          {"GRUPO", "Grupo"},
          {"TITULO", "Classificação Contábil"},
          {"VINGRUPO", "Código"},
          {"VINCODIGO", "Cód."},
          {"VINCODIGONOME", "Código de Aplicação"},
          {"BANCO", "Banco"},
          {"AGENCIA", "Agência"},
          {"CONTA", "Conta"},
          {"CONTANOME", "Nome"},
          {"SALDO_ANT", "Saldo Ex. Anterior"},
          {"TIPOANT", "D/C Anterior"},
          {"ENTRADAS", "Entradas"},
          {"SAIDAS", "Saídas"},
          {"SALDO", "Saldo Atual"},
          {"TIPO", "D/C Atual"}}},
        {QStringLiteral("Q5A"), kRevenue},
        {QStringLiteral("Q5B"), kFigures},
        {QStringLiteral("Q5C"), kExpense},
        {QStringLiteral("Q51A"), kTitledValue},
        {QStringLiteral("Q51B"), kExpense},
        {QStringLiteral("Q51C"), kTitledValue},
        {QStringLiteral("Q6A"), kRevenue},
        {QStringLiteral("Q6B"), kFigures},
        {QStringLiteral("Q6C"), kExpense},
        {QStringLiteral("Q7"),
         {{"TITULO", "Discriminação"},
          {"FONGRUPO", "Fonte Recurso"},
          {"FONGRUPODESC", "Descrição da Fonte"},
          {"VINGRUPO", "Aplic."},
          {"VINCODIGO", "Cód."},
          {"VINCODIGONOME", "Código de Aplicação"},
          {"ARRECADADO", "Arrecadação até o Período"},
          {"SALDO_ANT", "Saldo Ex. Anterior"}}},
        {QStringLiteral("Q8"), kTitledValue},
        {QStringLiteral("Q9A"),
         {{"GRUPO", "Grupo"}, {"TITULO", "Receitas e Aplicações Mínimas"}, {"VALOR", "Valor"}}},
        {QStringLiteral("Q9B"),
         {{"GRUPO", "Grupo"},
          {"TITULO", "Discriminação"},
          {"EMPENHADO", "Empenhado"},
          {"EMPENHADO_PER", "Empenhado %"},
          {"LIQUIDADO", "Liquidado"},
          {"LIQUIDADO_PER", "Liquidado %"},
          {"PAGO", "Pago"},
          {"PAGO_PER", "Pago %"}}},
    };
    return t;
}

} // namespace

std::vector<ReportColumn> fieldColumns(const RowSet& rows) {
    std::vector<ReportColumn> columns;
    for (int f = 0; f < int(rows.fields().size()); ++f)
        columns.push_back({f, rows.fieldDef(f).name});
    return columns;
}

std::vector<ReportColumn> reportColumns(const QString& rowSetName, const RowSet& rows) {
    const auto& all = titlesByRowSet();
    const auto found = all.find(rowSetName);
    if (found == all.end()) return fieldColumns(rows);
    std::vector<ReportColumn> columns;
    for (const auto& [field, title] : found->second) {
        const int f = rows.fieldIndex(QLatin1String(field));
        if (f >= 0) columns.push_back({f, QString::fromUtf8(title)});
    }
    return columns;
}

} // namespace tesmira::report
