#pragma once

#include <QString>

#include <chrono>

namespace tesmira {

class Tdm;
class WaitScreen;

// How journal lines imported from the court's files name one bank account of the register:
// the account number and its check digit as the files write them.
struct BankFileForm {
    QString number;
    QString digit;
    bool operator==(const BankFileForm&) const = default;
};

// The file form of a DESCON row from its CONTA, CONTA_XML and DV_CONTA_XML as stored: the
// register's own file spelling when it has one, else CONTA's digits without its last
// character and that character (upper case) as the check digit; nothing for an empty CONTA.
BankFileForm bankFileForm(const QString& conta, const QString& contaXml, const QString& dvContaXml);

// Journal lines of entities not merged into another that still wait for their bank-account
// code (the count run before the table list opens).
qint64 pendingBankAccountLines(Tdm& tdm);

// The waiting lines of pendingBankAccountLines, and how many of them no register row would fill
// (their file form matches no DESCON row's).
struct BankLineCounts {
    qint64 pending = 0;
    qint64 unmatched = 0;
};
BankLineCounts bankAccountLineCounts(Tdm& tdm);

// How long one statement of the fill-in waits for rows another program holds.
inline constexpr std::chrono::milliseconds kReconciliationLockWait{10000};

// The reason given when another program held the rows past that wait.
extern const char* const kEntityRecordsBusy;

class DbError;

// Whether a statement failed because it was cancelled from outside (as the bounded wait does).
bool isCancellation(const DbError& e);

// What a failed statement of the fill-in reports: kEntityRecordsBusy only for the cancellation
// that the bounded wait caused; any other failure (a lost connection among them, even after the
// wait ran out) with the engine's own reason.
DbError fillInFailure(const DbError& e, bool waitExpired);

// Fills the suite's bank-account code into the journal lines that lack it, from the bank-account
// register, with every entity's journal lock lifted meanwhile; runs behind `wait` (may be
// null). Everything is one transaction: on any failure (DbError is thrown) no journal line and
// no lock has changed; a statement kept waiting past `lockWait` gives kEntityRecordsBusy.
// Returns how many journal lines received a code.
int ACERTA_CONTAS_BANCARIA(Tdm& tdm, WaitScreen* wait,
                           std::chrono::milliseconds lockWait = kReconciliationLockWait);

// What runs before the table list opens: the count and, only when it finds lines waiting, the
// fill-in. Returns how many journal lines received a code (0 when none waited). Throws DbError.
int reconcilePendingBankAccounts(Tdm& tdm, WaitScreen* wait,
                                 std::chrono::milliseconds lockWait = kReconciliationLockWait);

} // namespace tesmira
