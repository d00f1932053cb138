#pragma once

#include "web/WebPage.h"

#include <QDate>
#include <QString>

namespace tesmira::web {

// The period and unit of an address: trimestre=1..4, or de=DD/MM/AAAA&ate=DD/MM/AAAA, and
// unidade=1 or 1000 (1 when absent).
struct WebPeriod {
    int quarter = 0; // 0: the dates
    QDate from, to;
    int unit = 1;
    // The same choice as query parameters, for links.
    QString query() const;
};

// Throws WebError (400) naming what is wrong; with `required` false an address without any
// period gives the first quarter.
WebPeriod periodParams(const Params& params, bool required = true);

} // namespace tesmira::web
