/*
 * Generates one year of a demo ledger journal that depends only on the year, the requested size
 * and the seed. Construction turns the catalogue's definitions into accounts, revenues and
 * allocations. It then plans streams of events spread over working days and sizes them so the
 * emitted lines come near the requested count. run walks the year day by day: it opens the year on
 * day 0, delivers entries that were deferred to that day, fires the streams that are due, makes
 * the ten-day transfer, and closes the year on the last day. Each event builds balanced Entry
 * objects and hands their lines to the JournalSink in numbered order.
 */
#include "demo/JournalGenerator.h"

#include "demo/DemoCatalog.h"
#include "demo/DemoRandom.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace tesmira::demo {

namespace {

// Below this size the yearly rhythms (FPM three times a month, weekly ICMS, monthly
// payroll) are thinned out; at or above it they run in full and only the everyday
// receipts and purchases grow with the size.
constexpr qint64 kFullRhythm = 20000;
// This is a fraction. Where it is applied to cents, the product is divided by 100 before toCents
// multiplies by 100 again, so 1000000 cents retain 200000 cents.
constexpr double kFundebShare = 0.20;

// Accounts of the court's chart that the generator posts to.
namespace acc {
const char* const Caixa = "111110100";
const char* const ForecastInitial = "521110000";
const char* const ForecastDeduction = "521120101";
const char* const ForecastAdditional = "521210100";
const char* const ForecastDeductionAdditional = "521210301";
const char* const RevenueToRealise = "621100000";
const char* const RevenueRealised = "621200000";
const char* const RevenueFundeb = "621310100";
const char* const RevenueRestitution = "621320000";
const char* const RevenueOtherDeduction = "621390000";
const char* const AppropriationInitial = "522110100";
const char* const AppropriationSupplement = "522120100";
const char* const AppropriationReopened = "522130100";
const char* const AppropriationCancelled = "522190100";
const char* const CreditAvailable = "622110000";
const char* const Committed = "622130100";
const char* const Liquidated = "622130300";
const char* const Paid = "622130400";
const char* const CarriedToLiquidate = "853210000";
const char* const CarriedLiquidated = "853230000";
const char* const CarriedPaid = "853240000";
const char* const CarriedControl = "531100000";
const char* const ResourcesOfYear = "821110100";
const char* const ResourcesOfEarlierYears = "821110200";
const char* const ResourcesUsed = "821140000";
const char* const ResourcesControl = "721110000";
const char* const FundefBalance = "892110000";
const char* const FundefControl = "792110000";
const char* const Suppliers = "213110000";
const char* const CarriedPayable = "632100000";
const char* const Advances = "113110000";
const char* const PriorSurplus = "237110200";
const char* const BankFees = "339810000";
const char* const IncomeTax = "411100000";
const char* const IncomeTransfer = "452110000";
const char* const IncomeFinancial = "444100000";
const char* const Restitutions = "361100000";
} // namespace acc

// Posting kinds (IE): opening entries up to 3, the year's movement from 4 to 32, closing 34.
namespace ie {
constexpr int Opening = 1;
constexpr int Budget = 2;
constexpr int OpeningAdjustment = 3;
constexpr int Revenue = 10;
constexpr int Restitution = 11;
constexpr int Transfer = 15;
constexpr int Investment = 16;
constexpr int Commitment = 20;
constexpr int Liquidation = 21;
constexpr int Payment = 22;
constexpr int Cancellation = 23;
constexpr int CarriedLiquidation = 25;
constexpr int CarriedPayment = 26;
constexpr int BudgetChange = 28;
constexpr int Closing = 34;
} // namespace ie

// A null pointer gives an empty string, so catalogue fields that are absent read as empty.
QString text(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// classify copies these three into a line's fongrupo, vingrupo and vincodigo.
struct Classification {
    QString source;
    QString group;
    QString code;
};

// A bank account as the journal lines carry it.
struct Account {
    // conta is the key that account() matches; balco is the ledger code the account's lines are
    // posted to.
    QString conta;
    QString balco;
    Classification cls;
    int ug = 1;
    // These are filled only for imported accounts, from fileFormOf.
    QString fileNumber;
    QString fileDigit;
    bool imported = false;
    // Balance brought forward in cents; openYear skips it when it is zero or negative.
    qint64 opening = 0;
};

struct Revenue {
    // Points into the catalogue, while bank points into accounts_, so accounts_ must not grow once
    // buildCatalog is done.
    const RevenueDef* def;
    QString code;
    Classification cls;
    QString history;
    const Account* bank;
    // count is the number of events in the year, which share divides the yearly amount by.
    // realised holds the gross cents received, which closeYear posts.
    int count = 0;
    qint64 realised = 0;
    bool base = false; // part of the taxes and transfers that fund the education quarter
};

struct Allocation {
    const AllocationDef* def;
    Classification cls;
    QString funcao, subfuncao, element, name;
    QStringList subelements;
    const Account* bank;
    int count = 0;
    // Only payments actually posted within the year are added here, and closeYear closes this sum.
    qint64 paid = 0;
};

struct Entry {
    int ie = 0;
    int ug = 1;
    QString history;
    std::vector<JournalLine> lines;

    // Every line takes the entry's ie, ug and history, and callers may then override its ug. The
    // returned reference lasts only until the next add, because push_back can move the vector.
    JournalLine& add(const QString& balco, qint64 debit, qint64 credit) {
        JournalLine l;
        l.balco = balco;
        l.debit = debit;
        l.credit = credit;
        l.ie = ie;
        l.ug = ug;
        l.historico = history;
        lines.push_back(std::move(l));
        return lines.back();
    }
    JournalLine& add(const char* balco, qint64 debit, qint64 credit) {
        return add(QString::fromLatin1(balco), debit, credit);
    }
};

void classify(JournalLine& l, const Classification& c) {
    l.fongrupo = c.source;
    l.vingrupo = c.group;
    l.vincodigo = c.code;
}

// Where a commitment's lines carry its classification themselves.
struct ExpenseTags {
    // Zero and empty values are copied onto the lines as they are.
    int ficha = 0;
    int pkemp = 0;
    QString funcao, subfuncao, catec; // empty: left to the allocation and the commitment
};

void tag(JournalLine& l, const ExpenseTags& t) {
    l.ficha = t.ficha;
    l.pkemp = t.pkemp;
    l.cdfuncao = t.funcao;
    l.cdsubfuncao = t.subfuncao;
    l.cdcatec = t.catec;
}

// Part of an amount that goes to one application of the receiving account.
struct Split {
    Classification cls;
    // A fraction of the amount. Every list in this file sums to 1, and divide gives the rounding
    // remainder to the last part anyway.
    double weight;
};

struct Stream {
    std::vector<int> window; // working days the events fall on
    int count = 0;
    // index counts the events already fired and is passed to fire; when nextDay is INT_MAX the
    // stream has nothing left to fire.
    int index = 0;
    int nextDay = INT_MAX;
    std::function<void(int)> fire;
};

bool isHoliday(const QDate& d) {
    // Only these month and day pairs count as holidays, and they are the same in every year.
    static const int fixed[][2] = {{1, 1}, {4, 21}, {5, 1}, {9, 7}, {10, 12}, {11, 2}, {11, 15}, {12, 25}};
    for (const auto& h : fixed)
        if (d.month() == h[0] && d.day() == h[1]) return true;
    return false;
}

} // namespace

qint64 initialAppropriation(const AllocationDef& allocation) {
    // A little above the year's spending, by an amount that varies from one allocation to the next.
    return toCents(allocation.yearly * (1.0 + (allocation.ficha % 9) / 100.0));
}

FileAccount fileFormOf(const char* conta, const char* contaXml, const char* dvXml) {
    const QString code = text(conta).trimmed();
    // A blank conta gives both parts empty.
    if (code.isEmpty()) return {};
    // The file's own number is used as it stands, and its digit is kept only when it is not blank.
    if (!text(contaXml).trimmed().isEmpty())
        return {text(contaXml), text(dvXml).trimmed().isEmpty() ? QString() : text(dvXml)};
    QString digits;
    // Otherwise the number is made of the digits before the last character, and that last
    // character is the digit: "12345-x" gives "12345" and "X", while a trailing space gives no
    // digit.
    for (const QChar c : code.left(code.size() - 1))
        if (c.isDigit()) digits += c;
    const QChar last = code.back();
    return {digits, last == QLatin1Char(' ') ? QString() : QString(last.toUpper())};
}

class JournalGenerator::Impl {
  public:
    // A negative line count becomes 0. buildCatalog must run before buildStreams, because the
    // streams capture references into the revenue and allocation vectors that it fills.
    Impl(int year, qint64 lines, quint64 seed) : year_(year), lines_(std::max<qint64>(lines, 0)), rng_(seed) {
        first_ = QDate(year, 1, 1);
        last_ = QDate(year, 12, 31);
        days_ = int(first_.daysTo(last_)) + 1;
        for (int d = 0; d < days_; ++d) {
            const QDate date = first_.addDays(d);
            // Offsets from 1 January, in ascending order, which the lower_bound searches below
            // rely on.
            if (date.dayOfWeek() <= 5 && !isHoliday(date)) workingDays_.push_back(d);
        }
        // The fraction of the full rhythm: 5000 lines give 0.25, and 20000 or more give 1.
        rhythm_ = std::min(1.0, double(lines_) / double(kFullRhythm));
        buildCatalog();
        buildStreams();
    }

    qint64 planned() const { return planned_; }

    void run(JournalSink& sink) {
        sink_ = &sink;
        for (today_ = 0; today_ < days_; ++today_) {
            // Opening entries come before anything else on day 0, so their numbers are the lowest.
            if (today_ == 0) openYear();
            flushPending();
            // Streams fire in the order they were added. Their random draws interleave in this
            // fixed order, which keeps a seed's journal reproducible.
            for (Stream& s : streams_) {
                // advance can place the next event on the same day, so one stream may fire several
                // times in a day.
                while (s.nextDay == today_) {
                    s.fire(s.index);
                    ++s.index;
                    advance(s);
                }
            }
            // This runs after the streams, so the day's own base receipts count toward the
            // transfer.
            if (decendial_.contains(today_)) tenDayTransfer();
            // Anything still pending after the last day is never written.
            if (today_ == days_ - 1) closeYear();
        }
        sink_ = nullptr;
    }

  private:
    // ---------------------------------------------------------------- catalogue

    void buildCatalog() {
        for (const BankAccountDef& b : bankAccounts()) {
            Account a;
            a.conta = text(b.conta);
            a.balco = text(b.balco);
            a.cls = {text(b.source), text(b.group), text(b.code)};
            a.ug = b.ug;
            a.imported = b.imported;
            if (a.imported) {
                const FileAccount f = fileFormOf(b.conta, b.contaXml, b.dvXml);
                a.fileNumber = f.number;
                a.fileDigit = f.digit;
            }
            a.opening = toCents(b.opening);
            accounts_.push_back(a);
        }
        // cash_ and unknown_ are kept out of accounts_, so account() never returns them.
        cash_.balco = QString::fromLatin1(acc::Caixa);
        cash_.cls = {QStringLiteral("01"), QStringLiteral("200"), QStringLiteral("000")};
        cash_.opening = toCents(2480.00);
        // An account the court's files name but the register does not know.
        unknown_.balco = QStringLiteral("111110200");
        unknown_.cls = {QStringLiteral("04"), QStringLiteral("210"), QStringLiteral("000")};
        unknown_.ug = 3;
        unknown_.imported = true;
        unknown_.fileNumber = QStringLiteral("99871");
        unknown_.fileDigit = QStringLiteral("0");

        for (const RevenueDef& r : revenues()) {
            Revenue v;
            v.def = &r;
            v.code = text(r.code);
            v.cls = {text(r.source), text(r.group), text(r.code2)};
            v.history = text(r.history);
            v.bank = &account(r.bank);
            // Only source 01, group 110 revenues whose code starts with 111 or 17 feed
            // tenDayBase_.
            v.base = v.cls.source == QLatin1String("01") && v.cls.group == QLatin1String("110") &&
                     (v.code.startsWith(QLatin1String("111")) || v.code.startsWith(QLatin1String("17")));
            revenues_.push_back(v);
        }
        for (const AllocationDef& a : allocations()) {
            Allocation x;
            x.def = &a;
            x.cls = {text(a.source), text(a.group), text(a.code)};
            x.funcao = text(a.funcao);
            x.subfuncao = text(a.subfuncao);
            x.element = text(a.element);
            x.name = text(a.name);
            x.subelements = text(a.subelements).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            x.bank = &account(a.bank);
            allocations_.push_back(x);
        }
    }

    const Account& account(const char* conta) const {
        const QString c = text(conta);
        for (const Account& a : accounts_)
            if (a.conta == c) return a;
        // An unknown conta falls back to the first account instead of failing.
        return accounts_.front();
    }

    // ---------------------------------------------------------------- schedule

    std::vector<int> window(int fromMonth, int toMonth) const {
        std::vector<int> w;
        for (int d : workingDays_) {
            const int m = first_.addDays(d).month();
            // Both months are inclusive: window(6, 9) holds the working days from June through
            // September.
            if (m >= fromMonth && m <= toMonth) w.push_back(d);
        }
        return w;
    }

    int rhythm(int natural) const {
        const int least = std::min(natural, 3);
        // natural is scaled by rhythm_ but kept at no less than min(natural, 3). With rhythm_ 0.1,
        // 12 becomes 3, 36 becomes 4, and 2 stays 2.
        return std::max(least, int(std::lround(natural * rhythm_)));
    }

    void addStream(std::vector<int> w, int count, std::function<void(int)> fire) {
        Stream s;
        s.window = std::move(w);
        // An empty window gets a zero count, so advance parks the stream at INT_MAX and it never
        // fires.
        s.count = s.window.empty() ? 0 : count;
        s.fire = std::move(fire);
        streams_.push_back(std::move(s));
    }

    void advance(Stream& s) {
        if (s.index >= s.count) {
            s.nextDay = INT_MAX;
            return;
        }
        // Event index falls in the index-th of count equal slices of the window, at a random point
        // inside it. With 20 days, 4 events and index 1 with a draw of 0.5, the position is 1.5 *
        // 20 / 4 = 7.5, which is day window[7]. The days never go back, so none is passed over.
        const double position = (s.index + rng_.unit()) * double(s.window.size()) / double(s.count);
        const size_t i = std::min(size_t(position), s.window.size() - 1);
        s.nextDay = s.window[i];
    }

    void buildStreams() {
        // Lines an event comes to on average: a purchase is sometimes cancelled in part, left
        // unliquidated or unpaid, or paid only next year.
        constexpr int receiptLines = 6, retentionLines = 8, expenseLines = 10, purchaseLines = 9,
                      moveLines = 2;
        // Average lines of the streams with natural rhythms, which is subtracted from the size
        // before the everyday events are sized.
        qint64 periodic = 0;
        const auto periodicStream = [&](int from, int to, int natural, int lines,
                                        std::function<void(int)> fire) {
            const int count = rhythm(natural);
            periodic += qint64(count) * lines;
            addStream(window(from, to), count, std::move(fire));
        };

        // Transfers, FUNDEB, yields: natural rhythms.
        for (Revenue& r : revenues_) {
            // Taxes are sized later, from whatever size is left.
            if (r.def->kind == RevenueKind::Tax) continue;
            const int lines = r.def->fundebRetention ? retentionLines : receiptLines;
            // This is the same count that periodicStream computes, so share divides the yearly
            // amount by the real number of events.
            r.count = rhythm(r.def->naturalEvents);
            periodicStream(r.def->fromMonth, r.def->toMonth, r.def->naturalEvents, lines,
                           [this, &r](int) { receipt(r, share(r.def->yearly, r.count, 0.85, 1.15)); });
        }
        // Payroll: once a month.
        for (Allocation& a : allocations_) {
            if (a.def->kind != AllocationKind::Payroll) continue;
            a.count = rhythm(12);
            periodicStream(1, 12, 12, expenseLines, [this, &a](int i) {
                commitment(a, i, share(a.def->yearly, a.count, 0.97, 1.03), true);
            });
        }
        // Money moved between accounts.
        const auto move = [&](const char* from, const char* to, int natural, double low, double high,
                              const char* history, std::vector<Split> splits = {}) {
            const Account* a = &account(from);
            const Account* b = &account(to);
            const QString h = text(history);
            const bool resources = !splits.empty();
            // With n splits there are n receiving bank lines, the paying bank line, one control
            // debit and n control credits, which is 2 + 2n lines.
            const int lines = resources ? 2 + 2 * int(splits.size()) : moveLines;
            periodicStream(1, 12, natural, lines, [this, a, b, low, high, h, splits](int) {
                transfer(*a, *b, toCents(rng_.between(low, high)), h, splits);
            });
        };
        move("45012-3", "45019-0", 12, 236000, 247000, "Repasse do duodécimo à Câmara Municipal");
        // The foundation pays its day-care staff and the education fund's services.
        move("45012-3", "6.210-3", 12, 136000, 146000, "Repasse à Fundação Municipal de Educação",
             {{{QStringLiteral("04"), QStringLiteral("210"), QStringLiteral("000")}, 0.88},
              {{QStringLiteral("03"), QStringLiteral("220"), QStringLiteral("000")}, 0.12}});
        move("8.120-7", "8.130-4", 12, 250000, 550000, "Aplicação financeira - FUNDEB");
        move("8.130-4", "8.120-7", 12, 300000, 600000, "Resgate de aplicação financeira - FUNDEB");
        move("45013-1", "45017-4", 4, 100000, 250000, "Aplicação financeira - ensino fundamental");
        move("45017-4", "45013-1", 4, 80000, 200000, "Resgate de aplicação financeira - ensino fundamental");
        move("45013-1", "45018-2", 2, 30000, 60000, "Aplicação financeira - educação infantil");
        move("45018-2", "45013-1", 2, 20000, 50000, "Resgate de aplicação financeira - educação infantil");
        move("20.451-9", "20.455-1", 4, 60000, 150000, "Aplicação financeira - salário-educação");
        move("20.455-1", "20.451-9", 4, 50000, 140000, "Resgate de aplicação financeira - salário-educação");
        // What is redeemed of the FUNDEF savings is set aside for the groups that spend it.
        move("45016-6", "45015-8", 6, 40000, 60000, "Resgate da poupança - saldo do FUNDEF",
             {{{QStringLiteral("02"), QStringLiteral("251"), QStringLiteral("000")}, 0.375},
              {{QStringLiteral("02"), QStringLiteral("252"), QStringLiteral("000")}, 0.24},
              {{QStringLiteral("02"), QStringLiteral("253"), QStringLiteral("000")}, 0.385}});
        // Four lines: supply and spending, two lines each.
        periodicStream(1, 12, 12, 4, [this](int) { pettyCash(); });
        // Three bank fees in December, thinned to fewer in a small journal.
        periodicStream(12, 12, 3, 2, [this](int) { bankFee(); });
        for (const CarriedCommitmentDef& c : carriedCommitments()) {
            // Commitments still in the committed stage are only inscribed and are never settled
            // this year.
            if (c.stage == CarriedStage::Committed) continue;
            // One settlement inside the month the definition names.
            periodicStream(c.month, c.month, 1, 10, [this, &c](int) { settleCarried(c); });
        }

        // Ten-day transfers to the education account: on the 10th, the 20th and the month's
        // last working day, or only the last in a small journal.
        for (int m = 1; m <= 12; ++m) {
            const std::vector<int> w = window(m, m);
            if (w.empty()) continue;
            // Journals of 10000 lines or more also transfer on the first working day at or after
            // the 10th and the 20th.
            if (lines_ >= kFullRhythm / 2) {
                for (int day : {10, 20}) {
                    const auto it = std::find_if(w.begin(), w.end(),
                                                 [&](int d) { return first_.addDays(d).day() >= day; });
                    if (it != w.end()) decendial_.insert(*it);
                }
            }
            // The set merges a day that is chosen twice, such as a 20th that is also the last
            // working day.
            decendial_.insert(w.back());
        }
        // The average is 11 lines per ten-day transfer, whether it goes direct or passes through
        // transit.
        periodic += qint64(decendial_.size()) * 11;

        // The opening and closing entries and the budget.
        const qint64 fixed = 2 * (qint64(accounts_.size()) + qint64(revenues_.size()) * 3 +
                                  qint64(allocations_.size()) * 3 + 20);

        // Everyday receipts and purchases take what is left of the size.
        const qint64 rest = std::max<qint64>(0, lines_ - fixed - periodic);
        double taxWeight = 0, purchaseWeight = 0;
        for (const Revenue& r : revenues_)
            if (r.def->kind == RevenueKind::Tax) taxWeight += std::sqrt(r.def->yearly);
        for (const Allocation& a : allocations_)
            if (a.def->kind == AllocationKind::Purchase) purchaseWeight += std::sqrt(a.def->yearly);
        qint64 variable = 0;
        for (Revenue& r : revenues_) {
            if (r.def->kind != RevenueKind::Tax) continue;
            // Taxes share 40 percent of rest by the square root of their yearly amount. A tax
            // holding a quarter of the total weight, with rest 80000, gets 8000 lines, which at 6
            // lines each is 1333 receipts.
            const double lines = 0.40 * double(rest) * std::sqrt(r.def->yearly) / taxWeight;
            // At least two events, however small the journal.
            r.count = std::max(2, int(std::lround(lines / receiptLines)));
            variable += qint64(r.count) * receiptLines;
            addStream(window(r.def->fromMonth, r.def->toMonth), r.count,
                      [this, &r](int) { receipt(r, share(r.def->yearly, r.count, 0.40, 1.60)); });
        }
        for (Allocation& a : allocations_) {
            if (a.def->kind != AllocationKind::Purchase) continue;
            // Purchases take 59 percent of rest and restitutions about 1 percent.
            const double lines = 0.59 * double(rest) * std::sqrt(a.def->yearly) / purchaseWeight;
            a.count = std::max(2, int(std::lround(lines / purchaseLines)));
            variable += qint64(a.count) * purchaseLines;
            addStream(window(1, 12), a.count, [this, &a](int i) {
                commitment(a, i, share(a.def->yearly, a.count, 0.40, 1.60), false);
            });
        }
        // Restitutions of revenue received by mistake.
        const int restitutions = std::max(1, int(std::lround(0.01 * double(rest) / 4 / 3)));
        for (const char* code : {"11180111", "11180231", "1728011101"}) {
            // A code missing from the catalogue falls back to the first revenue.
            Revenue* r = revenueByCode(code);
            variable += qint64(restitutions) * 4;
            addStream(window(2, 11), restitutions,
                      [this, r, restitutions](int) { restitution(*r, restitutions); });
        }
        // This is an estimate from average lines per event, not a count of what run will emit.
        planned_ = fixed + periodic + variable;

        // This sets each stream's first day, and it must come after every addStream.
        for (Stream& s : streams_)
            advance(s);
    }

    Revenue* revenueByCode(const char* code) {
        for (Revenue& r : revenues_)
            if (r.code == QLatin1String(code)) return &r;
        return &revenues_.front();
    }

    // One event's part of a yearly amount, with some spread.
    qint64 share(double yearly, int count, double low, double high) {
        // Example: 120000 reais over 12 events with a draw of 1.1 gives 11000 reais, which is
        // 1100000 cents. The result is never below 1 cent.
        const double part = yearly / std::max(count, 1) * rng_.between(low, high);
        return std::max<qint64>(1, toCents(part));
    }

    // ---------------------------------------------------------------- emission

    // Posts the entry on day `day` (today or later); false when that falls after the year.
    bool post(int day, Entry&& e) {
        // Past the last day, the entry is dropped and the false return lets the caller end its
        // chain of later steps.
        if (day >= days_) return false;
        if (day <= today_)
            write(today_, e);
        else
            pending_.emplace(day, std::move(e));
        return true;
    }

    void write(int day, Entry& e) {
        const QDate date = first_.addDays(day);
        // Entries are numbered in the order they are written, so numbers rise with the date.
        ++lancamento_;
        for (JournalLine& l : e.lines) {
            l.lancamento = lancamento_;
            l.date = date;
            // Lines imported from the court's files wait for the suite's account code: all of
            // the merged entity's, and the foundation's from December on.
            if (!l.contaXml.isEmpty() && (l.ug == 5 || (l.ug == 3 && date.month() == 12))) l.conta.clear();
            sink_->line(l);
        }
    }

    void flushPending() {
        // Entries posted today while the day's events fire were written straight away by post, so
        // only entries deferred from earlier days are here.
        auto [begin, end] = pending_.equal_range(today_);
        for (auto it = begin; it != end; ++it)
            write(today_, it->second);
        pending_.erase(begin, end);
    }

    // The first working day at or after `day`, or past the year.
    int workingDayFrom(int day) const {
        // A day after the last working day maps to days_, which post then drops.
        const auto it = std::lower_bound(workingDays_.begin(), workingDays_.end(), day);
        return it == workingDays_.end() ? days_ : *it;
    }

    int workingDaysAfter(int day, int count) const {
        auto it = std::lower_bound(workingDays_.begin(), workingDays_.end(), day);
        if (it == workingDays_.end()) return days_;
        // The count-th working day after the first working day at or after day. A count of 0 gives
        // that day itself, and running past the year gives days_.
        const auto index = std::distance(workingDays_.begin(), it) + count;
        return index < qsizetype(workingDays_.size()) ? workingDays_[size_t(index)] : days_;
    }

    JournalLine& bankLine(Entry& e, const Account& a, qint64 debit, qint64 credit,
                          const Classification& cls) {
        // Bank lines take the account's ug and conta instead of the entry's, plus the file number
        // when the account is imported.
        JournalLine& l = e.add(a.balco, debit, credit);
        l.ug = a.ug;
        l.conta = a.conta;
        if (a.imported) {
            l.contaXml = a.fileNumber;
            l.dvContaXml = a.fileDigit;
        }
        classify(l, cls);
        return l;
    }

    void pair(Entry& e, const char* debitAccount, const char* creditAccount, qint64 amount,
              const Classification& cls, const QString& codre = {}, const ExpenseTags* tags = nullptr) {
        // A debit line and then a credit line for the same amount, both with the same
        // classification, codre and tags, so the entry stays balanced.
        for (int side = 0; side < 2; ++side) {
            JournalLine& l = e.add(side == 0 ? debitAccount : creditAccount, side == 0 ? amount : 0,
                                   side == 0 ? 0 : amount);
            classify(l, cls);
            l.codre = codre;
            if (tags) tag(l, *tags);
        }
    }

    static Classification earlierYears(const Classification& c) {
        // Marks a classification as earlier years' money by swapping the source's first digit for
        // 9: source 01 becomes 91.
        return {QLatin1Char('9') + c.source.right(1), c.group, c.code};
    }

    // ---------------------------------------------------------------- the year's events

    void openYear() {
        // Balances brought forward and the resources they belong to.
        std::map<QString, std::pair<Classification, qint64>> resources;
        const auto open = [&](const Account& a) {
            if (a.opening <= 0) return;
            Entry e{ie::Opening, a.ug, QStringLiteral("Saldo de abertura do exercício"), {}};
            bankLine(e, a, a.opening, 0, a.cls);
            classify(e.add(acc::PriorSurplus, 0, a.opening), a.cls);
            post(today_, std::move(e));
            const Classification prior = earlierYears(a.cls);
            // The key joins the three codes, and the ordered map posts the resource entries in key
            // order, so runs are reproducible.
            auto& slot = resources[prior.source + prior.group + prior.code];
            slot.first = prior;
            slot.second += a.opening;
        };
        open(cash_);
        for (const Account& a : accounts_)
            open(a);
        for (const auto& [key, r] : resources) {
            Entry e{
                ie::Opening, 1, QStringLiteral("Disponibilidade de recursos de exercícios anteriores"), {}};
            pair(e, acc::ResourcesControl, acc::ResourcesOfEarlierYears, r.second, r.first);
            post(today_, std::move(e));
        }
        // What is left of FUNDEF, by application group, on education.
        for (const FundefBalanceDef& f : fundefBalances()) {
            Entry e{ie::Opening, 1, QStringLiteral("Saldo remanescente do FUNDEF"), {}};
            ExpenseTags t;
            t.funcao = QStringLiteral("12");
            pair(e, acc::FundefBalance, acc::FundefControl, toCents(f.value),
                 {QStringLiteral("92"), text(f.group), QStringLiteral("000")}, {}, &t);
            post(today_, std::move(e));
        }
        {
            // A late adjustment of the balance, after the month the balance is read for.
            Entry e{ie::OpeningAdjustment, 1, QStringLiteral("Ajuste do saldo remanescente do FUNDEF"), {}};
            ExpenseTags t;
            t.funcao = QStringLiteral("12");
            pair(e, acc::FundefBalance, acc::FundefControl, toCents(5000.00),
                 {QStringLiteral("92"), QStringLiteral("253"), QStringLiteral("000")}, {}, &t);
            // Dated on the first working day at or after 30 June, even though it is an
            // opening-kind entry.
            post(workingDayFrom(first_.daysTo(QDate(year_, 6, 30))), std::move(e));
        }

        // The revenue budget and its later additions.
        for (Revenue& r : revenues_) {
            if (!r.def->forecast) continue;
            // The initial forecast is 93 to 105 percent of the yearly amount.
            const qint64 initial = toCents(r.def->yearly * rng_.between(0.93, 1.05));
            Entry e{ie::Budget, r.def->ug, QStringLiteral("Previsão inicial da receita"), {}};
            pair(e, acc::ForecastInitial, acc::RevenueToRealise, initial, r.cls, r.code);
            // The FUNDEB deduction is 20 percent of the forecast, by the same cents-to-reais
            // division as in receipt.
            if (r.def->fundebRetention)
                pair(e, acc::RevenueToRealise, acc::ForecastDeduction,
                     toCents(initial * kFundebShare / 100.0), r.cls, r.code);
            post(today_, std::move(e));
            if (rng_.chance(0.35)) {
                const qint64 more = toCents(r.def->yearly * rng_.between(0.03, 0.09));
                Entry a{ie::BudgetChange, r.def->ug, QStringLiteral("Previsão adicional da receita"), {}};
                pair(a, acc::ForecastAdditional, acc::RevenueToRealise, more, r.cls, r.code);
                if (r.def->fundebRetention)
                    pair(a, acc::RevenueToRealise, acc::ForecastDeductionAdditional,
                         toCents(more * kFundebShare / 100.0), r.cls, r.code);
                // Days run only from 1 to 28, so every month gives a valid date, and the date is
                // moved forward to a working day.
                post(workingDayFrom(first_.daysTo(QDate(year_, rng_.integer(6, 9), rng_.integer(1, 28)))),
                     std::move(a));
            }
        }

        // The expense budget: appropriations, then supplements and cuts during the year.
        for (Allocation& a : allocations_) {
            const qint64 appropriation = initialAppropriation(*a.def);
            Entry e{ie::Budget, a.def->ug, QStringLiteral("Dotação inicial - ") + a.name, {}};
            ExpenseTags t;
            t.ficha = a.def->ficha;
            const Classification cls = a.def->appropriationWithoutApplication
                                           ? Classification{a.cls.source, QString(), QString()}
                                           : a.cls;
            pair(e, acc::AppropriationInitial, acc::CreditAvailable, appropriation, cls, {}, &t);
            post(today_, std::move(e));
            // With values 0 to 9: 4 to 9 leave the appropriation alone (60 percent), 0 cuts it (10
            // percent), and 1 to 3 supplement it (30 percent).
            const int change = rng_.integer(0, 9);
            if (change > 3) continue;
            const int day =
                workingDayFrom(first_.daysTo(QDate(year_, rng_.integer(3, 11), rng_.integer(1, 28))));
            const bool cut = change == 0;
            Entry c{ie::BudgetChange,
                    a.def->ug,
                    cut ? QStringLiteral("Anulação parcial de dotação")
                        : QStringLiteral("Crédito adicional suplementar"),
                    {}};
            const qint64 amount =
                toCents(a.def->yearly * (cut ? rng_.between(0.01, 0.04) : rng_.between(0.02, 0.10)));
            if (cut)
                pair(c, acc::CreditAvailable, acc::AppropriationCancelled, amount, cls, {}, &t);
            else
                pair(c, acc::AppropriationSupplement, acc::CreditAvailable, amount, cls, {}, &t);
            post(day, std::move(c));
        }
        {
            // A special credit of last year reopened for the day-care centre works.
            Allocation& a = allocationByFicha(404);
            ExpenseTags t;
            t.ficha = a.def->ficha;
            Entry e{ie::BudgetChange, 1, QStringLiteral("Reabertura de crédito especial"), {}};
            pair(e, acc::AppropriationReopened, acc::CreditAvailable, toCents(a.def->yearly * 0.25), a.cls,
                 {}, &t);
            post(workingDayFrom(first_.daysTo(QDate(year_, 2, 15))), std::move(e));
        }

        // Commitments carried from last year, inscribed on the first day.
        int pkemp = 0;
        for (const CarriedCommitmentDef& c : carriedCommitments()) {
            CommitmentRow row;
            // Carried commitments take keys 1 to n in catalogue order, and pkemp_ goes on from n,
            // so this year's keys never collide with them.
            row.pkemp = ++pkemp;
            row.empenho = c.empenho;
            row.ano = year_ - 1;
            row.ug = c.ug;
            // Between 1 and 28 December of the year before, by the commitment number: empenho 30
            // gives 3 December.
            row.date = QDate(year_ - 1, 12, 1).addDays(c.empenho % 28);
            row.value = toCents(c.value);
            row.credor = text(c.creditor);
            row.catecAnt = text(c.catecAnt);
            row.cfproAnt = text(c.cfproAnt);
            sink_->commitment(row);
            // Kept in the catalogue's order, so settleCarried can find a definition's key by its
            // position.
            carriedKeys_.push_back(row.pkemp);
            ExpenseTags t;
            t.pkemp = row.pkemp;
            // Processed commitments are inscribed as already liquidated, and settleCarried skips
            // their liquidation.
            const bool processed = text(c.catecAnt).startsWith(QLatin1String("3.1.90.11"));
            Entry e{ie::Budget, c.ug, QStringLiteral("Inscrição de restos a pagar"), {}};
            pair(e, acc::CarriedControl, processed ? acc::CarriedLiquidated : acc::CarriedToLiquidate,
                 row.value, {text(c.source), text(c.group), text(c.code)}, {}, &t);
            post(today_, std::move(e));
        }
        // This is the last key given out; commitment increments it before each use.
        pkemp_ = pkemp;
    }

    Allocation& allocationByFicha(int ficha) {
        for (Allocation& a : allocations_)
            if (a.def->ficha == ficha) return a;
        return allocations_.front();
    }

    void receipt(Revenue& r, qint64 amount) {
        const bool yield = r.def->kind == RevenueKind::Yield;
        // Yields post under the investment kind and the others under revenue.
        Entry e{yield ? ie::Investment : ie::Revenue, r.def->ug, r.history, {}};
        pair(e, acc::RevenueToRealise, acc::RevenueRealised, amount, r.cls, r.code);
        qint64 net = amount;
        if (r.def->fundebRetention) {
            // The retention is moved from revenue still to be realised into the FUNDEB account,
            // and only the net amount reaches the bank.
            const qint64 retained = toCents(amount * kFundebShare / 100.0);
            JournalLine& d = e.add(acc::RevenueFundeb, retained, 0);
            classify(d, r.cls);
            d.codre = r.code;
            JournalLine& c = e.add(acc::RevenueToRealise, 0, retained);
            classify(c, r.cls);
            c.codre = r.code;
            net -= retained;
        }
        const char* income = r.def->kind == RevenueKind::Tax        ? acc::IncomeTax
                             : r.def->kind == RevenueKind::Transfer ? acc::IncomeTransfer
                                                                    : acc::IncomeFinancial;
        bankLine(e, *r.bank, net, 0, r.cls);
        classify(e.add(income, 0, net), r.cls);
        pair(e, acc::ResourcesControl, acc::ResourcesOfYear, net, r.cls);
        // realised keeps the gross amount for the closing, while the ten-day base only grows by
        // what actually reached the bank.
        r.realised += amount;
        if (r.base) tenDayBase_ += net;
        post(today_, std::move(e));
    }

    void restitution(Revenue& r, int count) {
        // Each restitution averages 0.4 percent of the yearly amount divided by the number of
        // restitutions, between half and one and a half times that.
        const qint64 amount = share(r.def->yearly * 0.004, count, 0.5, 1.5);
        // Codes starting with 1118 go to the restitution account, and the others to other
        // deductions.
        const bool other = !r.code.startsWith(QLatin1String("1118"));
        Entry e{ie::Restitution, r.def->ug, QStringLiteral("Restituição de receita"), {}};
        pair(e, acc::RevenueToRealise, other ? acc::RevenueOtherDeduction : acc::RevenueRestitution, amount,
             r.cls, r.code);
        classify(e.add(acc::Restitutions, amount, 0), r.cls);
        bankLine(e, *r.bank, 0, amount, r.cls);
        post(today_, std::move(e));
    }

    void tenDayTransfer() {
        // About 16 to 18 percent of the base received since the last transfer: a base of 1000000
        // cents at 0.17 gives 170000 cents.
        const qint64 amount = toCents(double(tenDayBase_) / 100.0 * rng_.between(0.16, 0.18));
        // The base is reset even when nothing is transferred, so an amount that rounds to zero is
        // not carried forward.
        tenDayBase_ = 0;
        if (amount <= 0) return;
        const Account& general = account("45012-3");
        const Account& education = account("45013-1");
        const Account& transit = account("45014-X");
        const QString history = QStringLiteral("Repasse decendial ao ensino");
        // The education account keeps the money by the application that will spend it, in
        // the proportions of the budget.
        const QString own = QStringLiteral("01");
        const QString none = QStringLiteral("000");
        const std::vector<Split> splits{{{own, QStringLiteral("220"), none}, 0.707},
                                        {{own, QStringLiteral("200"), none}, 0.146},
                                        {{own, QStringLiteral("210"), none}, 0.123},
                                        {{own, QStringLiteral("240"), none}, 0.024}};
        // Some transfers pass through the transit account and reach the education account
        // on the next working day.
        if (!rng_.chance(0.25)) {
            transfer(general, education, amount, history, splits);
            return;
        }
        Entry e{ie::Transfer, 1, history, {}};
        bankLine(e, transit, amount, 0, transit.cls);
        bankLine(e, general, 0, amount, general.cls);
        // The money and its resources control leave the general account today, and the education
        // account receives it by application in the entry below.
        reassign(e, amount, general.cls, general.ug, splits, education.ug);
        post(today_, std::move(e));
        Entry n{ie::Transfer, 1, history, {}};
        const std::vector<qint64> parts = divide(amount, splits);
        for (size_t i = 0; i < splits.size(); ++i)
            bankLine(n, education, parts[i], 0, splits[i].cls);
        bankLine(n, transit, 0, amount, transit.cls);
        // Dated the first working day after today; if the year ends first, this half is dropped.
        post(workingDaysAfter(today_ + 1, 0), std::move(n));
    }

    // Parts of `amount` by weight, the last taking what rounding leaves.
    static std::vector<qint64> divide(qint64 amount, const std::vector<Split>& splits) {
        std::vector<qint64> parts;
        qint64 left = amount;
        // Example: 10001 cents split 0.5 and 0.5 gives llround(5000.5) = 5001, and the last part
        // takes the 5000 that is left, so the parts always add up to the amount.
        for (size_t i = 0; i + 1 < splits.size(); ++i) {
            const qint64 part = qint64(std::llround(double(amount) * splits[i].weight));
            parts.push_back(part);
            left -= part;
        }
        parts.push_back(left);
        return parts;
    }

    // The resources control moving from one application to others with the money.
    void reassign(Entry& e, qint64 amount, const Classification& from, int fromUg,
                  const std::vector<Split>& splits, int toUg) {
        // What is left of FUNDEF belongs to earlier years.
        const bool earlier = from.group.startsWith(QLatin1String("25"));
        // Groups starting with 25 are earlier FUNDEF balances, so both sides use the earlier-years
        // control and a 9 source.
        const char* control = earlier ? acc::ResourcesOfEarlierYears : acc::ResourcesOfYear;
        // The full amount is debited under the paying application and the paying ug, and each part
        // is credited under its split and the receiving ug.
        JournalLine& d = e.add(control, amount, 0);
        classify(d, earlier ? earlierYears(from) : from);
        d.ug = fromUg;
        const std::vector<qint64> parts = divide(amount, splits);
        for (size_t i = 0; i < splits.size(); ++i) {
            JournalLine& c = e.add(control, 0, parts[i]);
            classify(c, earlier ? earlierYears(splits[i].cls) : splits[i].cls);
            c.ug = toUg;
        }
    }

    // Moves money between two accounts. With splits, the receiving side is divided among
    // applications and the resources control follows the money.
    void transfer(const Account& from, const Account& to, qint64 amount, const QString& history,
                  const std::vector<Split>& splits = {}) {
        // Plain moves between accounts post under the investment kind, and moves divided by
        // application post under transfer.
        Entry e{splits.empty() ? ie::Investment : ie::Transfer, from.ug, history, {}};
        if (splits.empty()) {
            bankLine(e, to, amount, 0, to.cls);
            bankLine(e, from, 0, amount, from.cls);
        } else {
            const std::vector<qint64> parts = divide(amount, splits);
            for (size_t i = 0; i < splits.size(); ++i)
                bankLine(e, to, parts[i], 0, splits[i].cls);
            bankLine(e, from, 0, amount, from.cls);
            reassign(e, amount, from.cls, from.ug, splits, to.ug);
        }
        post(today_, std::move(e));
    }

    void pettyCash() {
        const Account& education = account("45013-1");
        // The cash account is topped up with 1500 to 2500 reais from the education account.
        const qint64 supply = toCents(rng_.between(1500, 2500));
        Entry e{ie::Transfer, 1, QStringLiteral("Suprimento de caixa"), {}};
        bankLine(e, cash_, supply, 0, cash_.cls);
        bankLine(e, education, 0, supply, education.cls);
        post(today_, std::move(e));
        Entry s{ie::Payment, 1, QStringLiteral("Despesas miúdas de pronto pagamento"), {}};
        classify(s.add(acc::Advances, toCents(rng_.between(1000, 2400)), 0), cash_.cls);
        // The cash credit matches the spending amount, read back from the entry's first line.
        bankLine(s, cash_, 0, s.lines.front().debit, cash_.cls);
        // The spending is dated 1 to 8 working days later.
        post(workingDaysAfter(today_, rng_.integer(1, 8)), std::move(s));
    }

    void bankFee() {
        // Fees post under ug 3 against the account the register does not know.
        Entry e{ie::Payment, 3, QStringLiteral("Tarifa bancária"), {}};
        const qint64 amount = toCents(rng_.between(12, 95));
        classify(e.add(acc::BankFees, amount, 0), unknown_.cls);
        bankLine(e, unknown_, 0, amount, unknown_.cls);
        post(today_, std::move(e));
    }

    QString creditorFor(const Allocation& a, bool payroll) {
        if (payroll) {
            if (a.element.startsWith(QLatin1String("3.1.90.13")))
                return QStringLiteral("Instituto Nacional do Seguro Social - INSS");
            if (a.element.startsWith(QLatin1String("3.1.91.13")))
                return QStringLiteral("Instituto de Previdência dos Servidores Municipais");
            return QStringLiteral("Servidores municipais - folha de pagamento");
        }
        // Only a non-payroll commitment draws from the random sequence here.
        const auto list = creditors();
        return text(list[size_t(rng_.integer(0, int(list.size()) - 1))]);
    }

    // The sub-element of the allocation's `index`th commitment. Each appears early on, so that
    // even a small journal has them all; a payroll goes mostly to the first (salaries).
    int subelement(const Allocation& a, int index, bool payroll) {
        const int n = int(a.subelements.size());
        if (n < 2) return 0;
        // Payroll uses the first sub-element except at index 2, 6, 10 and so on, which cycle
        // through the others. With three sub-elements, index 2 gives 1, 6 gives 2 and 10 gives 1.
        if (payroll) return index % 4 == 2 ? 1 + (index / 4) % (n - 1) : 0;
        // The first n purchases take each sub-element in turn, and later purchases pick one at
        // random.
        return index < n ? index : rng_.integer(0, n - 1);
    }

    void commitment(Allocation& a, int index, qint64 amount, bool payroll) {
        CommitmentRow row;
        row.pkemp = ++pkemp_;
        row.empenho = ++empenho_;
        row.ano = year_;
        row.ficha = a.def->ficha;
        row.ug = a.def->ug;
        row.date = first_.addDays(today_);
        row.value = amount;
        row.credor = creditorFor(a, payroll);
        // An allocation without sub-elements uses its element.
        row.catec = a.subelements.isEmpty() ? a.element : a.subelements.at(subelement(a, index, payroll));
        sink_->commitment(row);

        ExpenseTags t;
        t.ficha = a.def->ficha;
        t.pkemp = row.pkemp;
        // In 65 percent of commitments the lines carry the function, subfunction and category
        // themselves, and the rest leave them empty.
        if (rng_.chance(0.65)) {
            t.funcao = a.funcao;
            t.subfuncao = a.subfuncao;
            t.catec = row.catec;
        }
        const QString number = QString::number(row.empenho);
        Entry c{ie::Commitment,
                a.def->ug,
                QStringLiteral("Empenho nº %1 - %2").arg(number, row.credor).left(150),
                {}};
        pair(c, acc::CreditAvailable, acc::Committed, amount, a.cls, {}, &t);
        post(today_, std::move(c));

        qint64 due = amount;
        int day = today_;
        // Three percent of purchases are partly cancelled, by 10 to 50 percent of the amount; the
        // division by 100 turns cents into reais for toCents.
        if (!payroll && rng_.chance(0.03)) {
            const qint64 cancelled = toCents(double(amount) / 100.0 * rng_.between(0.10, 0.50));
            day = workingDaysAfter(day, rng_.integer(1, 10));
            Entry x{ie::Cancellation,
                    a.def->ug,
                    QStringLiteral("Anulação parcial do empenho nº %1").arg(number),
                    {}};
            pair(x, acc::Committed, acc::CreditAvailable, cancelled, a.cls, {}, &t);
            // When a step falls after the year, this commitment's later steps are skipped.
            if (!post(day, std::move(x))) return;
            due -= cancelled;
        }
        if (!payroll && rng_.chance(0.04)) return; // still to be liquidated at the end of the year
        // Payroll is liquidated within 2 working days and paid within 4 more; purchases take 2 to
        // 30 days and then 1 to 15.
        day = workingDaysAfter(day, payroll ? rng_.integer(0, 2) : rng_.integer(2, 30));
        Entry l{ie::Liquidation, a.def->ug, QStringLiteral("Liquidação do empenho nº %1").arg(number), {}};
        pair(l, acc::Committed, acc::Liquidated, due, a.cls, {}, &t);
        if (!post(day, std::move(l))) return;
        if (!payroll && rng_.chance(0.04)) return; // liquidated, to be paid next year
        day = workingDaysAfter(day, payroll ? rng_.integer(0, 4) : rng_.integer(1, 15));
        Entry p{ie::Payment, a.def->ug, QStringLiteral("Pagamento do empenho nº %1").arg(number), {}};
        pair(p, acc::Liquidated, acc::Paid, due, a.cls, {}, &t);
        classify(p.add(acc::Suppliers, due, 0), a.cls);
        bankLine(p, *a.bank, 0, due, a.cls);
        // Money of the earlier FUNDEF balances is a resource of earlier years.
        const bool earlier = a.cls.group.startsWith(QLatin1String("25"));
        pair(p, earlier ? acc::ResourcesOfEarlierYears : acc::ResourcesOfYear, acc::ResourcesUsed, due,
             earlier ? earlierYears(a.cls) : a.cls);
        // Only a payment that lands within the year counts toward the closing total.
        if (post(day, std::move(p))) a.paid += due;
    }

    void settleCarried(const CarriedCommitmentDef& c) {
        // The definition's position in the catalogue gives its key, which relies on
        // carriedCommitments() returning the same array that openYear walked.
        const int pkemp = carriedKeys_[size_t(&c - carriedCommitments().data())];
        const qint64 value = toCents(c.value);
        const Classification cls{text(c.source), text(c.group), text(c.code)};
        ExpenseTags t;
        t.pkemp = pkemp;
        const QString number = QStringLiteral("%1/%2").arg(c.empenho).arg(year_ - 1);
        const bool processed = text(c.catecAnt).startsWith(QLatin1String("3.1.90.11"));
        int day = today_;
        // A processed commitment was inscribed as liquidated, so it goes straight to payment.
        if (!processed) {
            Entry l{ie::CarriedLiquidation,
                    c.ug,
                    QStringLiteral("Liquidação de restos a pagar - empenho %1").arg(number),
                    {}};
            pair(l, acc::CarriedToLiquidate, acc::CarriedLiquidated, value, cls, {}, &t);
            post(day, std::move(l));
        }
        // Commitments in the liquidated stage stop here and stay unpaid.
        if (c.stage != CarriedStage::Paid) return;
        // The payment comes 0 to 10 working days after the liquidation, and it is dropped if that
        // falls after the year.
        day = workingDaysAfter(day, rng_.integer(0, 10));
        Entry p{ie::CarriedPayment,
                c.ug,
                QStringLiteral("Pagamento de restos a pagar - empenho %1").arg(number),
                {}};
        pair(p, acc::CarriedLiquidated, acc::CarriedPaid, value, cls, {}, &t);
        classify(p.add(acc::CarriedPayable, value, 0), cls);
        bankLine(p, account(c.bank), 0, value, cls);
        pair(p, acc::ResourcesOfEarlierYears, acc::ResourcesUsed, value, earlierYears(cls));
        post(day, std::move(p));
    }

    void closeYear() {
        for (const Revenue& r : revenues_) {
            if (r.realised <= 0) continue;
            Entry e{ie::Closing, r.def->ug, QStringLiteral("Encerramento do exercício"), {}};
            pair(e, acc::RevenueRealised, acc::ForecastInitial, r.realised, r.cls, r.code);
            // Written straight away on the last day, after every other entry of the day.
            write(today_, e);
        }
        for (const Allocation& a : allocations_) {
            if (a.paid <= 0) continue;
            ExpenseTags t;
            t.ficha = a.def->ficha;
            Entry e{ie::Closing, a.def->ug, QStringLiteral("Encerramento do exercício"), {}};
            pair(e, acc::Paid, acc::AppropriationInitial, a.paid, a.cls, {}, &t);
            write(today_, e);
        }
    }

    int year_;
    qint64 lines_;
    DemoRandom rng_;
    QDate first_, last_;
    int days_ = 0;
    int today_ = 0;
    double rhythm_ = 1.0;
    std::vector<int> workingDays_;
    std::vector<Account> accounts_;
    Account cash_;
    Account unknown_;
    std::vector<Revenue> revenues_;
    std::vector<Allocation> allocations_;
    std::vector<Stream> streams_;
    // Day offsets for the ten-day transfers.
    std::set<int> decendial_;
    // Entries dated after the day they were built on, keyed by day offset.
    std::multimap<int, Entry> pending_;
    std::vector<int> carriedKeys_;
    JournalSink* sink_ = nullptr;
    qint64 planned_ = 0;
    // Net base revenue received, in cents, since the last ten-day transfer.
    qint64 tenDayBase_ = 0;
    int lancamento_ = 0;
    // The last commitment key given out; it starts after the carried commitments' keys.
    int pkemp_ = 0;
    int empenho_ = 0;
};

JournalGenerator::JournalGenerator(int year, qint64 lines, quint64 seed)
    : d_(std::make_unique<Impl>(year, lines, seed)) {}

JournalGenerator::~JournalGenerator() = default;

// An estimate made at construction, not a count of the lines run will emit.
qint64 JournalGenerator::plannedLines() const {
    return d_->planned();
}

// Counters and the random state carry over from any earlier run, so only a first run reproduces
// the seed's journal.
void JournalGenerator::run(JournalSink& sink) {
    d_->run(sink);
}

} // namespace tesmira::demo
