#pragma once

#include <span>

namespace tesmira::demo {

// The fixed part of the demo municipality: its classification tables, entities, bank
// accounts, budget allocations and revenue streams. Amounts are yearly figures in reais for
// a town of some 45 thousand inhabitants; the generator spreads them over the year.

struct SourceDef {
    const char* code; // FONGRUPO
    const char* name;
};

struct ApplicationDef {
    const char* group; // VINGRUPO
    const char* code;  // VINCODIGO
    const char* name;
};

struct NamedCode {
    const char* code;
    const char* name;
};

struct OfficerDef {
    const char* name;
    const char* position;
    const char* cpfBase; // nine digits; the check digits are computed
};

struct EntityDef {
    int code;
    const char* name;
    const char* adm;         // "D" direct, "I" indirect administration
    const char* cnpjBase;    // twelve digits; the check digits are computed
    const char* incorporado; // "S" when merged into another entity
    int lockMonth;           // journal locked up to the end of this month; 0 = not locked
    OfficerDef authority, accountant, treasurer, authoriser, finance;
};

struct BankAccountDef {
    const char* conta; // the suite's code: number, then the check digit as last character
    const char* banco;
    const char* agencia;
    const char* nome;
    const char* recur; // up to 16 characters
    const char* balco;
    int ug;
    const char* source;
    const char* group;
    const char* code;
    const char* contaXml; // the court's files' form, when it differs from the code
    const char* dvXml;
    double opening; // balance brought forward, reais
    bool imported;  // its lines come from the court's files (CONTA_XML filled)
};

enum class RevenueKind {
    Tax,      // many small receipts over the year
    Transfer, // a few large credits on fixed days
    Yield,    // monthly income of an investment account
};

struct RevenueDef {
    const char* code; // digits, as the journal holds it
    const char* source;
    const char* group;
    const char* code2; // VINCODIGO
    int ug;
    double yearly;
    RevenueKind kind;
    int naturalEvents;    // credits a year in a full journal (transfers, yields); taxes scale
    const char* bank;     // receiving account (DESCON code)
    bool fundebRetention; // 20% withheld to form FUNDEB
    bool forecast;        // has a budget forecast
    int fromMonth, toMonth;
    const char* history;
};

enum class AllocationKind {
    Payroll,  // one commitment a month, liquidated and paid in the month
    Purchase, // many commitments over the year, liquidated and paid later
};

struct AllocationDef {
    int ficha;
    int ug;
    const char* funcao;
    const char* subfuncao;
    const char* programa;
    const char* acao;
    const char* element; // category at element level, "3.1.90.11.00"
    const char* source;
    const char* group;
    const char* code;
    const char* name;
    double yearly;
    AllocationKind kind;
    const char* subelements; // categories the commitments use, separated by blanks
    const char* bank;        // paying account
    bool appropriationWithoutApplication;
};

// Commitments of the previous year still to settle ("restos a pagar").
enum class CarriedStage { Committed, Liquidated, Paid };

struct CarriedCommitmentDef {
    int empenho;
    int ug;
    const char* cfproAnt; // "12.361.0005.2010": function, subfunction, programme, action
    const char* catecAnt;
    const char* source;
    const char* group;
    const char* code;
    const char* creditor;
    double value;
    int month;
    CarriedStage stage;
    const char* bank;
};

struct FundefBalanceDef {
    const char* group;
    double value;
};

std::span<const SourceDef> sources();
std::span<const ApplicationDef> applications();
std::span<const NamedCode> subfunctions();
std::span<const NamedCode> categories();
std::span<const NamedCode> revenueNames(); // formatted codes "1118.01.11.00"
std::span<const EntityDef> entities();
std::span<const BankAccountDef> bankAccounts();
std::span<const RevenueDef> revenues();
std::span<const AllocationDef> allocations();
std::span<const CarriedCommitmentDef> carriedCommitments();
std::span<const FundefBalanceDef> fundefBalances();
std::span<const char* const> creditors();

const BankAccountDef& bankAccount(const char* conta);

struct ClientDef {
    const char* name;
    const char* cnpjBase;
    const char* address;
    const char* city;
    const char* uf;
    const char* cep;
};
const ClientDef& client();

} // namespace tesmira::demo
