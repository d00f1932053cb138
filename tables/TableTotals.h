#pragma once

namespace tesmira {

// Totals a table's part A leaves for its later parts, which take their percentages from them;
// 0 until a part A runs. Whoever holds a table open owns one, so two open tables never see
// each other's totals.
struct TableTotals {
    // Table 5, part A: the FUNDEB forecast and receipts (rounded) and the receipts unrounded.
    double FundebPrevisto = 0;
    double FundebArrecadado = 0;
    double FundebArrecadadoBruto = 0;
    // Table 5.1: part A's total to apply and part B's net application.
    double TotalAplicar = 0;
    double TotalAplicado = 0;
    // Table 6, part A: the tax revenues forecast and realised.
    double ImpostosPrevistos = 0;
    double ImpostosArrecadados = 0;

    // Where the context's recording (FigureTerms) holds each total; -1 when none was recorded.
    struct Recorded {
        int FundebPrevisto = -1;
        int FundebArrecadado = -1;
        int FundebArrecadadoBruto = -1;
        int TotalAplicar = -1;
        int TotalAplicado = -1;
        int ImpostosPrevistos = -1;
        int ImpostosArrecadados = -1;
    } recorded;
};

} // namespace tesmira
