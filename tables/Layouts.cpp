/*
 * Holds the field layout and the index field names of every table's row set in one static table,
 * and applies them around an engine's work. prepareRowSet runs before filling: it gives a set
 * without fields the layout's fields and switches its filter off. finishRowSet runs once the rows
 * are in and sets the layout's index field names where the layout has any.
 */
#include "tables/Layouts.h"

#include <map>

namespace tesmira {

namespace {

// Size is 0 for integer and float fields; only text fields carry a length.
FieldDef I(const char* name) {
    return {QLatin1String(name), FieldType::Integer, 0};
}
FieldDef T(const char* name, int size) {
    return {QLatin1String(name), FieldType::Text, size};
}
FieldDef F(const char* name) {
    return {QLatin1String(name), FieldType::Float, 0};
}

// index is a semicolon-separated list of field names; an empty string leaves the set in append
// order.
struct Def {
    std::vector<FieldDef> fields;
    const char* index;
};

// Built on the first call as a function-local static, whose initialization C++ makes thread-safe,
// and only read after that. Every Layout enumerator has an entry, so at() finds each one.
const std::map<Layout, Def>& defs() {
    // Q8 and Q9A keep VALOR as 25-character text, not a float. Q3's index leaves out SEQ and Q4's
    // starts with UG, so those sets are ordered by those keys, not by line.
    static const std::map<Layout, Def> d = {
        {Layout::Q1,
         {{I("QUADRO"), I("SEQ"), T("RECEITA", 13), T("TITULO", 255), F("PREV_INICIAL"), F("PREV_ATUAL"),
           F("ACUMULADO")},
          "QUADRO;SEQ;RECEITA"}},
        {Layout::Q2,
         {{I("QUADRO"), I("SEQ"), T("TITULO", 255), T("FONGRUPO", 3), T("FONGRUPODESC", 70), T("VINGRUPO", 3),
           T("VINCODIGO", 3), T("VINCODIGONOME", 70), T("CODRE", 13), T("CATEC", 13), T("NOMRE", 60),
           F("PREV_INICIAL"), F("PREV_ATUAL"), F("ACUMULADO")},
          "QUADRO;SEQ;FONGRUPO;VINGRUPO;VINCODIGO;CODRE"}},
        {Layout::Q3,
         {{I("QUADRO"), I("SEQ"), T("FUNCAO", 3), T("SUBFUNCAO", 3), T("FUNCAONOME", 70), T("TITULO", 255),
           T("FONGRUPO", 3), T("FONGRUPODESC", 70), T("VINGRUPO", 3), T("VINCODIGO", 3),
           T("VINCODIGONOME", 70), T("CATEC", 13), T("NOME", 60), F("INICIAL"), F("ATUALIZADO"),
           F("EMPENHADO"), F("LIQUIDADO"), F("PAGO")},
          "QUADRO;FUNCAO;SUBFUNCAO;FONGRUPO;VINGRUPO;VINCODIGO;CATEC"}},
        {Layout::Q4,
         {{I("QUADRO"),           I("SEQ"),         T("ADM", 3),          T("FONGRUPO", 3),
           T("FONGRUPODESC", 70), I("UG"),          T("NOMEEMPRESA", 80), T("GRUPO", 60),
           T("TITULO", 255),      T("VINGRUPO", 3), T("VINCODIGO", 3),    T("VINCODIGONOME", 70),
           T("BANCO", 3),         T("AGENCIA", 6),  T("CONTA", 12),       T("CONTANOME", 16),
           F("SALDO_ANT"),        F("ENTRADAS"),    F("SAIDAS"),          F("SALDO"),
           T("TIPO", 3),          T("TIPOANT", 3)},
          "UG;ADM;SEQ;FONGRUPO;GRUPO;TITULO;VINGRUPO;VINCODIGO"}},
        {Layout::Q5A,
         {{I("ORDEM"), T("GRUPO", 80), T("SUBGRUPO", 80), T("TITULO", 80), F("VALOR1"), F("VALOR2")}, ""}},
        {Layout::Q5B,
         {{I("ORDEM"), T("GRUPO", 80), T("COLUNA1", 80), T("COLUNA2", 80), F("VALOR1"), F("VALOR2")}, ""}},
        {Layout::Expense,
         {{I("QUADRO"), I("ORDEM"), T("GRUPO", 255), T("SUBGRUPO", 255), T("TITULO", 255), F("DOTACAO"),
           F("DOTACAO_PER"), F("EMPENHADO"), F("EMPENHADO_PER"), F("LIQUIDADO"), F("LIQUIDADO_PER"),
           F("PAGO"), F("PAGO_PER")},
          ""}},
        {Layout::Q51A, {{I("ORDEM"), T("TITULO", 80), F("VALOR")}, "ORDEM"}},
        {Layout::Q51C, {{I("ORDEM"), T("TITULO", 80), F("VALOR")}, ""}},
        {Layout::Q7,
         {{I("QUADRO"), I("SEQ"), T("TITULO", 255), T("FONGRUPO", 3), T("FONGRUPODESC", 70), T("VINGRUPO", 3),
           T("VINCODIGO", 3), T("VINCODIGONOME", 70), F("ARRECADADO"), F("SALDO_ANT")},
          ""}},
        {Layout::Q8, {{I("QUADRO"), I("SEQ"), T("TITULO", 255), T("VALOR", 25)}, ""}},
        {Layout::Q9A, {{I("QUADRO"), I("SEQ"), T("GRUPO", 100), T("TITULO", 100), T("VALOR", 25)}, "SEQ"}},
        {Layout::Q9B,
         {{I("QUADRO"), I("ORDEM"), T("GRUPO", 255), T("TITULO", 255), F("EMPENHADO"), F("EMPENHADO_PER"),
           F("LIQUIDADO"), F("LIQUIDADO_PER"), F("PAGO"), F("PAGO_PER")},
          ""}},
    };
    return d;
}

} // namespace

const std::vector<FieldDef>& layoutFields(Layout layout) {
    return defs().at(layout).fields;
}

QString layoutIndex(Layout layout) {
    return QLatin1String(defs().at(layout).index);
}

void prepareRowSet(RowSet& rows, Layout layout) {
    // A set that already has fields keeps its own field list; the filter is switched off so every
    // row is visible while the engine fills it.
    if (!rows.hasFields()) rows.setFields(layoutFields(layout));
    rows.setFiltered(false);
}

void finishRowSet(RowSet& rows, Layout layout) {
    const QString index = layoutIndex(layout);
    // A layout with an empty index leaves the rows in the order they were appended.
    if (!index.isEmpty()) rows.setIndexFieldNames(index);
}

} // namespace tesmira
