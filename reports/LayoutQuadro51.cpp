/*
 * Builds the report definition for table Q5.1. The QUADRO group header holds part A and, right
 * under it, the expense heading block. Part A is the rows of `a`, with a heading and one bold line
 * per row. The main rows `b` are grouped by GRUPO and SUBGRUPO. The summary holds part C, from the
 * rows of `c`, followed by the signatures. The signatures are built on a scratch definition, and
 * their top is pulled up by part C's estimated height, so that they keep their place whatever the
 * length of part C.
 */
#include "reports/TableReports.h"

#include "reports/ColumnTitles.h"

namespace tesmira::report {

namespace {

// Used both as the height of a value line and in the estimate of part C's height, so the estimate
// follows any change to the line height.
constexpr double kLine = 4.2;
constexpr double kPartCHeading = 2.0;

// One bold line per row: TITULO and its signed VALOR.
void addValueLines(SubReport& sub) {
    Band d;
    d.name = sub.name + QStringLiteral(":detail");
    d.height = kLine;
    d.items.push_back(fieldText(8.7, 0.2, 89.2, QStringLiteral("TITULO"), roman(8, true)));
    d.items.push_back(
        amount(100.3, 0.2, 24.3, QStringLiteral("VALOR"), AmountFormat::Signed, roman(8, true)));
    sub.detail.push_back(std::move(d));
}

} // namespace

ReportDef layoutQuadro51(const RowSet& a, const RowSet& b, const RowSet& c, const FrameData& frame) {
    FrameLayout frameLayout;
    const TableTitles titles = tableTitles(TableId::Q51);
    frameLayout.annex = titles.annex;
    frameLayout.tableLeft = 5.3;
    frameLayout.tableWidth = 273.3;
    frameLayout.title = titles.title;
    frameLayout.subtitle = titles.subtitle;
    frameLayout.subtitleFont = roman(11);
    frameLayout.footerText =
        QStringLiteral("Aplicação com Recursos do FUNDEF - Saldo de Exercícios Anteriores  -  "
                       "(Layout de acordo com Quadro 5.1 - AUDESP)");
    frameLayout.signatureTop = 40.2;

    ReportDef def = frameReport(frameLayout, frame);
    def.rows = &b;
    def.columns = columnTable(QStringLiteral("Q51B"));
    const double left = frameLayout.tableLeft;
    const double width = frameLayout.tableWidth;

    SubReport partA;
    partA.name = QStringLiteral("Q51A");
    partA.rows = &a;
    partA.columns = columnTable(partA.name);
    Band heading;
    heading.name = QStringLiteral("Q51A:header");
    heading.height = 6.0;
    heading.items.push_back(label(
        8.7, 0.5, 120, QStringLiteral("RECEITAS DE EXERCÍCIOS ANTERIORES NÃO APLICADAS"), roman(9, true)));
    heading.items.push_back(hline(5.6, 5.0, 128.6 - 5.6, 1.5));
    partA.header.push_back(std::move(heading));
    addValueLines(partA);
    SubReport headings = expense::headingBlock(QStringLiteral("DESPESAS COM RECURSOS DO FUNDEF"));
    headings.below = 0;
    headings.top = 1.0;

    Group quadro = groupOn(QStringLiteral("QUADRO"));
    quadro.header.subReports = {std::move(partA), std::move(headings)};
    def.groups.push_back(std::move(quadro));

    Group grupo = groupOn(QStringLiteral("GRUPO"), 6.0);
    grupo.keepTogether = true;
    grupo.header.items.push_back(
        fieldText(left, 0.5, width, QStringLiteral("GRUPO"), roman(9, true), Align::Center));
    grupo.header.items.push_back(hline(left, 5.0, width, 1.5));
    def.groups.push_back(std::move(grupo));

    // Printed even for an empty SUBGRUPO: the line still separates the subgroups.
    Group subgrupo = groupOn(QStringLiteral("SUBGRUPO"), 5.0);
    subgrupo.header.items.push_back(
        fieldText(5.6, 0.3, 92.9 - 5.6, QStringLiteral("SUBGRUPO"), roman(9, true), Align::Center));
    subgrupo.header.items.push_back(hline(left, 4.5, width));
    def.groups.push_back(std::move(subgrupo));

    def.detail.name = QStringLiteral("detail");
    def.detail.height = kLine;
    expense::Columns columns;
    columns.titulo = Align::Center;
    // Only the title column is centred here; the amounts keep the default alignment of
    // `expense::Columns`.
    expense::addDetailColumns(def.detail, 0.2, columns);

    SubReport partC;
    partC.name = QStringLiteral("Q51C");
    partC.rows = &c;
    partC.columns = columnTable(partC.name);
    // The header is only two rules, at 0.4 and 1.3, inside the `kPartCHeading` height that the
    // signature estimate counts.
    Band rules;
    rules.name = QStringLiteral("Q51C:header");
    rules.height = kPartCHeading;
    rules.items.push_back(hline(5.3, 0.4, 128.3 - 5.3, 1.5));
    rules.items.push_back(hline(left, 1.3, width));
    partC.header.push_back(std::move(rules));
    addValueLines(partC);

    def.summary.name = QStringLiteral("summary");
    def.summary.subReports.push_back(std::move(partC));
    // The signatures keep their place under a short part C and move down under a long one.
    FrameLayout signatures = frameLayout;
    // Only visible rows count. With 5 rows: 2.0 + 4.2 × 5 = 23.0, giving a top of 40.2 - 23.0 =
    // 17.2. With 10 rows: 44.0, which would go negative, so the top is clamped to 2.0.
    const double partCHeight = kPartCHeading + kLine * double(c.visibleRows().size());
    signatures.signatureTop = std::max(2.0, frameLayout.signatureTop - partCHeight);
    // `addSignatures` runs on an empty definition, so what it produces can be taken apart. The
    // signatures are copied into `def`, and the summary band is moved into a block placed after
    // part C.
    ReportDef scratch;
    addSignatures(scratch, signatures, frame);
    def.signatures = scratch.signatures;
    // If `addSignatures` put nothing into the summary band, no signatures block is added.
    if (!scratch.summary.items.empty()) {
        SubReport block;
        block.name = QStringLiteral("signatures");
        block.below = 0;
        scratch.summary.name = QStringLiteral("signatures");
        block.header.push_back(std::move(scratch.summary));
        def.summary.subReports.push_back(std::move(block));
    }
    return def;
}

} // namespace tesmira::report
