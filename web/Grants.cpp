/*
 * Keeps the grant list as a UTF-8 file holding one name per line. Every question rereads the file
 * and every change rewrites it whole.
 */
#include "web/Grants.h"

#include "data/Settings.h"
#include "web/UserStore.h"

#include <QFile>
#include <QSaveFile>

namespace tesmira::web {

QString GrantStore::defaultPath() {
    return programDirectory() + QStringLiteral("tesmira-web-permissoes");
}

// A missing file means nobody has the grant; it is not an error. Blank lines and surrounding
// spaces are ignored.
QStringList GrantStore::names() const {
    QStringList names;
    QFile file(path_);
    if (!file.exists()) return names;
    if (!file.open(QIODevice::ReadOnly))
        throw UserStoreError{QStringLiteral("Não foi possível ler %1: %2").arg(path_, file.errorString())};
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(raw.trimmed());
        if (!name.isEmpty()) names << name;
    }
    return names;
}

bool GrantStore::allows(const QString& name) const {
    return !name.isEmpty() && names().contains(name, Qt::CaseInsensitive);
}

// QSaveFile replaces the file only at commit, so a failed write leaves the old list in place. The
// new file is readable and writable by its owner only.
void GrantStore::write(const QStringList& names) const {
    QByteArray bytes;
    for (const QString& n : names)
        bytes += n.toUtf8() + '\n';
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw UserStoreError{QStringLiteral("Não foi possível gravar %1: %2").arg(path_, file.errorString())};
}

bool GrantStore::grant(const QString& name) {
    if (!UserStore::validName(name))
        throw UserStoreError{
            QStringLiteral("Nome de usuário inválido: use de 1 a 64 letras, dígitos, '.', '_' ou '-'.")};
    QStringList all = names();
    // A name already present in any case ("Ana" against "ana") returns false and writes nothing.
    if (all.contains(name, Qt::CaseInsensitive)) return false;
    all << name;
    write(all);
    return true;
}

bool GrantStore::revoke(const QString& name) {
    QStringList all = names();
    const qsizetype before = all.size();
    // Removes every case variant of the name, so duplicates left by hand editing go too.
    all.removeIf([&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    if (all.size() == before) return false;
    write(all);
    return true;
}

} // namespace tesmira::web
