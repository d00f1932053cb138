#include "support/ConsultationLedger.h"
#include "support/LedgerFixture.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;
using testing::runTool;
using testing::ToolRun;

TEST(ToolConsultTest, JsonHasTheGridColumnsTheCountAndTheTotal) {
    LedgerFixture ledger;
    testing::fillConsultationLedger(ledger);
    ledger.close();
    const ToolRun run = runTool({QStringLiteral("--home"), ledger.home(), QStringLiteral("consult"),
                                 QStringLiteral("--funcao"), QStringLiteral("12"), QStringLiteral("--sub1"),
                                 QStringLiteral("361")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.keys(), (QStringList{"count", "rows", "total"}));
    EXPECT_EQ(o.value(QStringLiteral("count")).toInt(), 2)
        << "the second subfunction completed from the first";
    EXPECT_TRUE(run.out.contains("\"total\":340.25")) << "exact, two places: " << run.out.toStdString();
    const QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows.at(0).toObject();
    const QJsonObject expected{{"BALCO", "521110101"}, {"DATAE", "10/01/2020"}, {"FUNCAO", "12"},
                               {"SUBFUNCAO", "361"},   {"FONGRUPO", "01"},      {"VINGRUPO", "220"},
                               {"VINCODIGO", "001"},   {"CATEC", "31901100"},   {"NOME", "VENCIMENTOS"},
                               {"EMPENHADO", 140.25}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("BALCO")).toString(), QStringLiteral("522120101"));
}

TEST(ToolConsultTest, CsvToAFileAndRefusals) {
    LedgerFixture ledger;
    testing::fillConsultationLedger(ledger);
    ledger.close();
    const QString out = ledger.home() + QStringLiteral("consulta.csv");
    const ToolRun run =
        runTool({QStringLiteral("--home"), ledger.home(), QStringLiteral("consult"),
                 QStringLiteral("--conta"), QStringLiteral("5'"), QStringLiteral("--from"),
                 QStringLiteral("01/05/2020"), QStringLiteral("--to"), QStringLiteral("31/05/2020"),
                 QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"), out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, out.toUtf8() + '\n');
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("BALCO,DATAE,FUNCAO,SUBFUNCAO,FONGRUPO,VINGRUPO,VINCODIGO,CATEC,NOME,EMPENHADO\r\n"
                         "5'2,05/05/2020,12,122,01,000,000,,,1.00\r\n"));

    // A letter in a numeric field: its message alone, exit 2, nothing on standard output.
    const ToolRun refused = runTool({QStringLiteral("--home"), ledger.home(), QStringLiteral("consult"),
                                     QStringLiteral("--funcao"), QStringLiteral("12) OR (1=1")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              QByteArray("O campo Função aceita somente números (foi digitado \"12) OR (1=1\").\n"));
    EXPECT_TRUE(refused.out.isEmpty());

    const ToolRun oneDate = runTool({QStringLiteral("--home"), ledger.home(), QStringLiteral("consult"),
                                     QStringLiteral("--from"), QStringLiteral("01/05/2020")});
    EXPECT_EQ(oneDate.status, 2);
    EXPECT_TRUE(oneDate.err.contains("uso: tesmira-cli")) << oneDate.err.toStdString();
}

TEST(ToolConsultTest, CsvTextsNeverBecomeFormulasAndNegativeAmountsStayNumbers) {
    LedgerFixture ledger;
    Tdm& tdm = ledger.dm();
    tdm.execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('39999999', '=SOMA(A1)')"));
    tdm.execute(QStringLiteral("INSERT INTO CONDIA_TCE (BALCO, DATAE, CDFUNCAO, CDSUBFUNCAO, FONGRUPO, "
                               "CDCATEC, CREDI, DEBIT, UG) VALUES ('521110101', '2020-06-01', '12', "
                               "'361', '01', '39999999', 0, 12.50, 1)"));
    ledger.close();
    const ToolRun run = runTool({QStringLiteral("--home"), ledger.home(), QStringLiteral("consult"),
                                 QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("\r\n521110101,01/06/2020,12,361,01,000,000,39999999,'=SOMA(A1),-12.50\r\n"))
        << run.out.toStdString();
}

TEST(ToolReconcileTest, PrintsHowManyLinesReceivedACode) {
    LedgerFixture ledger;
    Tdm& tdm = ledger.dm();
    tdm.execute(
        QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, INCORPORADO, TRAVADIARIO) VALUES (1, 'N', ?)"),
        {QDate(2020, 3, 31)});
    tdm.execute(QStringLiteral("INSERT INTO DESCON (CONTA) VALUES ('1.23-4')"));
    const QString line =
        QStringLiteral("INSERT INTO CONDIA_TCE (UG, CONTA_XML, DVCONTA_XML) VALUES (1, ?, ?)");
    tdm.execute(line, {QStringLiteral("123"), QStringLiteral("4")});
    tdm.execute(line, {QStringLiteral("123"), QStringLiteral("4")});
    tdm.execute(line, {QStringLiteral("999"), QStringLiteral("4")});
    ledger.close();

    const QStringList args{QStringLiteral("--home"), ledger.home(), QStringLiteral("reconcile")};
    ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("Linhas do diário que receberam o código da conta bancária: 2\n"));
    // The unmatched line still waits, so the fill-in runs again and finds nothing new.
    run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("Linhas do diário que receberam o código da conta bancária: 0\n"));

    Tdm reopened;
    const QueryResult r = reopened.select(QStringLiteral(
        "SELECT COUNT(*) AS N, MAX(CONTA) AS C, (SELECT TRAVADIARIO FROM TABEMPRESA) AS T FROM CONDIA_TCE "
        "WHERE CONTA IS NOT NULL"));
    EXPECT_EQ(r.value(0, QStringLiteral("N")).toInt(), 2);
    EXPECT_EQ(r.text(0, QStringLiteral("C")), QStringLiteral("1.23-4"));
    EXPECT_EQ(r.value(0, QStringLiteral("T")).toDate(), QDate(2020, 3, 31)) << "the lock is back";
}

} // namespace
} // namespace tesmira
