#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace tesmira::demo {

// One journal line (CONDIA_TCE row). Amounts in cents; 0 in a key column means null there,
// as does an empty text.
struct JournalLine {
    int lancamento = 0;
    QDate date;
    QString balco;
    qint64 debit = 0;
    qint64 credit = 0;
    QString historico;
    QString codre;
    int ie = 0;
    int ug = 1;
    QString fongrupo;
    QString vingrupo;
    QString vincodigo;
    QString cdfuncao;
    QString cdsubfuncao;
    QString cdcatec;
    int ficha = 0;
    int pkemp = 0;
    QString conta;
    QString contaXml;
    QString dvContaXml;
};

// One commitment (DESPES row); those carried from the previous year have no allocation and
// keep their former category and programme code instead.
struct CommitmentRow {
    int pkemp = 0;
    int empenho = 0;
    int ano = 0;
    int ficha = 0;
    int ug = 1;
    QDate date;
    qint64 value = 0;
    QString credor;
    QString catec;
    QString catecAnt;
    QString cfproAnt;
};

class JournalSink {
  public:
    virtual ~JournalSink() = default;
    // Lines arrive in date order; a commitment arrives before the first line that names it.
    virtual void line(const JournalLine& line) = 0;
    virtual void commitment(const CommitmentRow& row) = 0;
};

// A year of postings of the demo municipality, deterministic for a seed and a size: the
// opening balances and the budget on the first day, then revenue, transfers to education,
// FUNDEB, commitments with their liquidation and payment, investments and carried
// commitments on working days, and the closing entries on the last day of the year.
// `lines` is the size aimed at; a small size is raised to what every table needs.
class JournalGenerator {
  public:
    JournalGenerator(int year, qint64 lines, quint64 seed);
    ~JournalGenerator();
    JournalGenerator(const JournalGenerator&) = delete;
    JournalGenerator& operator=(const JournalGenerator&) = delete;

    // The number of lines the plan comes to, about; for progress reports.
    qint64 plannedLines() const;

    void run(JournalSink& sink);

  private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

struct AllocationDef;
// The allocation's initial appropriation in cents: what the budget gives it on the first day.
qint64 initialAppropriation(const AllocationDef& allocation);

// The bank account's number and check digit as the court's files write them.
struct FileAccount {
    QString number;
    QString digit;
};
FileAccount fileFormOf(const char* conta, const char* contaXml, const char* dvXml);

} // namespace tesmira::demo
