#pragma once

#include "data/Settings.h"
#include "data/Tdm.h"
#include "demo/DemoLedger.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Demo ledgers made in the test's own process, and the odd journal lines that make random ones.
namespace tesmira::testing {

// A demo installation of its own in a temporary folder, with the main data module open on it.
class DemoLedger {
  public:
    DemoLedger(qint64 lines, quint64 seed) {
        demo::DemoOptions options;
        options.lines = lines;
        options.seed = seed;
        demo::createDemoInstallation(dir_.path(), options);
        setProgramDirectory(dir_.path());
        module_ = std::make_unique<Tdm>();
    }
    ~DemoLedger() {
        module_.reset();
        setProgramDirectory(QString());
    }
    Tdm& dm() { return *module_; }

  private:
    QTemporaryDir dir_;
    std::unique_ptr<Tdm> module_;
};

// Journal lines the demo generator never writes: classification columns null or odd, null
// amounts, codes of every table's patterns and near misses, opening and closing IE values.
inline void addOddLines(Tdm& module, quint64 seed, int count) {
    QRandomGenerator rng(quint32(seed * 7919 + 13));
    const auto pick = [&rng](const QStringList& l) { return l.at(int(rng.bounded(quint32(l.size())))); };
    const QStringList accounts{"521110100", "521120101", "521210301", "521299999", "621200000", "621310100",
                               "621320000", "621390000", "522110100", "522120100", "522130100", "622130100",
                               "622130300", "622130400", "853210000", "853240000", "111110100", "111110200",
                               "111110601", "111115002", "111115001", "111115099", "821110100", "821120000",
                               "821110200", "999999999", ""};
    const QStringList codes{
        "11130311",   "1113031101", "11130313",   "1113031301", "11180231",   "11130342",   "17180111",
        "17180611",   "17280111",   "1728011101", "17280121",   "17580111",   "1718091101", "13210011",
        "1321001101", "13210099",   "17180511",   "24280511",   "2418051101", "99999999",   ""};
    const QStringList sources{"01", "02", "05", "91", "95", "07", ""};
    const QStringList groups{"200", "210", "220", "251", "260", "263", "270", "290", "300", "", "000"};
    const QStringList appCodes{"000", "001", "003", "010", ""};
    const QStringList functions{"12", "04", ""};
    const QStringList subfunctions{"361", "365", "368", "369", "122", "128", "306", "999", ""};
    const QStringList categories{"3.1.90.11.01", "3.3.90.47.12", "3.3.71.00.00", "4.4.90.52.00", ""};

    QSqlDatabase db = module.Conexao();
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QStringLiteral(
        "INSERT INTO CONDIA_TCE (LANCAMENTO, DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG, FONGRUPO, VINGRUPO, "
        "VINCODIGO, CDFUNCAO, CDSUBFUNCAO, CDCATEC, CONTA, FICHA_DES, PKEMP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, "
        "?, ?, ?, ?, ?, ?, ?, ?)")));
    const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const auto amount = [&rng]() {
        const quint32 kind = rng.bounded(10u);
        if (kind == 0) return QVariant(); // a null amount: SUM skips it, a difference of sums may turn null
        if (kind == 1) return QVariant(QStringLiteral("0.00"));
        return QVariant(
            QString::number(double(rng.bounded(2000000u)) / 100.0 - (kind == 2 ? 5000.0 : 0.0), 'f', 2));
    };
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2020, 1, 1).addDays(int(rng.bounded(366u)));
        q.addBindValue(900000 + i);
        q.addBindValue(date);
        q.addBindValue(text(pick(accounts)));
        q.addBindValue(amount());
        q.addBindValue(amount());
        q.addBindValue(text(pick(codes)));
        q.addBindValue(int(rng.bounded(36u)));
        q.addBindValue(rng.bounded(4u) == 0 ? QVariant() : QVariant(int(rng.bounded(1u, 3u))));
        q.addBindValue(text(pick(sources)));
        q.addBindValue(text(pick(groups)));
        q.addBindValue(text(pick(appCodes)));
        q.addBindValue(text(pick(functions)));
        q.addBindValue(text(pick(subfunctions)));
        q.addBindValue(text(pick(categories)));
        q.addBindValue(rng.bounded(3u) == 0 ? QVariant()
                                            : QVariant(QStringLiteral("%1").arg(rng.bounded(1u, 40u))));
        // Allocations and commitments of the demo ledger, some that do not exist, and none: the
        // expense lines read function, subfunction and category through them.
        q.addBindValue(rng.bounded(4u) == 0 ? QVariant() : QVariant(int(rng.bounded(1u, 80u))));
        q.addBindValue(rng.bounded(4u) == 0 ? QVariant() : QVariant(int(rng.bounded(1u, 600u))));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(db.commit());
}

} // namespace tesmira::testing
