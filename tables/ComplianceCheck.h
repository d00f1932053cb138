#pragma once

#include "tables/TableContext.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace tesmira {

// Where a minimum's base and applied amount come from (row sets of Tables 5, 5.1 and 6).
enum class ComplianceBase { TaxRevenue, FundebReceipts, FundefToApply };
enum class ComplianceApplied { OwnResourcesNet, FundebPayNet, FundebTotalNet, FundefNet };

// One legal minimum as the law of the exercise year sets it.
struct LegalMinimum {
    const char* id;
    int fromYear; // first and last exercise year the rule applies to
    int toYear;
    const char* law; // citation printed beside the verdict
    const char* caption;
    double percent; // of the base
    ComplianceBase base;
    ComplianceApplied applied;
    const char* note; // what the law allows beyond the year, or empty
};

// The minimums that bind an exercise year, in the order they are reported.
std::vector<LegalMinimum> legalMinimumsFor(int year);

// The minimums bind the whole exercise: a period ending on 31 December is judged as the law
// does; one ending earlier is a reading so far, where an amount below its minimum may still be
// made up before the year ends.
enum class ComplianceReading { Annual, Partial };
ComplianceReading readingFor(const QDate& periodEnd);

enum class ComplianceVerdict { Met, Unmet, BelowSoFar };
ComplianceVerdict verdictOf(bool met, ComplianceReading reading);

struct ComplianceRow {
    LegalMinimum rule;
    QString baseCaption;
    QString appliedCaption;
    double base = 0;                      // in the unit, as the tables show it
    double required = 0;                  // base × percent, rounded; 0 when the base is not positive
    double applied = 0;                   // liquidated expenses, net of the tables' deductions
    std::optional<double> appliedPercent; // applied ÷ base × 100, rounded; none for a base of 0
    bool met = false; // false below the minimum whatever the reading, so that callers can tell
    ComplianceVerdict verdict = ComplianceVerdict::Unmet;
    QString sources; // which table rows carry the base and the applied amount
};

struct ComplianceResult {
    int year = 0;
    PeriodBounds bounds;
    ComplianceReading reading = ComplianceReading::Annual;
    std::vector<ComplianceRow> rows;
    bool allMet() const;
};

// Computes every minimum of the exercise year over the context's period from the engines of
// Tables 5, 5.1 and 6 (which compute Tables 1 to 3 afresh), their steps answered by one print
// plan when the context's ledger is in a snapshot. Throws DbError.
ComplianceResult checkCompliance(const TableContext& context, int exerciseYear);

// The verdict alone, from amounts already in the unit: met when the applied amount reaches the
// required one to the cent; a base of 0 or less requires nothing.
bool minimumMet(double base, double required, double applied);
double requiredAmount(double base, double percent);

} // namespace tesmira
