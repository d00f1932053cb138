/*
 * Lays out Table 4, the money movement for education, as one report with sections chosen by
 * QUADRO: 1 is movement by bank account and 2 is movement by source of funds. The groups QUADRO,
 * ADM, SEQ, UG, FONGRUPO, GRUPO and TITULO are shared, and each header's visibility depends on
 * QUADRO. So QUADRO 1 shows QUADRO, ADM, UG, GRUPO and TITULO headers, while QUADRO 2 shows
 * QUADRO, SEQ, UG and FONGRUPO. Headings in the QUADRO header change their words per section.
 * Totals from kSums print unsigned, while detail amounts print signed, with their D/C markers
 * beside them.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

// Sum boxes end where the amount columns of the detail end.
struct SumColumn {
    // right is where the detail amount of the same field ends, and the sum's width is right minus
    // left. For example, SALDO_ANT gets 191.8 − 171.4 = 20.4, and its detail box ends at 167.2 +
    // 24.6 = 191.8.
    const char* field;
    double left;
    double right;
};
const SumColumn kSums[] = {{"SALDO_ANT", 171.4, 191.8},
                           {"ENTRADAS", 194.7, 219.3},
                           {"SAIDAS", 222.2, 242.7},
                           {"SALDO", 247.4, 267.8}};

const TextFont kBold = roman(8, true);

// Compares against a 32-bit integer Value; any other QUADRO value fails the test.
bool isQuadro(const RowContext& c, qint32 quadro) {
    return c.value(QStringLiteral("QUADRO")) == Value(quadro);
}

// Totals of the bank and source sections print without their sign.
void addSums(Band& band, double top) {
    for (const SumColumn& s : kSums)
        band.items.push_back(
            sumOf(s.left, top, s.right - s.left, QLatin1String(s.field), AmountFormat::Unsigned, kBold));
}

} // namespace

ReportDef layoutQuadro4(const RowSet& q4, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q4);
    frameLayout.annex = titles.annex;
    frameLayout.tableLeft = 8.2;
    frameLayout.tableWidth = 264.1;
    frameLayout.title = titles.title;
    frameLayout.footerText =
        QStringLiteral("Movimentação Financeira da Educação -  (Layout de acordo com Quadro 4 - AUDESP)");
    frameLayout.signatureTop = 33.9;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &q4;
    def.columns = columnTable(QStringLiteral("Q4"));
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;

    Group quadro = groupOn(QStringLiteral("QUADRO"), 14.8);
    quadro.startOnNewPage = true;
    quadro.repeatHeader = true;
    quadro.header.role = BandRole::Heading;
    auto& h = quadro.header.items;
    // QUADRO 1 prints the bank heading, and any other value prints the fund-source heading.
    h.push_back(textOf(
        8.2, 0.3, width,
        [](const RowContext& c) {
            return isQuadro(c, 1) ? QStringLiteral("A) MOVIMENTAÇÃO BANCÁRIA")
                                  : QStringLiteral("B) MOVIMENTAÇÃO POR FONTE DE RECURSOS");
        },
        roman(9, true)));
    h.push_back(hline(left, 4.4, width));
    // Spanning headings take their widths as end minus start. For example, Classificação Contábil
    // runs 91.0 − 8.2 = 82.8 and is centred over the code and name columns.
    h.push_back(label(8.2, 4.9, 91.0 - 8.2, QStringLiteral("Classificação Contábil"), kBold, Align::Center));
    h.push_back(label(92.3, 4.9, 166.4 - 92.3, QStringLiteral("Domicílio Bancário"), kBold, Align::Center));
    h.push_back(label(150.0, 4.9, 191.8 - 150.0, QStringLiteral("Saldo Ex. Anterior"), kBold, Align::Right));
    h.push_back(
        label(196.8, 4.9, 242.7 - 196.8, QStringLiteral("Movimento até o Trimestre"), kBold, Align::Right));
    h.push_back(label(243.7, 4.9, 267.8 - 243.7, QStringLiteral("Saldo Atual"), kBold, Align::Right));
    h.push_back(hline(left, 8.9, width));
    // In the bank section the first and third columns read Órgão and Nome; in the fund-source
    // section they read Fonte and Órgão.
    h.push_back(textOf(
        8.2, 9.4, 10,
        [](const RowContext& c) {
            return isQuadro(c, 1) ? QStringLiteral("Órgão") : QStringLiteral("Fonte");
        },
        kBold));
    h.push_back(label(18.5, 9.4, 13, QStringLiteral("Código"), kBold));
    h.push_back(textOf(
        32.3, 9.4, 59,
        [](const RowContext& c) { return isQuadro(c, 1) ? QStringLiteral("Nome") : QStringLiteral("Órgão"); },
        kBold));
    h.push_back(label(92.1, 9.4, 10, QStringLiteral("Banco"), kBold));
    h.push_back(label(102.9, 9.4, 13, QStringLiteral("Agência"), kBold));
    h.push_back(label(116.7, 9.4, 20, QStringLiteral("Conta"), kBold));
    h.push_back(label(137.6, 9.4, 28, QStringLiteral("Nome"), kBold));
    // Saldo D/C spans 167.2 to 196.4, which covers both SALDO_ANT and the TIPOANT marker (192.4 +
    // 4.0). Valor D/C likewise ends at 272.3, which is 268.3 + 4.0.
    h.push_back(label(167.2, 9.4, 196.4 - 167.2, QStringLiteral("Saldo D/C"), kBold, Align::Right));
    h.push_back(label(196.8, 9.4, 22.5, QStringLiteral("Entradas"), kBold, Align::Right));
    h.push_back(label(219.9, 9.4, 22.8, QStringLiteral("Saídas"), kBold, Align::Right));
    h.push_back(label(243.7, 9.4, 272.3 - 243.7, QStringLiteral("Valor D/C"), kBold, Align::Right));
    h.push_back(hline(left, 13.9, width));
    // The footer closes each section with a rule, TOTAL and the section's unsigned sums.
    quadro.footer.height = 11.6;
    quadro.footer.items.push_back(hline(left, 1.0, width));
    quadro.footer.items.push_back(label(8.2, 1.8, 30, QStringLiteral("TOTAL:"), kBold));
    addSums(quadro.footer, 1.8);
    def.groups.push_back(std::move(quadro));

    Group adm = groupOn(QStringLiteral("ADM"), 4.0);
    // ADM headers show only for QUADRO 1. An ADM of "D" prints the direct administration heading,
    // and any other value prints the indirect one.
    adm.header.visible = [](const RowContext& c) { return isQuadro(c, 1); };
    adm.header.items.push_back(textOf(
        8.2, 0.2, 150,
        [](const RowContext& c) {
            return c.text(QStringLiteral("ADM")) == QLatin1String("D")
                       ? QStringLiteral("ÓRGÃOS DA ADMINISTRAÇÃO DIRETA")
                       : QStringLiteral("ÓRGÃOS DA ADMINISTRAÇÃO INDIRETA");
        },
        kBold));
    addSums(adm.header, 0.2);
    def.groups.push_back(std::move(adm));

    // Shown only for QUADRO 2, this header prints GRUPO and has no sums.
    Group seq = groupOn(QStringLiteral("SEQ"), 4.0);
    seq.header.visible = [](const RowContext& c) { return isQuadro(c, 2); };
    seq.header.items.push_back(fieldText(8.2, 0.2, 150, QStringLiteral("GRUPO"), kBold));
    def.groups.push_back(std::move(seq));

    // The UG header has no visibility test, so it prints in every section with the body's code,
    // name and sums.
    Group ug = groupOn(QStringLiteral("UG"), 4.0);
    ug.header.items.push_back(label(8.2, 0.2, 11, QStringLiteral("Órgão:"), kBold));
    ug.header.items.push_back(fieldText(19.1, 0.2, 6.3, QStringLiteral("UG"), kBold));
    ug.header.items.push_back(fieldText(25.4, 0.2, 140, QStringLiteral("NOMEEMPRESA"), kBold));
    addSums(ug.header, 0.2);
    def.groups.push_back(std::move(ug));

    Group fongrupo = groupOn(QStringLiteral("FONGRUPO"), 4.0);
    // FONGRUPO is hidden only for QUADRO 1, so a QUADRO that is neither 1 nor 2 shows it along
    // with GRUPO and TITULO.
    fongrupo.header.visible = [](const RowContext& c) { return !isQuadro(c, 1); };
    fongrupo.header.items.push_back(fieldText(26.7, 0.2, 9.5, QStringLiteral("FONGRUPO"), kBold));
    fongrupo.header.items.push_back(fieldText(36.2, 0.2, 130, QStringLiteral("FONGRUPODESC"), kBold));
    addSums(fongrupo.header, 0.2);
    def.groups.push_back(std::move(fongrupo));

    Group grupo = groupOn(QStringLiteral("GRUPO"), 4.0);
    // GRUPO and TITULO are hidden for QUADRO 2, where SEQ's header already prints GRUPO.
    grupo.header.visible = [](const RowContext& c) { return !isQuadro(c, 2); };
    grupo.header.items.push_back(fieldText(26.7, 0.2, 140, QStringLiteral("GRUPO"), kBold));
    addSums(grupo.header, 0.2);
    def.groups.push_back(std::move(grupo));

    Group titulo = groupOn(QStringLiteral("TITULO"), 4.0);
    titulo.header.visible = [](const RowContext& c) { return !isQuadro(c, 2); };
    titulo.header.items.push_back(fieldText(32.3, 0.2, 134, QStringLiteral("TITULO"), kBold));
    addSums(titulo.header, 0.2);
    def.groups.push_back(std::move(titulo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = 4.0;
    auto& d = def.detail.items;
    d.push_back(fieldText(18.5, 0.2, 6, QStringLiteral("VINGRUPO")));
    d.push_back(fieldText(24.6, 0.2, 6, QStringLiteral("VINCODIGO")));
    d.push_back(label(30.7, 0.2, 1.6, QStringLiteral("-")));
    d.push_back(fieldText(32.3, 0.2, 59.3, QStringLiteral("VINCODIGONOME")));
    d.push_back(fieldText(92.1, 0.2, 10.5, QStringLiteral("BANCO")));
    d.push_back(fieldText(102.9, 0.2, 13.5, QStringLiteral("AGENCIA")));
    d.push_back(fieldText(116.7, 0.2, 20.5, QStringLiteral("CONTA")));
    d.push_back(fieldText(137.6, 0.2, 28.8, QStringLiteral("CONTANOME")));
    d.push_back(amount(167.2, 0.2, 24.6, QStringLiteral("SALDO_ANT"), AmountFormat::Signed));
    // TIPOANT and TIPO sit right after their amounts and fill the D/C part of the headings above
    // them.
    d.push_back(fieldText(192.4, 0.2, 4.0, QStringLiteral("TIPOANT"), {}, Align::Right));
    d.push_back(amount(196.8, 0.2, 22.5, QStringLiteral("ENTRADAS"), AmountFormat::Signed));
    d.push_back(amount(219.9, 0.2, 22.8, QStringLiteral("SAIDAS"), AmountFormat::Signed));
    d.push_back(amount(243.7, 0.2, 24.1, QStringLiteral("SALDO"), AmountFormat::Signed));
    d.push_back(fieldText(268.3, 0.2, 4.0, QStringLiteral("TIPO"), {}, Align::Right));

    // The summary only gets a name and no items; the totals come from each QUADRO footer.
    def.summary.name = QStringLiteral("summary");
    addSignatures(def, frameLayout, frame);
    return def;
}

} // namespace tesmira::report
