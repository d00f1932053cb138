#pragma once

#include "data/DataPacket.h"

#include <QString>
#include <functional>

namespace tesmira {

class Tdm;

// Renames a file within its folder; false when the file system refused.
using FileMove = std::function<bool(const QString& from, const QString& to)>;

// Small settings documents kept in the ledger (table XMLFORFILES) under the upper-cased file
// name of their path, so that every workstation sees one copy. A file found at the path is a
// newer copy: it is imported once and then renamed "_IMPORTADO_" + name (with a number when
// that name is taken). A file that cannot be renamed is remembered by size, time and content
// hash under the key + ".IMPORTADO", so that it is never imported again over later saves.
//
// A file that is not a valid document is renamed "_REJEITADO_" + name and the stored copy
// serves, with a warning; only when it cannot be renamed does the import fail. Database and
// parse failures throw DbError and leave the store and the caller's set as they were. A file that could not
// be renamed is not a failure: the operation completes and `warning`, when given, receives a message for the
// user (it is cleared otherwise). Inside a snapshot of the ledger (a print) nothing is imported.
class DocumentStore {
  public:
    explicit DocumentStore(Tdm& dm, FileMove move = {});

    // Stores the rows of `packet`; a set without rows stores nothing and touches no file.
    // Returns whether something was stored. A file at `path` is renamed without being
    // imported: what was saved wins.
    bool save(const DataPacket& packet, const QString& path, QString* warning = nullptr);
    // Imports a file at `path`, then replaces `packet` with the stored document. Returns false
    // (and leaves `packet` as it was) when no document is stored.
    bool load(DataPacket& packet, const QString& path, QString* warning = nullptr);
    // Imports a file at `path`, then tells whether the document is stored.
    bool exists(const QString& path, QString* warning = nullptr);

    static QString key(const QString& path);
    static QString importedMarkerKey(const QString& path);

  private:
    void importFile(const QString& path, QString* warning);
    QString storedMarker(const QString& path);
    void store(const QString& path, const QByteArray& content, const QString& fingerprint);
    bool moveAside(const QString& path, QString* warning);
    // Renames the file "_<tag>_" + name (a number added while taken); its new path, or nothing.
    QString renameAside(const QString& path, const QString& tag);

    Tdm& dm_;
    FileMove move_;
};

// The main data module's operations, on the default file system.
bool SAVE_XML_DB(Tdm& dm, const DataPacket& CDS, const QString& ARQUIVO, QString* aviso = nullptr);
bool LOAD_XML_DB(Tdm& dm, DataPacket& CDS, const QString& ARQUIVO, QString* aviso = nullptr);
bool XML_DB_EXISTE(Tdm& dm, const QString& ARQUIVO, QString* aviso = nullptr);

} // namespace tesmira
