#include "cli/ConsultOutput.h"

#include "cli/JsonOutput.h"
#include "reports/SpreadsheetExport.h"

namespace tesmira {

namespace {

// Each row's values in column order, as text; a null date as a null.
QVariantList values(const AccountConsultation::Row& r) {
    return {r.BALCO,
            r.DATAE.isValid() ? QVariant(r.DATAE.toString(QStringLiteral("dd/MM/yyyy"))) : QVariant(),
            r.FUNCAO,
            r.SUBFUNCAO,
            r.FONGRUPO,
            r.VINGRUPO,
            r.VINCODIGO,
            r.CATEC,
            r.NOME,
            centsText(r.EMPENHADO)};
}

} // namespace

QByteArray consultJson(const AccountConsultation& c) {
    const QStringList names = AccountConsultation::columnNames();
    const int amount = int(names.size()) - 1;
    QByteArray out = "{\"rows\":[";
    bool firstRow = true;
    for (const AccountConsultation::Row& r : c.rows()) {
        out += firstRow ? "\n  {" : ",\n  {";
        firstRow = false;
        const QVariantList v = values(r);
        for (int i = 0; i < v.size(); ++i) {
            if (i) out += ",";
            out += jsonString(names.at(i)) + ":";
            if (v.at(i).isNull())
                out += "null";
            else if (i == amount)
                out += v.at(i).toString().toUtf8();
            else
                out += jsonString(v.at(i).toString());
        }
        out += "}";
    }
    out += firstRow ? "]" : "\n]";
    out += ",\"count\":" + QByteArray::number(qsizetype(c.rows().size())) +
           ",\"total\":" + centsText(c.totalCents()).toUtf8() + "}\n";
    return out;
}

QByteArray consultCsv(const AccountConsultation& c) {
    const int amount = int(AccountConsultation::columnNames().size()) - 1;
    QByteArray out = AccountConsultation::columnNames().join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const AccountConsultation::Row& r : c.rows()) {
        const QVariantList v = values(r);
        for (int i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            // The amount is a number; only texts may be read as formulas.
            const QString text = v.at(i).toString();
            out += i == amount ? text.toUtf8() : report::csvField(text, ',');
        }
        out += "\r\n";
    }
    return out;
}

} // namespace tesmira
