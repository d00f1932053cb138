/*
 * Exercises TEnsinoQ4::GeraQuadro, which turns ledger postings into rows for cash, bank,
 * investment and control-account lines, keyed by entity, line number (SEQ) and application. Each
 * test starts from a LedgerFixture that SetUp seeds with two entities, two bank accounts and two
 * source groups. It posts entries, calls compute() to build the RowSet for the first quarter of
 * 2020, and reads the visible rows back. Parameterized suites check which line and column a single
 * posting lands in, and how one bank account's opening, entries, exits and balance sides come out,
 * including rounding to thousands. Two fixed tests check the opposite signs of the control
 * accounts, the row order and the descriptive fields joined into each row.
 */
#include "tables/TEnsinoQ4.h"
#include "data/Tdm.h"
#include "support/LedgerFixture.h"
#include "support/Postings.h"
#include "support/TableContexts.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::post;
using testing::Posting;

// IE up to 3 (below 2 for the control accounts) opens the year; above moves it.
constexpr int kOpening = 1;
constexpr int kMovement = 10;

// A line of application 220/001 unless a case changes it.
Posting line(const char* balco, double debit, double credit = 0, int ie = kMovement) {
    return {.balco = balco, .debit = debit, .credit = credit, .grupo = "220", .codigo = "001", .ie = ie};
}

// The four figures of a row and the sides of its opening and current balances.
struct Figures {
    double saldoAnt = 0;
    QString tipoAnt;
    double entradas = 0, saidas = 0, saldo = 0;
    QString tipo;
    // The defaulted comparison compares doubles exactly. Expected figures must therefore be the
    // rounded values the table returns, for example 2.46 and not 2.469.
    bool operator==(const Figures&) const = default;
};
// gtest finds this overload by argument-dependent lookup in the same namespace. It uses it to
// print a Figures in failure messages instead of a byte dump.
void PrintTo(const Figures& f, std::ostream* os) {
    *os << "{" << f.saldoAnt << " " << f.tipoAnt.toStdString() << ", " << f.entradas << ", " << f.saidas
        << ", " << f.saldo << " " << f.tipo.toStdString() << "}";
}

class TEnsinoQ4Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Tdm& dm = ledger.dm();
        dm.execute(QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM) VALUES (1, 'PREFEITURA MUNICIPAL', '1')"));
        dm.execute(QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, ADM) VALUES (2, 'CAMARA MUNICIPAL', '2')"));
        dm.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, VINGRUPO, VINCODIGO) "
                                  "VALUES ('1001-1', '001', '0001-9', 'FUNDEB', '261', '001')"));
        dm.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, VINGRUPO, VINCODIGO) "
                                  "VALUES ('2002-2', '104', '0002', 'MERENDA', '200', '003')"));
        dm.execute(QStringLiteral("INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('01', 'TESOURO')"));
        dm.execute(QStringLiteral(
            "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('91', 'TESOURO ANTERIOR')"));
    }
    // Starts from an empty RowSet on each call, then runs the table over 1 January to 31 March
    // 2020. With a divisor of 1000 the figures come out in thousands, as the Thousands cases show.
    void compute(int divisor = 1) {
        rows = RowSet();
        TEnsinoQ4::GeraQuadro(
            testing::tableContext(ledger.dm(), QDate(2020, 1, 1), QDate(2020, 3, 31), divisor), rows);
    }
    // Reads the six fields in the member order of Figures, so the braced initialization fills each
    // member from the matching column.
    Figures figures(int r) const {
        const auto d = [&](const char* f) { return rows.asFloat(r, QLatin1String(f)); };
        const auto s = [&](const char* f) { return rows.asString(r, QLatin1String(f)); };
        return {d("SALDO_ANT"), s("TIPOANT"), d("ENTRADAS"), d("SAIDAS"), d("SALDO"), s("TIPO")};
    }
    int seq(int r) const { return rows.asInteger(r, QStringLiteral("SEQ")); }
    QString field(int r, const char* f) const { return rows.asString(r, QLatin1String(f)); }

    LedgerFixture ledger;
    RowSet rows;
};

// Which line takes one posting of 100.00, and in which column.
struct LineCase {
    const char* name;
    Posting posting;
    int seq; // 0: no line
    // The expected column must hold 100.00, and the other two of SALDO_ANT, ENTRADAS and SAIDAS
    // must hold 0. The column is empty when seq is 0.
    const char* column;
    // Streamed into every failure message of the case.
    const char* reason;
};

class TEnsinoQ4Lines : public TEnsinoQ4Test, public ::testing::WithParamInterface<LineCase> {};

// One posting must give either no visible row at all (seq 0) or exactly one row, with the expected
// SEQ and all 100.00 in the chosen column.
TEST_P(TEnsinoQ4Lines, AccountApplicationSourceAndIEChooseLineAndColumn) {
    const LineCase& c = GetParam();
    post(ledger, c.posting);
    compute();
    const std::vector<int> got = rows.visibleRows();
    if (c.seq == 0) {
        EXPECT_TRUE(got.empty()) << c.reason;
        return;
    }
    ASSERT_EQ(got.size(), 1u) << c.reason;
    EXPECT_EQ(seq(got[0]), c.seq) << c.reason;
    // qstrcmp compares the strings' contents, so the column is matched by name and not by pointer.
    // SALDO and the sides are not checked here.
    for (const char* f : {"SALDO_ANT", "ENTRADAS", "SAIDAS"})
        EXPECT_EQ(rows.asFloat(got[0], QLatin1String(f)), qstrcmp(f, c.column) == 0 ? 100.0 : 0.0)
            << f << ": " << c.reason;
}

// Overwrites the application and the bank account. Passing "" for grupo and codigo leaves the
// posting without an application, so the table must take it from the DESCON row of conta, as the
// ApplicationOfTheBankAccount and BankAccount200003 cases show.
Posting with(Posting p, const char* grupo, const char* codigo, const char* conta = "") {
    p.grupo = grupo;
    p.codigo = codigo;
    p.conta = conta;
    return p;
}
Posting control(const char* balco, double debit, double credit, int ie, const char* fonte) {
    Posting p = line(balco, debit, credit, ie);
    p.fonte = fonte;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ4Cases, TEnsinoQ4Lines,
    ::testing::Values(
        LineCase{"CashMovement", line("111110100", 100), 1, "ENTRADAS", "group 1 entries are debits"},
        LineCase{"CashOpeningIE3", line("111110100", 100, 0, 3), 1, "SALDO_ANT", "IE up to 3 opens the year"},
        LineCase{"CashMovementIE4", line("111110100", 100, 0, 4), 1, "ENTRADAS", "IE 4 is movement"},
        LineCase{"CashIE33", line("111110100", 100, 0, 33), 0, "", "IE 33 is neither"},
        LineCase{"CashExit", line("111110100", 0, 100), 1, "SAIDAS", "group 1 exits are credits"},
        LineCase{"Cash200003Kept", with(line("111110100", 100), "200", "003"), 1, "ENTRADAS",
                 "application 200/003 is left out of banks only"},
        LineCase{"Bank200003Excluded", with(line("111110200", 100), "200", "003"), 0, "",
                 "application 200 code 003 is left out of line 2"},
        LineCase{"Bank200001Kept", with(line("111110200", 100), "200", "001"), 2, "ENTRADAS",
                 "only code 003 of 200"},
        LineCase{"Savings200003Kept", with(line("111115002", 100), "200", "003"), 3, "ENTRADAS", "savings"},
        LineCase{"Fund200003Kept", with(line("111115003", 100), "200", "003"), 4, "ENTRADAS",
                 "investment fund"},
        LineCase{"Other200003Kept", with(line("111115099", 100), "200", "003"), 5, "ENTRADAS",
                 "other investments"},
        LineCase{"BankPrefix1111106", line("111110601", 100), 2, "ENTRADAS", "1111106% is a bank account"},
        LineCase{"Bank111111900", line("111111900", 100), 2, "ENTRADAS", "listed bank account"},
        LineCase{"Bank111113000", line("111113000", 100), 2, "ENTRADAS", "listed bank account"},
        LineCase{"NotEducation", with(line("111110200", 100), "100", "001"), 0, "",
                 "the group must begin with 2"},
        LineCase{"ApplicationOfTheBankAccount", with(line("111110200", 100), "", "", "1001-1"), 2, "ENTRADAS",
                 "no application on the posting: the bank account's 261"},
        LineCase{"BankAccount200003", with(line("111110200", 100), "", "", "2002-2"), 0, "",
                 "the exclusion reads the bank account's application too"},
        LineCase{"NoApplicationAnywhere", with(line("111110200", 100), "", "", "9999-9"), 0, "",
                 "no application on the posting nor on the account"},
        LineCase{"YearOpeningIsCredit", control("821110100", 0, 100, 1, "01"), 6, "SALDO_ANT",
                 "line 6 opens with credit minus debit"},
        LineCase{"YearIE2IsMovement", control("821120000", 0, 100, 2, "01"), 6, "ENTRADAS",
                 "IE 2 moves the control accounts; credits are entries"},
        LineCase{"YearDebitIsExit", control("821130000", 100, 0, 5, "07"), 6, "SAIDAS", "debits are exits"},
        LineCase{"YearSource06", control("821110100", 0, 100, 1, "06"), 0, "", "source 06 is not listed"},
        LineCase{"YearIE33", control("821110100", 0, 100, 33, "01"), 0, "", "IE 33 is neither"},
        LineCase{"PriorOpeningIsDebit", control("821110200", 100, 0, 1, "91"), 7, "SALDO_ANT",
                 "line 7 opens with debit minus credit"},
        LineCase{"PriorWithYearSource", control("821110200", 100, 0, 1, "01"), 0, "",
                 "line 7 takes the previous years' sources only"}),
    [](const auto& info) { return std::string(info.param.name); });

// Balances and sides of one bank account (line 2) from its postings.
struct BalanceCase {
    const char* name;
    std::vector<Posting> postings;
    // Passed to compute. The value 1000 makes the table report in thousands and round each part
    // separately.
    int divisor;
    Figures expected;
    const char* reason;
};

class TEnsinoQ4Balances : public TEnsinoQ4Test, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(TEnsinoQ4Balances, BalanceIsOpeningPlusEntriesLessExits) {
    const BalanceCase& c = GetParam();
    for (const Posting& p : c.postings)
        post(ledger, p);
    compute(c.divisor);
    const std::vector<int> got = rows.visibleRows();
    ASSERT_EQ(got.size(), 1u) << c.reason;
    EXPECT_EQ(figures(got[0]), c.expected) << c.reason;
}

Posting bank(double debit, double credit, int ie) {
    return with(line("111110200", debit, credit, ie), "", "", "1001-1");
}

// Traced examples. OpenedDuringTheYear gives 0 + 500 - 200 = 300 on D. Overdrawn gives 100 - 250 =
// -150 on C. In ThousandsRoundsEachPart, 1234.50 / 1000 = 1.2345 rounds to 1.23 for the opening
// and for the entries, so the balance is 1.23 + 1.23 = 2.46. In ThousandsTinyOpening, 4 / 1000 =
// 0.004 rounds to 0, yet TIPOANT is D from the unrounded sum 4, while TIPO is C from the stored
// 0.00.
INSTANTIATE_TEST_SUITE_P(
    TEnsinoQ4Cases, TEnsinoQ4Balances,
    ::testing::Values(
        BalanceCase{"OpenedDuringTheYear",
                    {bank(500, 0, kMovement), bank(0, 200, kMovement)},
                    1,
                    {0, "C", 500, 200, 300, "D"},
                    "no opening postings: opening 0.00 on the credit side"},
        BalanceCase{"OpeningWithoutMovement",
                    {bank(1000, 0, kOpening)},
                    1,
                    {1000, "D", 0, 0, 1000, "D"},
                    "an opening debit balance carried unchanged"},
        BalanceCase{"ZeroBalance",
                    {bank(300, 0, kOpening), bank(0, 300, kMovement)},
                    1,
                    {300, "D", 0, 300, 0, "C"},
                    "a current balance of 0.00 is marked C"},
        BalanceCase{"Overdrawn",
                    {bank(100, 0, kOpening), bank(0, 250, kMovement)},
                    1,
                    {100, "D", 0, 250, -150, "C"},
                    "a negative balance is on the credit side"},
        BalanceCase{"OpeningCredit",
                    {bank(0, 50, kOpening)},
                    1,
                    {-50, "C", 0, 0, -50, "C"},
                    "group 1 opens with debit minus credit"},
        BalanceCase{"ThousandsRoundsEachPart",
                    {bank(1234.50, 0, kOpening), bank(1234.50, 0, kMovement)},
                    1000,
                    {1.23, "D", 1.23, 0, 2.46, "D"},
                    "1.2345 + 1.2345 rounded apart; 2.469 would have given 2.47"},
        BalanceCase{
            "ThousandsTinyOpening",
            {bank(4, 0, kOpening)},
            1000,
            {0, "D", 0, 0, 0, "C"},
            "the opening side reads the ledger sum before rounding; the current one the stored 0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TEnsinoQ4Test, ControlAccountsOfTheYearAndOfPreviousYearsHaveOppositeOpeningSigns) {
    for (const auto& [balco, fonte] : {std::pair{"821110100", "01"}, std::pair{"821110200", "91"}}) {
        post(ledger, control(balco, 0, 1000, kOpening, fonte));
        post(ledger, control(balco, 0, 200, kMovement, fonte));
        post(ledger, control(balco, 50, 0, kMovement, fonte));
    }
    post(ledger, {.balco = "111110100",
                  .debit = 10,
                  .fonte = "01",
                  .grupo = "220",
                  .codigo = "001"}); // cash with a source
    compute();
    const std::vector<int> got = rows.visibleRows();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(seq(got[0]), 1);
    EXPECT_TRUE(isNull(rows.get(got[0], QStringLiteral("FONGRUPO")))) << "group 1 has no source";
    EXPECT_EQ(seq(got[1]), 6);
    EXPECT_EQ(figures(got[1]), (Figures{1000, "D", 200, 50, 1150, "D"}))
        << "credit balance of the year's resources";
    EXPECT_EQ(field(got[1], "FONGRUPO"), QStringLiteral("01"));
    EXPECT_EQ(field(got[1], "FONGRUPODESC"), QStringLiteral("TESOURO"));
    EXPECT_EQ(field(got[1], "GRUPO"), QStringLiteral("DO EXERCÍCIO"));
    EXPECT_EQ(seq(got[2]), 7);
    EXPECT_EQ(figures(got[2]), (Figures{-1000, "C", 200, 50, -850, "C"}))
        << "opening credits are negative in line 7, while its entries are still its credits";
    EXPECT_EQ(field(got[2], "GRUPO"), QStringLiteral("DE EXERCÍCIOS ANTERIORES"));
}

TEST_F(TEnsinoQ4Test, OneRowPerEntityAccountAndApplicationInIndexOrder) {
    // Only this posting sets ug, to entity 2. The others keep the Posting default, which the
    // expected rows show as entity 1.
    post(ledger, {.balco = "111110100", .debit = 10, .grupo = "220", .codigo = "001", .ug = 2});
    post(ledger, with(line("111110200", 20), "", "", "1001-1"));
    // Two postings with the same entity, account and application sum into one row: 30 + 5 = 35.
    post(ledger, with(line("111110200", 30), "220", "001", "3003-3"));
    post(ledger, with(line("111110200", 5), "220", "001", "3003-3"));
    post(ledger, line("111110100", 40));
    post(ledger, control("821110100", 0, 7, kOpening, "01"));
    compute();
    std::vector<std::tuple<int, int, QString, double>> got;
    for (int r : rows.visibleRows())
        got.emplace_back(rows.asInteger(r, QStringLiteral("UG")), seq(r), field(r, "CONTA"),
                         rows.asFloat(r, QStringLiteral("SALDO")));
    EXPECT_EQ(got,
              (std::vector<std::tuple<int, int, QString, double>>{
                  {1, 1, "", 40}, {1, 2, "3003-3", 35}, {1, 2, "1001-1", 20}, {1, 6, "", 7}, {2, 1, "", 10}}))
        << "by entity, line, then application (220 before the account's 261)";
    // Visible row 2 is the 1001-1 row, the only one whose DESCON row exists, so its bank, agency,
    // name and VINGRUPO are filled.
    const int fundeb = rows.visibleRows()[2];
    EXPECT_EQ(field(fundeb, "BANCO"), QStringLiteral("001"));
    EXPECT_EQ(field(fundeb, "AGENCIA"), QStringLiteral("0001-9"));
    EXPECT_EQ(field(fundeb, "CONTANOME"), QStringLiteral("FUNDEB"));
    EXPECT_EQ(field(fundeb, "VINGRUPO"), QStringLiteral("261"));
    EXPECT_EQ(field(fundeb, "NOMEEMPRESA"), QStringLiteral("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(field(fundeb, "TITULO"), QStringLiteral("BANCOS"));
    // Visible row 1 is account 3003-3, which has no DESCON row, so BANCO comes back as an empty
    // string.
    EXPECT_EQ(field(rows.visibleRows()[1], "BANCO"), QString())
        << "an account without DESCON row has no bank";
    // Visible row 4 is the entity 2 cash row, so its name comes from TABEMPRESA row 2.
    EXPECT_EQ(field(rows.visibleRows()[4], "NOMEEMPRESA"), QStringLiteral("CAMARA MUNICIPAL"));
}

} // namespace
} // namespace tesmira
