#include "data/QueryResult.h"

#include "data/DbError.h"

namespace tesmira {

int QueryResult::column(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    throw DbError(QStringLiteral("Campo '%1' não encontrado no resultado da consulta.").arg(name));
}

QString QueryResult::text(int row, const QString& col) const {
    const QVariant& v = value(row, col);
    return v.isNull() ? QString() : v.toString();
}

double QueryResult::number(int row, const QString& col) const {
    const QVariant& v = value(row, col);
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(
            QStringLiteral("'%1' não é um valor numérico válido (campo %2).").arg(v.toString(), col));
    return d;
}

} // namespace tesmira
