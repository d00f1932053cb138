#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace tesmira {

// Field types of the platform's XML data packets, named in the packet by their text
// (packetTypeName). Values in memory: texts and memos as QString, integers as int / uint /
// qint64, r8 as double, fixed as exact decimal text (QString), boolean as bool, date as QDate,
// time as QTime, dateTime and SQLdateTime as QDateTime (local time), bin.hex as QByteArray.
enum class PacketType {
    String,
    StringUni,
    I1,
    UI1,
    I2,
    UI2,
    I4,
    UI4,
    I8,
    R8,
    Fixed,
    Boolean,
    Date,
    Time,
    DateTime,
    SqlDateTime,
    BinHex,
};

QString packetTypeName(PacketType type);

struct PacketField {
    QString name;
    PacketType type = PacketType::String;
    int width = 0;    // WIDTH: characters of a string, digits of a fixed; 0 when absent
    int decimals = 0; // DECIMALS of a fixed
    QString subtype;  // SUBTYPE: "Text" makes a bin.hex a memo of plain text
    bool required = false;
    bool readonly = false;

    // A bin.hex memo holds text, written as escaped text rather than base64.
    bool isMemo() const;
    bool operator==(const PacketField&) const = default;
};

// One in-memory data set as the platform saves it: field definitions, the current rows
// (change log already folded in) and the PARAMS attributes other than the change log, in
// their order. A null value is an invalid QVariant.
struct DataPacket {
    std::vector<PacketField> fields;
    std::vector<std::vector<QVariant>> rows;
    std::vector<std::pair<QString, QString>> params;

    int fieldIndex(const QString& name) const;                  // -1 when absent; names compared without case
    const QVariant& value(int row, const QString& field) const; // throws DbError on an unknown field
    bool isEmpty() const { return rows.empty(); }
    bool operator==(const DataPacket&) const = default;
};

// Reads a packet written by the platform or by writePacket. Throws DbError with a message
// for the user on anything that is not a well-formed packet of known types and valid values.
DataPacket readPacket(const QByteArray& bytes);

// The platform's form: declaration, two blanks, the packet on one line, no final newline.
// Pure ASCII text is written without an encoding declaration; any other text as UTF-8 with
// encoding="UTF-8". Throws DbError on a value that does not fit its field's type.
QByteArray writePacket(const DataPacket& packet);

} // namespace tesmira
