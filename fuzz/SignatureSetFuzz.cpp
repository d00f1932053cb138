// The signature document comes back from the ledger or from a file another workstation or an older
// release wrote, with any fields and types. Whatever reads as a document must take an edit of any
// entity, as long as the window lets it be typed, and store it so that it reads back as edited:
// a document that refuses one save refuses every later one.
#include "data/DataPacket.h"
#include "data/DbError.h"
#include "data/SignatureSet.h"

#include <QMap>
#include <cstdint>
#include <cstdlib>

using namespace tesmira;

namespace {

// The longest texts the signature window takes.
QString filled(const QString& stem, qsizetype length) {
    return (stem + QString(length, QLatin1Char('X'))).left(length);
}

EntitySignatures edited(EntitySignatures e, const QString& code) {
    e.codEmpresa = code;
    for (Signature& s : e.places) {
        s.faz = !s.faz;
        s.nome = filled(QStringLiteral("NOME "), 200);
        s.cargo = filled(QStringLiteral("CARGO "), 200);
        s.cpf = filled(QStringLiteral("CPF "), 20);
        s.tipo = (s.tipo + 1) % 4;
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataPacket stored;
    try {
        stored = readPacket(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const DbError&) {
        return 0;
    }
    SignatureSet set;
    set.adopt(std::move(stored));
    // Every entity the document names (the window's codes are short numbers), and one it does not.
    QStringList codes{QStringLiteral("999")};
    const int column = set.packet().fieldIndex(QStringLiteral("COD_EMPRESA"));
    for (const auto& row : set.packet().rows) {
        const QString code = entityCode(row.at(size_t(column)).toString());
        if (code.size() <= 4) codes << code;
    }
    QMap<QString, EntitySignatures> expected;
    for (const QString& code : std::as_const(codes)) {
        const EntitySignatures e = edited(set.find(code).value_or(EntitySignatures{}), code);
        set.put(e);
        expected.insert(code, e);
    }
    QByteArray bytes;
    try {
        bytes = writePacket(set.packet());
    } catch (const DbError&) {
        abort();
    }
    SignatureSet back;
    back.adopt(readPacket(bytes));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (back.find(it.key()) != it.value()) abort();
    return 0;
}
