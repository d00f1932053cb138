#include "reports/TdmTable.h"

#include "data/Tdm.h"
#include "reports/PrintFlow.h"
#include "reports/ReportFrame.h"
#include "reports/Signatures.h"
#include "reports/WaitScreen.h"
#include "tables/PartCache.h"
#include "tables/PrintPlan.h"

#include <stdexcept>

namespace tesmira {

TdmTable::TdmTable() : db_(dm) {
    if (db_) KORA_EMPRESA = report::clientEntity(*db_);
}

TdmTable::~TdmTable() = default;

void TdmTable::step(const QString& text) {
    if (wait_) wait_->step(text);
}

bool TdmTable::imprime(const QString& dataIniText, const QString& dataFimText, const QDate& dataIniDate,
                       const QDate& dataFimDate) {
    if (!compute(dataIniText, dataFimText, dataIniDate, dataFimDate)) return false;
    if (shower_) shower_(*this);
    return true;
}

bool TdmTable::recompute() {
    if (!last_) {
        refuse(QStringLiteral("O quadro %1 ainda não foi calculado.").arg(table()));
        return false;
    }
    // A copy: compute() replaces the remembered print.
    const LastPrint p = *last_;
    grUnidIndex = p.unit;
    return compute(p.iniText, p.fimText, p.ini, p.fim);
}

bool TdmTable::compute(const QString& dataIniText, const QString& dataFimText, const QDate& dataIniDate,
                       const QDate& dataFimDate) {
    LimparMsgs();
    const QString waitText = QStringLiteral("Calculando o Quadro %1...").arg(table());
    WaitGuard wait(wait_);
    if (waitBeforeCheck()) wait.show(waitText);
    if (!checkLastJournalDate(dataFimDate, *this)) return false;
    // A caller that holds a snapshot made the print's writes before it opened it (a package).
    if (!db_ || !db_->inSnapshot()) afterCheck();

    period_.DataIni = dataIniDate;
    period_.DataFim = dataFimDate;
    period_.Divisor = grUnidIndex != 0 ? 1000 : 1;
    if (!db_) throw std::logic_error("a table is computed on an open ledger");
    // A signature file left in the data directory goes into the ledger now: the snapshot writes
    // nothing.
    prepareSignatures(*db_);

    wait.show(waitText);
    {
        // Every statement of the print reads the same ledger, and none is sent twice: the
        // last-posting check (again, on that ledger), the rows, the header and the signatures.
        const Tdm::Snapshot snapshot(*db_);
        if (!checkLastJournalDate(*db_, dataFimDate, *this)) return false;
        for (auto& [name, rows] : rowSets())
            rows->clear();
        // The inner tables' rows are computed once for the print, in its snapshot.
        PartCache parts;
        const TableContext context{period_, LedgerSession(*db_), TableSettings{db_->forecastSetting}, nullptr,
                                   &parts};
        // The steps of every line the table reads, its inner tables' included, answered before
        // the engines ask (nothing is sent when a package already planned them).
        planTables(context, {id()});
        generate(context);
        PrintedLedger printed;
        printed.client = db_->cliente();
        const QueryResult logo = db_->select(QStringLiteral("SELECT LOGO FROM LOGO"));
        if (!logo.isEmpty()) printed.logo = logo.value(0, QStringLiteral("LOGO")).toByteArray();
        printed.signatures.prepare(*db_);
        KORA_EMPRESA = printed.client.EMPRESA;
        printed_ = std::move(printed);
    }
    wait.hide();

    periodo = periodText(dataIniText, dataFimText);
    last_ = LastPrint{dataIniText, dataFimText, dataIniDate, dataFimDate, grUnidIndex};
    return true;
}

} // namespace tesmira
