#include "data/IniFile.h"

#include "data/Cp1252.h"
#include "data/DbError.h"

#include <QFile>
#include <QSaveFile>

namespace tesmira {

namespace {

struct Line {
    qsizetype begin; // first byte of the line
    qsizetype end;   // one past the last byte before the line break
    qsizetype next;  // first byte of the following line
};

std::vector<Line> splitLines(const QByteArray& bytes) {
    std::vector<Line> lines;
    // A UTF-8 byte-order mark belongs to no line: the platform's reader ignores it, and a
    // write keeps it where it is.
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
        qsizetype end = nl < 0 ? bytes.size() : nl;
        if (end > pos && bytes[end - 1] == '\r') --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

// "[name]" → name, trimmed; empty optional for other lines.
bool sectionName(const QByteArray& line, QString* name) {
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || t.front() != '[') return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return false;
    *name = cp1252::decodeGuess(t.mid(1, close - 1)).trimmed();
    return true;
}

// The value as the platform's reader gives it: without surrounding blanks, and without one pair
// of double quotes around it.
QString valueText(const QByteArray& raw) {
    const QString v = cp1252::decodeGuess(raw).trimmed();
    if (v.size() >= 2 && v.front() == QLatin1Char('"') && v.back() == QLatin1Char('"'))
        return v.mid(1, v.size() - 2);
    return v;
}

bool isComment(const QByteArray& trimmed) {
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

} // namespace

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return fromBytes(file.readAll());
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    IniFile ini;
    QString section;
    for (const Line& l : splitLines(bytes)) {
        const QByteArray line = bytes.mid(l.begin, l.end - l.begin);
        QString name;
        if (sectionName(line, &name)) {
            section = name;
            continue;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || isComment(trimmed)) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        ini.entries_.push_back(
            {section, cp1252::decodeGuess(line.left(eq)).trimmed(), valueText(line.mid(eq + 1))});
    }
    return ini;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    // The first occurrence wins, as with the platform's own reader.
    for (const Entry& e : entries_)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    return fallback;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    for (const Entry& e : entries_)
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 &&
            e.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray IniFile::withKey(const QByteArray& bytes, const QString& section, const QString& key,
                            const QString& value) {
    const QByteArray newValue = cp1252::encode(value);
    const std::vector<Line> lines = splitLines(bytes);
    const QByteArray eol = bytes.contains("\r\n") || bytes.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");

    bool inSection = false;
    qsizetype sectionEnd = -1; // where a new key of the section goes: after its last non-blank line
    for (const Line& l : lines) {
        const QByteArray line = bytes.mid(l.begin, l.end - l.begin);
        QString name;
        if (sectionName(line, &name)) {
            if (inSection) break; // the next section starts: the key was not in ours
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) sectionEnd = l.next;
            continue;
        }
        if (!inSection) continue;
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        sectionEnd = l.next;
        if (isComment(trimmed)) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        if (cp1252::decodeGuess(line.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        QByteArray out = bytes;
        out.replace(l.begin + eq + 1, l.end - (l.begin + eq + 1), newValue);
        return out;
    }

    QByteArray out = bytes;
    const QByteArray entry = cp1252::encode(key) + '=' + newValue + eol;
    if (sectionEnd >= 0) {
        // The section's last line may lack a line break when it ends the file.
        QByteArray insert = entry;
        if (sectionEnd == out.size() && !out.isEmpty() && !out.endsWith('\n')) insert.prepend(eol);
        out.insert(sectionEnd, insert);
        return out;
    }
    if (!out.isEmpty() && !out.endsWith('\n')) out.append(eol);
    out.append('[' + cp1252::encode(section) + ']' + eol + entry);
    return out;
}

void IniFile::writeKey(const QString& path, const QString& section, const QString& key,
                       const QString& value) {
    QSaveFile out(path);
    // Where the folder is not writable (a shared installation folder) the file itself may
    // still be: it is then written in place.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, out.errorString()));
    // Read as late as possible, so that an edit another program of the suite made meanwhile
    // is kept.
    QByteArray bytes;
    {
        QFile in(path);
        if (in.exists()) {
            if (!in.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("Não foi possível ler %1: %2").arg(path, in.errorString()));
            bytes = in.readAll();
        }
    }
    const QByteArray written = withKey(bytes, section, key, value);
    if (out.write(written) != written.size() || !out.commit())
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(path, out.errorString()));
}

} // namespace tesmira
