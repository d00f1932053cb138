#include "tables/PrintPlan.h"
#include "data/Tdm.h"
#include "reports/PrintFlow.h"
#include "reports/Signatures.h"
#include "reports/TableModules.h"
#include "support/DemoLedgers.h"
#include "tables/SqlWriter.h"
#include "tables/TEnsinoQ3.h"
#include "tables/TEnsinoQ4.h"
#include "tables/TEnsinoQ8.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

// The print plan answers every step a print reads before the engines ask: its answers must be
// the rows each step's own statement gives, the engines must find every one of them in memory,
// and a condition tested on the line through value lists must keep every line its lookups keep.
namespace tesmira {
namespace {

using testing::addOddLines;
using testing::DemoLedger;

const QDate kFrom(2020, 10, 1);
const QDate kTo(2020, 12, 31);

PeriodBounds bounds() {
    return {2020, kFrom, kTo, 1};
}

// A result as text: its columns, then its rows in order. Rows that a statement's ORDER BY leaves
// tied may come in any order, and are compared as a set.
std::vector<std::string> rowsOf(const QueryResult& r, bool sorted = false) {
    std::vector<std::string> out;
    for (int rec = 0; rec < r.size(); ++rec) {
        QString row;
        for (int c = 0; c < int(r.columns().size()); ++c)
            row += (r.value(rec, c).isNull() ? QStringLiteral("<null>") : r.value(rec, c).toString()) +
                   QLatin1Char('|');
        out.push_back(row.toStdString());
    }
    if (sorted) std::sort(out.begin(), out.end());
    out.insert(out.begin(), r.columns().join(QLatin1Char('|')).toStdString());
    return out;
}

// The first row where two results differ, for the failure message.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            return "row " + std::to_string(i) + ":\n  " + (i < a.size() ? a[i] : "<none>") + "\n  " +
                   (i < b.size() ? b[i] : "<none>");
    return "none";
}

void exec(Tdm& db, const QString& sql) {
    QSqlQuery q(db.Conexao());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

// What the plain demo generator leaves out and the value lists must cope with: a bank account
// whose code holds a quote, reached only through that account (the lines have no application
// group of their own), and allocations whose function and subfunction only the allocation
// gives.
void addLookupCorners(Tdm& db) {
    exec(db, QStringLiteral("INSERT INTO DESCON (CONTA, NOME, VINGRUPO, VINCODIGO) VALUES ('12''3-X', "
                            "'CONTA COM APOSTROFO', '261', '000')"));
    for (int i = 0; i < 6; ++i)
        exec(db, QStringLiteral("INSERT INTO CONDIA_TCE (LANCAMENTO, DATAE, BALCO, DEBIT, CREDI, IE, UG, "
                                "CONTA, FONGRUPO) VALUES (%1, '%2', '%3', %4, 0, %5, 1, '12''3-X', '02')")
                     .arg(800000 + i)
                     .arg(i % 2 == 0 ? QStringLiteral("2020-11-10") : QStringLiteral("2020-03-10"))
                     .arg(i % 3 == 0 ? QStringLiteral("111110200") : QStringLiteral("821110100"))
                     .arg(100 + i)
                     .arg(i == 0 ? 2 : 10));
    exec(db, QStringLiteral("INSERT INTO DESDIS (FICHA, FUNCAO, SUBFUNCAO, CATEC) VALUES (9001, '12', '365', "
                            "'3.1.90.11.00')"));
    for (int i = 0; i < 4; ++i)
        exec(db,
             QStringLiteral("INSERT INTO CONDIA_TCE (LANCAMENTO, DATAE, BALCO, DEBIT, CREDI, IE, UG, "
                            "FICHA_DES, FONGRUPO, VINGRUPO) VALUES (%1, '2020-11-0%2', '%3', %4, 0, 10, 1, "
                            "9001, '02', '261')")
                 .arg(810000 + i)
                 .arg(i + 1)
                 .arg(i % 2 == 0 ? QStringLiteral("622130400") : QStringLiteral("522110100"))
                 .arg(50 + i));
}

struct LedgerCase {
    const char* name;
    quint64 seed;
    const char* change; // a statement run on the ledger first, or none
};

const LedgerCase kLedgers[] = {
    {"demo ledger with odd lines and lookup corners", 3, nullptr},
    // No commitment at all: every list read from the commitments is empty.
    {"no commitments", 5, "DELETE FROM DESPES"},
    // No allocation: the function and subfunction come from the line or the old programme.
    {"no allocations", 6, "DELETE FROM DESDIS"},
};

class PrintPlanTest : public ::testing::TestWithParam<LedgerCase> {
  protected:
    void SetUp() override {
        ledger_ = std::make_unique<DemoLedger>(1500, GetParam().seed);
        addOddLines(ledger_->dm(), GetParam().seed, 400);
        addLookupCorners(ledger_->dm());
        if (GetParam().change) exec(ledger_->dm(), QLatin1String(GetParam().change));
    }
    Tdm& db() { return ledger_->dm(); }
    std::unique_ptr<DemoLedger> ledger_;
};

struct PlanCase {
    const char* name;
    std::vector<TableId> tables;
};

// Every plan's answers are the rows of the steps' own statements, and computing its tables
// afterwards sends none of the steps' statements.
TEST_P(PrintPlanTest, AnswersAreTheStepsOwnRowsAndTheEnginesFindThemAll) {
    const PlanCase plans[] = {
        {"table 1", {TableId::Q1}},
        {"table 3", {TableId::Q3}},
        {"table 4", {TableId::Q4}},
        {"table 8", {TableId::Q8}},
        {"table 9, which computes tables 1 to 8", {TableId::Q9}},
        {"the compliance check's tables", {TableId::Q5, TableId::Q51, TableId::Q6}},
        {"the package", allTables()},
    };
    // Every statement a step of any table sends on its own.
    QSet<QString> stepStatements;
    for (const LineStep& s : plannedSteps(bounds(), allTables()))
        stepStatements.insert(sql::statement(s).text());

    for (const PlanCase& plan : plans) {
        const std::vector<LineStep> steps = plannedSteps(bounds(), plan.tables);
        ASSERT_FALSE(steps.empty()) << plan.name;
        // The reference: each step's own statement, sent alone.
        db().queryMode = QueryMode::StatementByStatement;
        std::vector<std::vector<std::string>> expected;
        for (const LineStep& s : steps)
            expected.push_back(rowsOf(db().select(sql::statement(s)), true));

        db().queryMode = QueryMode::Combined;
        db().forecastSetting = forecastSetting(db().settings());
        // What a print writes goes into the ledger before the snapshot: the revenue codes Table 1
        // joins on, a signature file waiting in the data folder.
        normaliseRevenueCodes();
        prepareSignatures(db());
        const Tdm::Snapshot snapshot(db());
        const qint64 before = db().statementCount();
        planTables(db(), kFrom, kTo, plan.tables);
        const qint64 planned = db().statementCount() - before;
        EXPECT_LT(planned, qint64(steps.size())) << plan.name << ": the plan combines steps";
        for (size_t i = 0; i < steps.size(); ++i) {
            const Statement statement = sql::statement(steps[i]);
            ASSERT_TRUE(db().remembers(statement)) << plan.name << ": " << steps[i].caption.toStdString();
            const std::vector<std::string> answered = rowsOf(db().select(statement), true);
            EXPECT_TRUE(answered == expected[i]) << plan.name << ": " << steps[i].caption.toStdString()
                                                 << ", " << firstDifference(answered, expected[i]) << "\n"
                                                 << statement.text().toStdString();
        }
        EXPECT_EQ(db().statementCount() - before, planned) << plan.name << ": answered from memory";

        // A second plan in the same snapshot (a table of a package planned again) sends nothing.
        planTables(db(), kFrom, kTo, plan.tables);
        EXPECT_EQ(db().statementCount() - before, planned) << plan.name;

        QStringList sentSteps;
        db().beforeStatement = [&](const QString& sql) {
            if (stepStatements.contains(sql)) sentSteps << sql;
        };
        for (TableId table : plan.tables) {
            std::unique_ptr<TdmTable> tdm = createTableModule(table);
            tdm->setExerciseYear(db().cliente().MEXER);
            ASSERT_TRUE(tdm->imprime(QString(), QString(), kFrom, kTo)) << tdm->MsgErro().toStdString();
        }
        db().beforeStatement = nullptr;
        EXPECT_TRUE(sentSteps.isEmpty()) << plan.name << ": a step the plan missed:\n"
                                         << sentSteps.value(0).toStdString();
    }
}

// A condition on a classification expression, tested on the line through the value lists, keeps
// every line the condition keeps through the lookups, and leaves others out.
TEST_P(PrintPlanTest, ConditionsTestedOnTheLineKeepEveryLineTheirLookupsKeep) {
    std::vector<LineStep> steps;
    for (const auto& lines :
         {TEnsinoQ3::DataLines(bounds(), Table3Kind::Report), TEnsinoQ4::DataLines(bounds())})
        for (const LineSteps& l : lines)
            for (const LineStep& s : l.steps)
                if (!s.absent) steps.push_back(s);
    steps.push_back(TEnsinoQ8::TransfersStep(bounds()));
    std::vector<const LineStep*> pointers;
    for (const LineStep& s : steps)
        pointers.push_back(&s);

    const Tdm::Snapshot snapshot(db());
    const ValueLists lists(db(), pointers);
    const auto linesWhere = [&](const LineStep& s, const Statement& where) {
        return rowsOf(
            db().select(Statement(QStringLiteral("SELECT P.PKCONDIA, P.BALCO, P.DEBIT, P.CREDI FROM "
                                                 "CONDIA_TCE P ") +
                                  sql::joins(s.shape.joins) + QStringLiteral(" WHERE ")) +
                        where + Statement(QStringLiteral(" ORDER BY 1"))));
    };
    const int journal = db().select(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")).value(0, 0).toInt();
    int listed = 0;
    QSet<QString> seen;
    bool quotedAccount = false;
    for (const LineStep& s : steps)
        for (const Condition& c : s.conditions) {
            if (!sql::joined(c)) continue;
            const std::optional<Condition> onLine = lists.onLine(c);
            if (!onLine) continue;
            const Statement kept = sql::condition(c);
            if (seen.contains(kept.identity())) continue;
            seen.insert(kept.identity());
            ++listed;
            EXPECT_FALSE(sql::joined(*onLine)) << kept.text().toStdString();
            const Statement line = sql::condition(*onLine);
            quotedAccount |= line.values().contains(QVariant(QStringLiteral("12'3-X")));
            EXPECT_EQ(linesWhere(s, kept + Statement(QStringLiteral(" AND ")) + line), linesWhere(s, kept))
                << GetParam().name << ": " << kept.text().toStdString()
                << "\non the line: " << line.text().toStdString();
            EXPECT_LT(int(linesWhere(s, line).size()) - 1, journal) << line.text().toStdString();
        }
    // The function and subfunction of the expense lines, the application group of the bank lines.
    EXPECT_GE(listed, 4) << GetParam().name;
    EXPECT_TRUE(quotedAccount) << "the account whose code holds a quote is listed";
}

// Listed keys are written as ranges only where every whole number inside is listed; every key is
// bound, with the type the lookup gave it.
TEST(KeyListedTest, RunsOfConsecutiveKeysBecomeRangesAndNothingElseIsAdded) {
    struct Case {
        QVariantList keys;
        const char* sql;
        QVariantList values; // in the statement's order
    };
    const auto n = [](qlonglong v) { return QVariant(v); };
    const auto t = [](const char* v) { return QVariant(QString::fromLatin1(v)); };
    const Case cases[] = {
        {{101, 102, 103, 104, 201, 202, 203},
         "(((P.FICHA_DES >= ?) AND (P.FICHA_DES <= ?)) OR ((P.FICHA_DES >= ?) AND (P.FICHA_DES <= ?)))",
         {n(101), n(104), n(201), n(203)}},
        // Runs shorter than three stay listed; the order the lookup gave and repeats do not matter.
        {{9, 5, 1, 2, 7, 8, 5},
         "(((P.FICHA_DES >= ?) AND (P.FICHA_DES <= ?)) OR (P.FICHA_DES IN (?,?,?)))",
         {n(7), n(9), n(1), n(2), n(5)}},
        {{8, 5, 1, 2, 5}, "(P.FICHA_DES IN (?,?,?,?))", {n(1), n(2), n(5), n(8)}},
        {{7, 3, 4, 5, 10},
         "(((P.FICHA_DES >= ?) AND (P.FICHA_DES <= ?)) OR (P.FICHA_DES IN (?,?)))",
         {n(3), n(5), n(7), n(10)}},
        {{-1, 0, 1}, "((P.FICHA_DES >= ?) AND (P.FICHA_DES <= ?))", {n(-1), n(1)}},
        {{42}, "(P.FICHA_DES IN (?))", {n(42)}},
        // Text keys are never ranges, even when they hold digits; they stay texts.
        {{t("1"), t("2"), t("3")}, "(P.FICHA_DES IN (?,?,?))", {t("1"), t("2"), t("3")}},
        {{1, 2, t("3")}, "(P.FICHA_DES IN (?,?,?))", {1, 2, t("3")}},
    };
    for (const Case& c : cases) {
        const Statement s = sql::condition(keyListed(Column::line("FICHA_DES"), c.keys));
        EXPECT_EQ(s.text().toStdString(), c.sql);
        EXPECT_TRUE(s == Statement(s.text(), c.values)) << c.sql;
    }
}

INSTANTIATE_TEST_SUITE_P(Ledgers, PrintPlanTest, ::testing::ValuesIn(kLedgers),
                         [](const ::testing::TestParamInfo<LedgerCase>& info) {
                             QString name = QLatin1String(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")),
                                          QStringLiteral("_"));
                             return name.toStdString();
                         });

} // namespace
} // namespace tesmira
