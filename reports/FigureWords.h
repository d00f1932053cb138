#pragma once

#include "tables/DerivedTrace.h"
#include "tables/TableId.h"

#include <QString>
#include <optional>

// What a person reads where the program shows where a figure comes from: a table's part by its
// name, a column by the printed report's title, a derived figure's rule in the court's words.
// The headless tool's files keep the field names; these are for the windows.
namespace tesmira::report {

// "Quadro 5 – parte A (Receitas)" for "Q5A"; "Quadro 1" for "Q1"; an unknown name as it is.
QString rowSetTitle(const QString& rowSetName);

// The printed title of `column` of a source row of Tables 1 to 4, or of a journal line's amount
// ("Débito − Crédito"); the field's name where the report has no title for it.
QString sourceColumnTitle(const std::optional<TableId>& table, const QString& column);

// A term's name as a title: its first letter in capitals, without the notes in brackets that
// say where the program reads it ("Receitas do FUNDEB").
QString termTitle(const QString& name);

// The rule of a derived figure in words: a percentage as "Despesa Empenhada ÷ Receitas do
// FUNDEB × 100", a sum as the title of what it adds up, another rule with its terms named.
QString ruleInWords(const DerivedTrace& trace);

} // namespace tesmira::report
