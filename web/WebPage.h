#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace tesmira::web {

// A request the program refuses, with its status (400, 404, …) and the reason in Portuguese.
struct WebError {
    int status = 400;
    QString message;
};

// The query's parameters, each at most once.
using Params = QMap<QString, QString>;

// What a route answers.
struct Reply {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Who the page is for: the signed-in user and the token the page's forms carry.
struct PageUser {
    QString name;
    std::string formToken;
    QString frame; // municipality, exercise year, local or server ledger
};

// Text for HTML content and attribute values.
QString esc(const QString& text);
// A query value, percent-encoded.
QString queryValue(const QString& text);
// A whole page: the title, the header with the user and the sign-out buttons (when signed in),
// the body; its style sheet and script are this site's own files below, nothing inline.
QByteArray htmlPage(const QString& title, const QString& body, const PageUser& user);
// The pages' style sheet (/estilo.css) and script (/tesmira.js).
QByteArray pageStyle();
QByteArray pageScript();
// The error page of a refusal.
Reply errorReply(const WebError& error, const PageUser& user);
// An amount as the Brazilian format writes it ("1.234,56").
QString brazilianAmount(double value);

} // namespace tesmira::web
