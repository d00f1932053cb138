/*
 * Holds, per row set name, the columns each printed table shows: field, title lines, position and
 * width, and a spreadsheet title where needed. columnTable looks a name up; columnTitle and
 * reportColumns turn its entries into titles and field indices for windows and exported files, and
 * fieldColumns is the fallback for names no table knows. The map is built once, on first use, as a
 * function-local static. Unprinted fields appear with zero position and width so they still carry
 * a title.
 */
#include "reports/ColumnTitles.h"

#include <map>
#include <utility>

namespace tesmira::report {

namespace {

// A column that prints: field, title lines, left and width in mm, and the spreadsheet's title
// where the printed one differs or is missing.
PrintedColumn col(const char* field, QStringList title, double left, double width, const char* sheet = "") {
    // Field names are ASCII and go in through QLatin1String; titles are decoded from UTF-8 since
    // they hold accented letters.
    return {QLatin1String(field), std::move(title), left, width, QString::fromUtf8(sheet)};
}
// A field the report prints only inside titles, or not at all, with its spreadsheet title.
PrintedColumn named(const char* field, const char* sheet) {
    // No title lines and zero position and width: the entry exists only to give the field its
    // spreadsheet title.
    return {QLatin1String(field), {}, 0, 0, QString::fromUtf8(sheet)};
}

// Short helper so the many accented titles in the tables stay readable.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The expense parts (Tables 5 C, 5.1 B, 6 C); their titles print in the heading block.
ColumnTable expense() {
    // Shared by three parts; each call builds its own copy for the map entry it fills.
    return {named("GRUPO", "Grupo"),
            named("SUBGRUPO", "Subgrupo"),
            col("TITULO", {}, 5.6, 87.8, "Discriminação"),
            col("DOTACAO", {u("Valor")}, 93.4, 31.2, "Dotação Atualizada (para o Exercício)"),
            col("DOTACAO_PER", {u("%")}, 124.6, 14.8, "Dotação %"),
            col("EMPENHADO", {u("Valor")}, 139.4, 31.3, "Despesa Empenhada (até o Período)"),
            col("EMPENHADO_PER", {u("%")}, 170.7, 14.8, "Empenhada %"),
            col("LIQUIDADO", {u("Valor")}, 185.5, 31.2, "Despesa Liquidada (até o Período)"),
            col("LIQUIDADO_PER", {u("%")}, 216.7, 15.3, "Liquidada %"),
            col("PAGO", {u("Valor")}, 232.0, 31.0, "Despesa Paga (até o Período)"),
            col("PAGO_PER", {u("%")}, 263.0, 15.9, "Paga %")};
}

// Revenue parts A of Tables 5 and 6, from the part's left edge.
ColumnTable revenue() {
    // Positions are measured from the part's left edge, not the page's.
    return {named("GRUPO", "Grupo"), named("SUBGRUPO", "Subgrupo"),
            col("TITULO", {}, 8.5, 61.9, "Discriminação"),
            col("VALOR1", {u("Previsão Atualizada")}, 70.4, 27.5),
            col("VALOR2", {u("Arrecadação"), u("até o Período")}, 97.9, 26.8)};
}

// Parts B of Tables 5 and 6: a label over each figure, two side by side.
ColumnTable figures() {
    // Each label field sits next to the value it names, as a named-only entry.
    return {named("GRUPO", "Grupo"), named("COLUNA1", "Descrição 1"), col("VALOR1", {}, 7.9, 53.2, "Valor 1"),
            named("COLUNA2", "Descrição 2"), col("VALOR2", {}, 61.1, 47.4, "Valor 2")};
}

// A description and its value (Tables 5.1 A and C).
ColumnTable titledValue() {
    // Used by Tables 5.1 A and C, which print a description and one value.
    return {col("TITULO", {}, 8.7, 91.6, "Discriminação"), col("VALOR", {}, 100.3, 24.3, "Valor")};
}

// Keys are row set names exactly as callers pass them; parts of a table carry a suffix such as
// "Q51A".
const std::map<QString, ColumnTable>& columnTables() {
    // Initialized once; since C++11 that first initialization is thread-safe, and the map is never
    // changed afterwards.
    static const std::map<QString, ColumnTable> t = {
        {QStringLiteral("Q1"),
         {col("TITULO", {u("Discriminação")}, 19.1, 145.7),
          col("PREV_INICIAL", {u("Previsão Inicial"), u("do Exercício")}, 164.8, 32.3),
          col("PREV_ATUAL", {u("Previsão Atualizada"), u("do Exercício")}, 197.1, 33.1),
          col("ACUMULADO", {u("Arrecadação"), u("até o Período")}, 230.2, 31.0)}},
        {QStringLiteral("Q2"),
         {named("TITULO", "Discriminação"), col("FONGRUPO", {u("Fonte"), u("Recurso")}, 19.6, 8.7),
          named("FONGRUPODESC", "Descrição da Fonte"), col("VINGRUPO", {}, 28.3, 8.5, "Aplic."),
          col("VINCODIGO", {}, 36.8, 9.2, "Cód."), named("VINCODIGONOME", "Código de Aplicação"),
          col("CODRE", {u("Classificação Econômica da Receita")}, 46.0, 136.0, "Receita"),
          named("NOMRE", "Classificação Econômica da Receita"),
          col("PREV_INICIAL", {u("Previsão Inicial"), u("do Exercício")}, 182.0, 30.5),
          col("PREV_ATUAL", {u("Previsão Atualizada"), u("do Exercício")}, 212.5, 29.9),
          col("ACUMULADO", {u("Arrecadação"), u("até o Período")}, 242.4, 26.7)}},
        {QStringLiteral("Q3"),
         {named("TITULO", "Discriminação"), col("FUNCAO", {u("Função")}, 5.3, 7.1),
          col("SUBFUNCAO", {u("Sub"), u("Função")}, 12.4, 8.2, "Subfunção"),
          named("FUNCAONOME", "Nome da Subfunção"), col("FONGRUPO", {u("Fonte"), u("Recurso")}, 20.6, 7.7),
          named("FONGRUPODESC", "Descrição da Fonte"), col("VINGRUPO", {u("Aplic.")}, 28.3, 8.5),
          col("VINCODIGO", {u("Cód.")}, 36.8, 9.2), named("VINCODIGONOME", "Código de Aplicação"),
          col("CATEC", {u("Classificação Econômica")}, 46.0, 124.4), named("NOME", "Descrição"),
          col("INICIAL", {u("Dotação"), u("Inicial")}, 170.4, 21.4),
          col("ATUALIZADO", {u("Dotação"), u("Atualizada")}, 191.8, 21.5),
          col("EMPENHADO", {u("Despesa"), u("Empenhada")}, 213.3, 22.2),
          col("LIQUIDADO", {u("Despesa"), u("Liquidada")}, 235.5, 21.7),
          col("PAGO", {u("Despesa"), u("Paga")}, 257.2, 21.4)}},
        {QStringLiteral("Q4"),
         {col("", {u("Órgão")}, 8.2, 10.3),
          named("UG", "UG"),
          named("NOMEEMPRESA", "Órgão"),
          named("FONGRUPO", "Fonte Recurso"),
          named("FONGRUPODESC", "Descrição da Fonte"),
          named("GRUPO", "Grupo"),
          named("TITULO", "Classificação Contábil"),
          col("VINGRUPO", {u("Código")}, 18.5, 6.1),
          col("VINCODIGO", {}, 24.6, 6.1, "Cód."),
          col("VINCODIGONOME", {u("Nome")}, 30.7, 61.4, "Código de Aplicação"),
          col("BANCO", {u("Banco")}, 92.1, 10.8),
          col("AGENCIA", {u("Agência")}, 102.9, 13.8),
          col("CONTA", {u("Conta")}, 116.7, 20.9),
          col("CONTANOME", {u("Nome")}, 137.6, 29.6),
          col("SALDO_ANT", {u("Saldo Ex. Anterior")}, 167.2, 25.2),
          col("TIPOANT", {}, 192.4, 4.4, "D/C Anterior"),
          col("ENTRADAS", {u("Entradas")}, 196.8, 23.1),
          col("SAIDAS", {u("Saídas")}, 219.9, 23.8),
          col("SALDO", {u("Saldo Atual")}, 243.7, 24.6),
          col("TIPO", {}, 268.3, 4.0, "D/C Atual")}},
        {QStringLiteral("Q5A"), revenue()},
        {QStringLiteral("Q5B"), figures()},
        {QStringLiteral("Q5C"), expense()},
        {QStringLiteral("Q51A"), titledValue()},
        {QStringLiteral("Q51B"), expense()},
        {QStringLiteral("Q51C"), titledValue()},
        {QStringLiteral("Q6A"), revenue()},
        {QStringLiteral("Q6B"), figures()},
        {QStringLiteral("Q6C"), expense()},
        {QStringLiteral("Q7"),
         {named("TITULO", "Discriminação"), named("FONGRUPO", "Fonte Recurso"),
          named("FONGRUPODESC", "Descrição da Fonte"), named("VINGRUPO", "Aplic."),
          named("VINCODIGO", "Cód."), named("VINCODIGONOME", "Código de Aplicação"),
          named("ARRECADADO", "Arrecadação até o Período"), named("SALDO_ANT", "Saldo Ex. Anterior")}},
        {QStringLiteral("Q8"),
         {col("TITULO", {}, 20.4, 85.4, "Discriminação"), col("VALOR", {}, 105.8, 31.8, "Valor")}},
        {QStringLiteral("Q9A"),
         {named("GRUPO", "Grupo"), col("TITULO", {}, 0, 90.8, "Receitas e Aplicações Mínimas"),
          col("VALOR", {u("Valor")}, 90.8, 31.0)}},
        {QStringLiteral("Q9B"),
         {named("GRUPO", "Grupo"), col("TITULO", {}, 18.8, 100.8, "Discriminação"),
          col("EMPENHADO", {u("Empenhado")}, 119.6, 30.9),
          col("EMPENHADO_PER", {u("%")}, 150.5, 20.7, "Empenhado %"),
          col("LIQUIDADO", {u("Liquidado")}, 171.2, 30.9),
          col("LIQUIDADO_PER", {u("%")}, 202.1, 20.9, "Liquidado %"), col("PAGO", {u("Pago")}, 223.0, 31.3),
          col("PAGO_PER", {u("%")}, 254.3, 20.1, "Pago %")}},
    };
    // Returned by reference; the map lives for the whole program.
    return t;
}

} // namespace

// An unknown name gets a static empty table, so callers can test empty() without a null check.
const ColumnTable& columnTable(const QString& rowSetName) {
    static const ColumnTable none;
    const auto& all = columnTables();
    const auto found = all.find(rowSetName);
    return found == all.end() ? none : found->second;
}

QString columnTitle(const QString& rowSetName, const QString& field) {
    // The halves of Table 9's part A are titled as the part.
    const QString name = rowSetName.startsWith(QLatin1String("Q9A")) ? QStringLiteral("Q9A") : rowSetName;
    for (const PrintedColumn& c : columnTable(name))
        if (field.compare(c.field, Qt::CaseInsensitive) == 0) return c.heading();
    // A field no entry names keeps its own name as its title.
    return field;
}

// Every field of the row set, in its own order, under its field name.
std::vector<ReportColumn> fieldColumns(const RowSet& rows) {
    std::vector<ReportColumn> columns;
    for (int f = 0; f < int(rows.fields().size()); ++f)
        columns.push_back({f, rows.fieldDef(f).name});
    return columns;
}

// The table's order wins over the row set's; a table entry whose field the row set lacks is
// dropped, and an unknown row set falls back to every field.
std::vector<ReportColumn> reportColumns(const QString& rowSetName, const RowSet& rows) {
    const ColumnTable& table = columnTable(rowSetName);
    if (table.empty()) return fieldColumns(rows);
    std::vector<ReportColumn> columns;
    for (const PrintedColumn& c : table) {
        // An entry with an empty field, such as the first column of Table 4, maps to -1 and is
        // left out.
        const int f = c.field.isEmpty() ? -1 : rows.fieldIndex(c.field);
        if (f >= 0) columns.push_back({f, c.heading()});
    }
    return columns;
}

} // namespace tesmira::report
