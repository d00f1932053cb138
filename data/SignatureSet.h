#pragma once

#include "data/DataPacket.h"
#include "data/DbError.h"
#include "data/StoredDocuments.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tesmira {

class Tdm;

// A save refused because another workstation changed the signatures meanwhile: nothing stored.
class SignatureConflict : public DbError {
  public:
    using DbError::DbError;
};

// Left, centre and right, in the order of the set's field names.
enum class SignaturePlace { Esquerda = 0, Centro = 1, Direita = 2 };

struct Signature {
    bool faz = false; // shown in reports
    QString nome;
    QString cargo;
    QString cpf;
    int tipo = 0; // index of the role last chosen in the window (0 = none)
    bool operator==(const Signature&) const = default;
};

// One entity's row of the signature set.
struct EntitySignatures {
    QString codEmpresa; // already reduced by entityCode()
    std::array<Signature, 3> places;

    bool operator==(const EntitySignatures&) const = default;
    Signature& at(SignaturePlace p) { return places[size_t(p)]; }
    const Signature& at(SignaturePlace p) const { return places[size_t(p)]; }
};

// "007", " 7 " and "7" are one entity: digits lose their leading zeros ("000" is "0"); any other
// text is only trimmed.
QString entityCode(const QString& text);

// The report signatures of every entity, one row each, kept as the stored document
// "ASSINATURA_RELATORIO.XML" of the year's data directory. The main data module holds one for
// the program's lifetime; the signature window edits it and the report check reads it.
class SignatureSet {
  public:
    static const char* const kDocument;

    // The set's fields in their stored order, no rows.
    static DataPacket emptyPacket();
    // Where the document is looked for on disk: the year's data directory + kDocument.
    static QString documentPath(const Tdm& dm);

    bool isOpen() const { return open_; }
    // Closes the set and drops its rows and filter.
    void close();

    // Opens the set when needed and loads the stored document into it (importing a file left in
    // the data directory), dropping edits not saved; without a stored document the set keeps what
    // it had. `warning` gets the store's message about a file it could not move
    // aside. Throws DbError.
    void prepare(Tdm& dm, QString* warning = nullptr);

    // Takes a stored document as the set's rows, as prepare() does with what it loads: fields
    // missing are added, known fields stored with another type are conformed.
    void adopt(DataPacket stored);

    // Restricts filteredRow() to one entity (reduced by entityCode()); the filter stays on until
    // cleared.
    void setFilter(const QString& code);
    void clearFilter();
    const std::optional<QString>& filter() const { return filter_; }
    std::optional<EntitySignatures> filteredRow() const;

    std::optional<EntitySignatures> find(const QString& code) const;
    // Edits the entity's row, or appends one; save() stores it.
    void put(const EntitySignatures& row);
    // Stores the entities put since the last save: in one transaction the stored document is
    // read again and only their rows are replaced in it, so that what another workstation saved
    // for other entities meanwhile is kept. When another workstation changed one of those
    // entities since this set read it, or stored the document while this save ran, nothing is
    // stored and SignatureConflict is thrown. The set then holds the document as stored. Throws
    // DbError; the stored document and the set are then unchanged.
    void save(Tdm& dm, QString* warning = nullptr);

    const DataPacket& packet() const { return packet_; }
    // How the store renames an imported file (the file system's rename unless set).
    void setFileMove(FileMove move) { move_ = std::move(move); }

  private:
    int rowOf(const QString& code) const;
    EntitySignatures rowAt(int row) const;
    // A document written elsewhere may lack fields: they are added, empty.
    void addMissingFields();

    DataPacket packet_;
    bool open_ = false;
    QStringList edited_; // entity codes put since the last save
    // Their rows as this set read them (none for an entity that had no row).
    QHash<QString, std::optional<EntitySignatures>> asRead_;
    std::optional<QString> filter_;
    FileMove move_;
};

} // namespace tesmira
