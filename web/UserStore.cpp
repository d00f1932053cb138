/*
 * Stores web users as "name:hash" lines in one file, with passwords hashed by libsodium's
 * crypto_pwhash_str at the interactive limits. Every call reads the whole file, and every change
 * rewrites the whole file through QSaveFile. verify runs one hash check whether or not the name
 * exists, and a process-wide counter records each check.
 */
#include "web/UserStore.h"

#include "data/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <sodium.h>

namespace tesmira::web {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Counts every hash verification across threads; hashChecks() reports it.
std::atomic<int> checks{0};

void initSodium() {
    if (sodium_init() < 0) throw UserStoreError{QStringLiteral("A biblioteca de criptografia não iniciou.")};
}

QByteArray hashOf(const QByteArray& password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), quint64(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw UserStoreError{QStringLiteral("Memória insuficiente para proteger a senha.")};
    // crypto_pwhash_str writes a NUL-terminated string, and QByteArray(hash) copies it up to the
    // NUL.
    return QByteArray(hash);
}

bool checkHash(const QByteArray& hash, const QByteArray& password) {
    ++checks;
    return crypto_pwhash_str_verify(hash.constData(), password.constData(), quint64(password.size())) == 0;
}

// A hash with the same cost as a user's, of a random password nobody knows.
const QByteArray& nobodysHash() {
    // Computed once, on first use, from 32 random bytes hex-encoded as the password.
    static const QByteArray hash = [] {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        return hashOf(QByteArray(reinterpret_cast<const char*>(secret), sizeof secret).toHex());
    }();
    return hash;
}

} // namespace

QString UserStore::defaultPath() {
    return programDirectory() + QStringLiteral("tesmira-web-usuarios");
}

bool UserStore::validName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

std::vector<UserStore::Entry> UserStore::read() const {
    std::vector<Entry> entries;
    QFile file(path_);
    if (!file.exists()) return entries;
    if (!file.open(QIODevice::ReadOnly))
        throw UserStoreError{QStringLiteral("Não foi possível ler %1: %2").arg(path_, file.errorString())};
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped; the name ends at the first
        // colon and the hash is the rest.
        if (colon <= 0) continue;
        entries.push_back({QString::fromUtf8(line.left(colon)), line.mid(colon + 1)});
    }
    return entries;
}

void UserStore::write(const std::vector<Entry>& entries) const {
    QByteArray bytes;
    for (const Entry& e : entries)
        bytes += e.name.toUtf8() + ':' + e.hash + '\n';
    QSaveFile file(path_);
    // The new file is owner-only before any hash reaches it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw UserStoreError{QStringLiteral("Não foi possível gravar %1: %2").arg(path_, file.errorString())};
}

void UserStore::add(const QString& name, const QByteArray& password) {
    if (!validName(name))
        throw UserStoreError{
            QStringLiteral("Nome de usuário inválido: use de 1 a 64 letras, dígitos, '.', '_' ou '-'.")};
    if (password.isEmpty()) throw UserStoreError{QStringLiteral("A senha não pode ser vazia.")};
    initSodium();
    const QByteArray hash = hashOf(password);
    std::vector<Entry> entries = read();
    // Adding an existing name replaces its hash and moves the entry to the end of the file.
    std::erase_if(entries, [&](const Entry& e) { return e.name == name; });
    entries.push_back({name, hash});
    write(entries);
}

bool UserStore::remove(const QString& name) {
    std::vector<Entry> entries = read();
    // Returns false, and leaves the file untouched, when the name is absent.
    if (std::erase_if(entries, [&](const Entry& e) { return e.name == name; }) == 0) return false;
    write(entries);
    return true;
}

QStringList UserStore::names() const {
    QStringList names;
    for (const Entry& e : read())
        names << e.name;
    return names;
}

bool UserStore::contains(const QString& name) const {
    const std::vector<Entry> entries = read();
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

bool UserStore::verify(const QString& name, const QByteArray& password) const {
    initSodium();
    const QByteArray& unknown = nobodysHash();
    // Valid names found in the file check against their own hash. Unknown and invalid names check
    // against nobody's hash, so every returning call costs one hash check whether the name exists
    // or not.
    if (validName(name))
        for (const Entry& e : read())
            if (e.name == name) return checkHash(e.hash, password);
    checkHash(unknown, password);
    return false;
}

int UserStore::hashChecks() {
    return checks;
}

} // namespace tesmira::web
