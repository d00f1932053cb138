#include "tables/ComplianceCheck.h"

#include "data/Tdm.h"
#include "tables/Arredonda.h"
#include "tables/PartCache.h"
#include "tables/PrintPlan.h"
#include "tables/RowSet.h"
#include "tables/TEnsinoQ5.h"
#include "tables/TEnsinoQ51.h"
#include "tables/TEnsinoQ6.h"

#include <cmath>

namespace tesmira {

namespace {

// The legal minimums, one row per rule with its law. The FUNDEB rules changed with the law of
// 2020, which binds from the exercise of 2021 on; the FUNDEF existed from 1998.
const LegalMinimum kLegalMinimums[] = {
    {"MDE", 1989, 9999, "Constituição Federal, art. 212",
     "Aplicação mínima na manutenção e desenvolvimento do ensino", 25, ComplianceBase::TaxRevenue,
     ComplianceApplied::OwnResourcesNet, ""},
    {"FUNDEB_MAGISTERIO", 2007, 2020, "Lei 11.494/2007, art. 22",
     "FUNDEB - remuneração dos profissionais do magistério", 60, ComplianceBase::FundebReceipts,
     ComplianceApplied::FundebPayNet, ""},
    {"FUNDEB_APLICACAO", 2007, 2020, "Lei 11.494/2007, art. 21, caput e § 2º",
     "FUNDEB - aplicação no exercício", 95, ComplianceBase::FundebReceipts, ComplianceApplied::FundebTotalNet,
     "até 5% podem ser aplicados no 1º trimestre do exercício seguinte"},
    {"FUNDEB_PROFISSIONAIS", 2021, 9999, "Lei 14.113/2020, art. 26",
     "FUNDEB - remuneração dos profissionais da educação básica", 70, ComplianceBase::FundebReceipts,
     ComplianceApplied::FundebPayNet, ""},
    {"FUNDEB_APLICACAO", 2021, 9999, "Lei 14.113/2020, art. 25, caput e § 3º",
     "FUNDEB - aplicação no exercício", 90, ComplianceBase::FundebReceipts, ComplianceApplied::FundebTotalNet,
     "até 10% podem ser aplicados no 1º quadrimestre do exercício seguinte"},
    {"FUNDEF_SALDO", 1998, 9999, "Lei 9.424/1996, art. 2º", "FUNDEF - saldo de exercícios anteriores", 100,
     ComplianceBase::FundefToApply, ComplianceApplied::FundefNet, ""},
};

// Field of the first row whose `keyField` equals `key`; 0 when there is none or it is null.
double rowValue(const RowSet& rows, const char* keyField, int key, const char* field) {
    const std::optional<int> row = rows.locate({QLatin1String(keyField)}, {Value(qint32(key))});
    return row ? rows.asFloat(*row, QLatin1String(field)) : 0.0;
}

qint64 cents(double amount) {
    return std::llround(amount * 100);
}

// Expenses count when liquidated: the column the court's quarterly checks read.
const char* const kApplied = "LIQUIDADO";

} // namespace

std::vector<LegalMinimum> legalMinimumsFor(int year) {
    std::vector<LegalMinimum> rules;
    for (const LegalMinimum& m : kLegalMinimums)
        if (year >= m.fromYear && year <= m.toYear) rules.push_back(m);
    return rules;
}

double requiredAmount(double base, double percent) {
    return base > 0 ? Arredonda(2, base * percent / 100) : 0.0;
}

bool minimumMet(double base, double required, double applied) {
    return base <= 0 || cents(applied) >= cents(required);
}

ComplianceReading readingFor(const QDate& periodEnd) {
    return periodEnd.month() == 12 && periodEnd.day() == 31 ? ComplianceReading::Annual
                                                            : ComplianceReading::Partial;
}

ComplianceVerdict verdictOf(bool met, ComplianceReading reading) {
    if (met) return ComplianceVerdict::Met;
    return reading == ComplianceReading::Partial ? ComplianceVerdict::BelowSoFar : ComplianceVerdict::Unmet;
}

bool ComplianceResult::allMet() const {
    for (const ComplianceRow& r : rows)
        if (!r.met) return false;
    return true;
}

ComplianceResult checkCompliance(const TableContext& given, int exerciseYear) {
    // Tables 5, 5.1 and 6 read Tables 1 to 3: within the caller's snapshot, each is computed once.
    PartCache parts;
    TableContext context = given;
    if (!context.parts && context.ledger.db.inSnapshot()) context.parts = &parts;
    ComplianceResult result;
    result.year = exerciseYear;
    result.bounds = context.period;
    result.reading = readingFor(context.period.DataFim);
    const std::vector<LegalMinimum> rules = legalMinimumsFor(exerciseYear);
    planTables(context, {TableId::Q5, TableId::Q51, TableId::Q6});
    // Each table's part A runs before the parts that take their percentages from it.
    TableTotals totals;

    // Table 6: part A leaves the tax revenues (retentions not subtracted) in the totals;
    // part C's net lines 30, 31 and 32 are the own resources applied (as Table 9 part B line 1).
    RowSet q6a, q6b, q6c;
    TEnsinoQ6::GeraQuadroA(context, q6a, totals);
    TEnsinoQ6::GeraQuadroB(context, q6b, totals);
    TEnsinoQ6::GeraQuadroC(context, q6c, totals);
    const double taxRevenue = Arredonda(2, totals.ImpostosArrecadados);
    const double ownApplied =
        Arredonda(2, rowValue(q6c, "ORDEM", 30, kApplied) + rowValue(q6c, "ORDEM", 31, kApplied) +
                         rowValue(q6c, "ORDEM", 32, kApplied));

    // Table 5: part A line 4 is the FUNDEB receipts (transfers and yields); part C line 30 the
    // net FUNDEB expenses and line 31 the net teachers' pay.
    RowSet q5a, q5c;
    TEnsinoQ5::GeraQuadroA(context, q5a, totals);
    TEnsinoQ5::GeraQuadroC(context, q5c, totals);
    const double fundeb = rowValue(q5a, "ORDEM", 4, "VALOR2");
    const double fundebTotal = rowValue(q5c, "ORDEM", 30, kApplied);
    const double fundebPay = rowValue(q5c, "ORDEM", 31, kApplied);

    // Table 5.1: part A line 3 is the FUNDEF money to apply; part B line 30 the net expense.
    RowSet q51a, q51b;
    TEnsinoQ51::GeraQuadroA(context, q51a, totals);
    TEnsinoQ51::GeraQuadroB(context, q51b, totals);
    const double fundef = rowValue(q51a, "ORDEM", 3, "VALOR");
    const double fundefApplied = rowValue(q51b, "ORDEM", 30, kApplied);

    for (const LegalMinimum& rule : rules) {
        ComplianceRow row;
        row.rule = rule;
        QString baseSource, appliedSource;
        switch (rule.base) {
        case ComplianceBase::TaxRevenue:
            row.base = taxRevenue;
            row.baseCaption = QStringLiteral("Receita de impostos arrecadada");
            baseSource = QStringLiteral("Quadro 6 parte A, Próprios + União + Estado (VALOR2)");
            break;
        case ComplianceBase::FundebReceipts:
            row.base = fundeb;
            row.baseCaption = QStringLiteral("Receitas do FUNDEB");
            baseSource = QStringLiteral("Quadro 5 parte A, ORDEM 4 (VALOR2)");
            break;
        case ComplianceBase::FundefToApply:
            row.base = fundef;
            row.baseCaption = QStringLiteral("Saldo do FUNDEF a aplicar");
            baseSource = QStringLiteral("Quadro 5.1 parte A, ORDEM 3 (VALOR)");
            break;
        }
        switch (rule.applied) {
        case ComplianceApplied::OwnResourcesNet:
            row.applied = ownApplied;
            row.appliedCaption = QStringLiteral("Despesas líquidas com recursos próprios");
            appliedSource = QStringLiteral("Quadro 6 parte C, ORDEM 30 + 31 + 32 (LIQUIDADO)");
            break;
        case ComplianceApplied::FundebPayNet:
            row.applied = fundebPay;
            row.appliedCaption = QStringLiteral("Remuneração líquida paga com o FUNDEB");
            appliedSource = QStringLiteral("Quadro 5 parte C, ORDEM 31 (LIQUIDADO)");
            break;
        case ComplianceApplied::FundebTotalNet:
            row.applied = fundebTotal;
            row.appliedCaption = QStringLiteral("Despesas líquidas com o FUNDEB");
            appliedSource = QStringLiteral("Quadro 5 parte C, ORDEM 30 (LIQUIDADO)");
            break;
        case ComplianceApplied::FundefNet:
            row.applied = fundefApplied;
            row.appliedCaption = QStringLiteral("Despesas líquidas com o saldo do FUNDEF");
            appliedSource = QStringLiteral("Quadro 5.1 parte B, ORDEM 30 (LIQUIDADO)");
            break;
        }
        row.required = requiredAmount(row.base, rule.percent);
        if (row.base != 0) row.appliedPercent = Arredonda(2, row.applied / row.base * 100);
        row.met = minimumMet(row.base, row.required, row.applied);
        row.verdict = verdictOf(row.met, result.reading);
        row.sources = QStringLiteral("base: %1; aplicado: %2").arg(baseSource, appliedSource);
        result.rows.push_back(row);
    }
    return result;
}

} // namespace tesmira
