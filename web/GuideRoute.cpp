/*
 * Finds the user guide's installed folder and serves its files. Requests are limited to plain file
 * names, and each is checked to resolve inside that folder.
 */
#include "web/GuideRoute.h"

#include "data/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tesmira::web {

namespace {

struct Kind {
    const char* extension;
    const char* contentType;
};
const Kind kKinds[] = {
    {".html", "text/html; charset=utf-8"}, {".css", "text/css; charset=utf-8"}, {".png", "image/png"}};

} // namespace

// The first candidate holding index.html wins. The two folders near the executable are tried only
// when a QCoreApplication exists, since applicationDirPath needs one.
QString webGuideDirectory() {
    QStringList candidates{programDirectory() + QStringLiteral("guia")};
    if (QCoreApplication::instance()) {
        const QDir program(QCoreApplication::applicationDirPath());
        candidates << program.absoluteFilePath(QStringLiteral("guia"))
                   << program.absoluteFilePath(QStringLiteral("../share/tesmira/guia"));
    }
    for (const QString& dir : candidates)
        if (QFileInfo(dir + QStringLiteral("/index.html")).isFile())
            return QDir::cleanPath(dir) + QLatin1Char('/');
    return {};
}

Reply guideRoute(const QString& page, const QString& guideDirectory) {
    // Every refused, missing or unreadable page gets this same 404.
    const WebError missing{404, QStringLiteral("Esta página do guia não existe.")};
    if (guideDirectory.isEmpty())
        throw WebError{404, QStringLiteral("O guia do usuário não está instalado neste servidor.")};
    const QString name = page.isEmpty() ? QStringLiteral("index.html") : page;
    // "index.html" and "tabela-2.css" pass; "../x.html", "a.b.html" and "img/x.png" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]+\\.(html|css|png)$"));
    if (!plain.match(name).hasMatch()) throw missing;
    // The name holds no separator or dot segment; the folder's own links are not followed out.
    const QFileInfo file(guideDirectory + name);
    const QString folder = QFileInfo(guideDirectory).canonicalFilePath();
    // canonicalPath resolves links, so a file in the folder that links elsewhere has a different
    // canonical parent and is refused. An empty canonical folder means the folder itself is gone.
    if (!file.isFile() || folder.isEmpty() || file.canonicalPath() != folder) throw missing;
    QFile in(file.filePath());
    if (!in.open(QIODevice::ReadOnly)) throw missing;
    Reply r;
    r.body = in.readAll();
    // The pattern above guarantees that exactly one extension matches.
    for (const Kind& k : kKinds)
        if (name.endsWith(QLatin1String(k.extension))) r.contentType = k.contentType;
    r.headers.push_back({"Cache-Control", "max-age=300"});
    return r;
}

} // namespace tesmira::web
