/*
 * Checks that the report code turns engine identifiers into the Portuguese wording readers see:
 * row-set codes become table titles, column codes become column titles (for a given table, or with
 * no table for journal columns), and derived-value traces become rule text. Each test feeds fixed
 * inputs and compares the exact string returned. Codes the reports do not know are expected to
 * come back unchanged.
 */
#include "reports/FigureWords.h"

#include <gtest/gtest.h>

namespace tesmira::report {
namespace {

// One row-set code paired with the exact title expected for it.
struct TitleCase {
    const char* rowSet;
    const char* title;
};

TEST(FigureWordsTest, PartsAreNamedAsTheReaderKnowsThem) {
    const TitleCase cases[] = {
        {"Q1", "Quadro 1"},
        {"Q5A", "Quadro 5 – parte A (Receitas)"},
        {"Q5C", "Quadro 5 – parte C (Despesas)"},
        // "Q5" begins "Q51A": Table 5.1 must not be read as Table 5's part "1A".
        {"Q51A", "Quadro 5.1 – parte A (Receitas de exercícios anteriores)"},
        {"Q9A2", "Quadro 9 – parte A (Receitas e aplicações mínimas)"},
        {"Q8", "Quadro 8"},
        // A set the reports do not know keeps its name.
        {"XYZ", "XYZ"},
    };
    // Streaming the code into the assertion names the case that failed.
    for (const TitleCase& c : cases)
        EXPECT_EQ(rowSetTitle(QString::fromLatin1(c.rowSet)).toStdString(), c.title) << c.rowSet;
}

TEST(FigureWordsTest, ColumnsOfSourcesAndJournalLinesByTheirTitles) {
    EXPECT_EQ(sourceColumnTitle(TableId::Q1, QStringLiteral("ACUMULADO")),
              QStringLiteral("Arrecadação até o Período"));
    EXPECT_EQ(sourceColumnTitle(TableId::Q3, QStringLiteral("EMPENHADO")),
              QStringLiteral("Despesa Empenhada"));
    // With no table given, journal-line columns such as DEBIT-CREDI and DEBIT still get titles.
    EXPECT_EQ(sourceColumnTitle(std::nullopt, QStringLiteral("DEBIT-CREDI")),
              QStringLiteral("Débito − Crédito"));
    EXPECT_EQ(sourceColumnTitle(std::nullopt, QStringLiteral("DEBIT")), QStringLiteral("Débito"));
    // An unknown column code is returned as given.
    EXPECT_EQ(sourceColumnTitle(TableId::Q1, QStringLiteral("NAOEXISTE")), QStringLiteral("NAOEXISTE"));
}

// The rules read as the court's sheet words them, whatever the engine calls its terms.
TEST(FigureWordsTest, RulesInTheCourtsWords) {
    DerivedTrace percentage;
    percentage.table = TableId::Q5;
    percentage.part = QStringLiteral("C");
    percentage.column = QStringLiteral("EMPENHADO_PER");
    percentage.formula = true;
    percentage.rule = QStringLiteral("(termo 1) / termo 2 × 100; vazio (0) quando o termo 2 é 0");
    percentage.termNames = {
        QStringLiteral("ORDEM 30 - ORDEM 31 (linhas do quadro 3 com os filtros x)"),
        QStringLiteral("receitas do FUNDEB (quadro 2, grupo 2, linhas 3 e 4, ACUMULADO)")};
    EXPECT_EQ(ruleInWords(percentage), QStringLiteral("Despesa Empenhada ÷ Receitas do FUNDEB × 100"));

    DerivedTrace sum;
    sum.table = TableId::Q5;
    sum.part = QStringLiteral("A");
    sum.column = QStringLiteral("VALOR2");
    sum.rule = QStringLiteral("ORDEM 1");
    // A non-formula rule reads as a column title. Here VALOR2 of Q5 part A is expected to read
    // like the ACUMULADO title.
    EXPECT_EQ(ruleInWords(sum), QStringLiteral("Arrecadação até o Período"));
    // Setting magnitude appends "(sem sinal)" to the same wording.
    sum.magnitude = true;
    EXPECT_EQ(ruleInWords(sum), QStringLiteral("Arrecadação até o Período (sem sinal)"));

    DerivedTrace share;
    share.table = TableId::Q6;
    share.part = QStringLiteral("B");
    share.column = QStringLiteral("VALOR1");
    share.formula = true;
    share.rule = QStringLiteral("25% de termo 1 (previsão)");
    share.termNames = {QStringLiteral("receita de impostos (quadro 1, linha 50, PREV_ATUAL)")};
    // The term name is capitalised and loses its parenthetical, while the rule's own trailing
    // "(previsão)" is kept.
    EXPECT_EQ(ruleInWords(share), QStringLiteral("25% de Receita de impostos (previsão)"));
}

} // namespace
} // namespace tesmira::report
