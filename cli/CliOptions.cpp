#include "cli/CliOptions.h"

#include "data/DbError.h"
#include "data/Interruption.h"

#include <QSaveFile>

namespace tesmira::cli {

qint64 integerOption(const Options& o, const char* name, qint64 fallback, qint64 min, qint64 max) {
    const auto v = o.value(name);
    if (!v) return fallback;
    bool ok = false;
    const qint64 n = v->toLongLong(&ok);
    if (!ok || n < min || n > max)
        throw UsageError{QStringLiteral("valor inválido para %1: %2").arg(QLatin1String(name), *v)};
    return n;
}

QDate dateOption(const QString& text, const char* name) {
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw UsageError{
            QStringLiteral("data inválida para %1: %2 (use DD/MM/AAAA)").arg(QLatin1String(name), text)};
    return d;
}

QByteArray line(const QString& text) {
    return text.toUtf8() + '\n';
}

void writeOutput(const Options& o, const CliIo& io, const QByteArray& bytes) {
    if (const auto path = o.value("--output")) {
        QSaveFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !interruption::commit(file))
            throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(*path, file.errorString()));
        io.out(line(*path));
    } else {
        io.out(bytes);
    }
}

PeriodOptions periodOptions(const Options& o) {
    const bool byQuarter = o.value("--quarter").has_value();
    if (byQuarter == (o.value("--from") || o.value("--to")))
        throw UsageError{QStringLiteral("informe --quarter ou --from e --to")};
    if (!byQuarter && !(o.value("--from") && o.value("--to")))
        throw UsageError{QStringLiteral("informe --from e --to")};
    PeriodOptions p;
    p.quarter = byQuarter ? int(integerOption(o, "--quarter", 0, 1, 4)) : 0;
    if (!byQuarter) {
        p.from = dateOption(*o.value("--from"), "--from");
        p.to = dateOption(*o.value("--to"), "--to");
        if (p.from > p.to) throw UsageError{QStringLiteral("--from é posterior a --to")};
    }
    const qint64 unit = integerOption(o, "--unit", 1, 1, 1000);
    if (unit != 1 && unit != 1000) throw UsageError{QStringLiteral("--unit aceita 1 ou 1000")};
    p.unit = int(unit);
    return p;
}

} // namespace tesmira::cli
