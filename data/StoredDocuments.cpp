#include "data/StoredDocuments.h"

#include "data/DbError.h"
#include "data/Tdm.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tesmira {

namespace {

const int kKeyWidth = 100; // NOMEARQUIVO VARCHAR(100)
const int kMaxRenameTries = 1000;

// The document and, when a file was met, the fingerprint of that file: one statement, so
// one transaction, so a document is never stored without the mark that keeps its file from
// coming back.
const char* const kStore =
    "EXECUTE BLOCK (NOME VARCHAR(100) = ?, CONTEUDO BLOB SUB_TYPE 0 = ?, MARCA VARCHAR(100) = ?, "
    "IMPRESSAO BLOB SUB_TYPE 0 = ?) AS BEGIN "
    "UPDATE OR INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:NOME, :CONTEUDO) "
    "MATCHING (NOMEARQUIVO); "
    "IF (MARCA IS NOT NULL) THEN "
    "UPDATE OR INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:MARCA, :IMPRESSAO) "
    "MATCHING (NOMEARQUIVO); "
    "END";
const char* const kSelect = "select * from XMLFORFILES where NOMEARQUIVO = ?";

struct FileCopy {
    QString fingerprint;
    QByteArray bytes;
    bool readable = false;
};

// Size, modification time and content hash: a file renamed back, copied in again or edited
// differs; the same file left in place does not.
FileCopy readFile(const QString& path) {
    const QFileInfo info(path);
    FileCopy copy;
    QFile file(path);
    copy.readable = file.open(QIODevice::ReadOnly);
    if (copy.readable) copy.bytes = file.readAll();
    const QString hash =
        copy.readable
            ? QString::fromLatin1(QCryptographicHash::hash(copy.bytes, QCryptographicHash::Sha256).toHex())
            : QStringLiteral("ilegivel");
    copy.fingerprint = QStringLiteral("tamanho=%1;modificado=%2;sha256=%3")
                           .arg(info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch())
                           .arg(hash);
    return copy;
}

bool isFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

DocumentStore::DocumentStore(Tdm& dm, FileMove move) : dm_(dm), move_(std::move(move)) {
    if (!move_) move_ = [](const QString& from, const QString& to) { return QFile::rename(from, to); };
}

QString DocumentStore::key(const QString& path) {
    return QFileInfo(path).fileName().toUpper();
}

QString DocumentStore::importedMarkerKey(const QString& path) {
    return key(path) + QStringLiteral(".IMPORTADO");
}

QString DocumentStore::storedMarker(const QString& path) {
    const QueryResult r = dm_.select(QLatin1String(kSelect), {importedMarkerKey(path)});
    if (r.isEmpty()) return QString();
    return QString::fromUtf8(r.value(0, QStringLiteral("ARQUIVO")).toByteArray());
}

void DocumentStore::store(const QString& path, const QByteArray& content, const QString& fingerprint) {
    const QString name = key(path);
    if (name.isEmpty())
        throw DbError(QStringLiteral("Caminho de documento sem nome de arquivo: \"%1\".").arg(path));
    if (name.size() > kKeyWidth || (!fingerprint.isEmpty() && importedMarkerKey(path).size() > kKeyWidth))
        throw DbError(QStringLiteral("Nome de documento longo demais: \"%1\".").arg(name));
    dm_.execute(QLatin1String(kStore),
                {name, content,
                 fingerprint.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : importedMarkerKey(path),
                 fingerprint.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : fingerprint.toUtf8()});
}

QString DocumentStore::renameAside(const QString& path, const QString& tag) {
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString name = info.fileName();
    for (int n = 1; n <= kMaxRenameTries; ++n) {
        const QString prefix =
            n == 1 ? QStringLiteral("_%1_").arg(tag) : QStringLiteral("_%1_%2_").arg(tag, QString::number(n));
        const QString target = QDir(folder).filePath(prefix + name);
        if (QFileInfo::exists(target)) continue;
        return move_(path, target) ? target : QString();
    }
    return {};
}

bool DocumentStore::moveAside(const QString& path, QString* warning) {
    if (!renameAside(path, QStringLiteral("IMPORTADO")).isEmpty()) {
        // Renamed: the file is gone, and so must be its mark, or the same file put back
        // by hand (same size, time and content) would be ignored.
        dm_.execute(QStringLiteral("delete from XMLFORFILES where NOMEARQUIVO = ?"),
                    {importedMarkerKey(path)});
        return true;
    }
    if (warning)
        *warning = QStringLiteral("O arquivo \"%1\" não pôde ser renomeado. Ele já foi levado em conta e não "
                                  "será importado de novo; remova-o da pasta quando puder.")
                       .arg(QDir::toNativeSeparators(path));
    return false;
}

void DocumentStore::importFile(const QString& path, QString* warning) {
    // A print's snapshot writes nothing: the file waits for the next load outside one, and the
    // stored copy serves meanwhile.
    if (dm_.inSnapshot() || !isFile(path)) return;
    const FileCopy copy = readFile(path);
    if (storedMarker(path) == copy.fingerprint) {
        moveAside(path, warning);
        return;
    }
    if (!copy.readable)
        throw DbError(
            QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QDir::toNativeSeparators(path)));
    try {
        (void)readPacket(copy.bytes);
    } catch (const DbError& e) {
        // Left in the shared folder it would stop every print on every workstation: it goes
        // aside, the user hears of it once, and the copy in the ledger serves meanwhile.
        const QString rejected = renameAside(path, QStringLiteral("REJEITADO"));
        if (rejected.isEmpty())
            throw DbError(QStringLiteral("O arquivo \"%1\" não pode ser importado. %2")
                              .arg(QDir::toNativeSeparators(path), e.text()));
        if (warning)
            *warning = QStringLiteral("O arquivo \"%1\" não pôde ser importado e foi renomeado para \"%2\"; "
                                      "vale a cópia guardada na base de dados. %3")
                           .arg(QDir::toNativeSeparators(path), QFileInfo(rejected).fileName(), e.text());
        return;
    }
    store(path, copy.bytes, copy.fingerprint);
    moveAside(path, warning);
}

bool DocumentStore::save(const DataPacket& packet, const QString& path, QString* warning) {
    if (warning) warning->clear();
    if (packet.rows.empty()) return false;
    const QByteArray content = writePacket(packet);
    const bool fileThere = isFile(path);
    store(path, content, fileThere ? readFile(path).fingerprint : QString());
    if (fileThere) moveAside(path, warning);
    return true;
}

bool DocumentStore::load(DataPacket& packet, const QString& path, QString* warning) {
    if (warning) warning->clear();
    importFile(path, warning);
    const QueryResult r = dm_.select(QLatin1String(kSelect), {key(path)});
    if (r.isEmpty()) return false;
    DataPacket loaded = readPacket(r.value(0, QStringLiteral("ARQUIVO")).toByteArray());
    packet = std::move(loaded);
    return true;
}

bool DocumentStore::exists(const QString& path, QString* warning) {
    if (warning) warning->clear();
    importFile(path, warning);
    const QueryResult r = dm_.select(QLatin1String(kSelect), {key(path)});
    return !r.isEmpty() && !r.text(0, QStringLiteral("NOMEARQUIVO")).isEmpty();
}

bool SAVE_XML_DB(Tdm& dm, const DataPacket& CDS, const QString& ARQUIVO, QString* aviso) {
    return DocumentStore(dm).save(CDS, ARQUIVO, aviso);
}

bool LOAD_XML_DB(Tdm& dm, DataPacket& CDS, const QString& ARQUIVO, QString* aviso) {
    return DocumentStore(dm).load(CDS, ARQUIVO, aviso);
}

bool XML_DB_EXISTE(Tdm& dm, const QString& ARQUIVO, QString* aviso) {
    return DocumentStore(dm).exists(ARQUIVO, aviso);
}

} // namespace tesmira
