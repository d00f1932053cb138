#include "data/DataPacket.h"
#include "data/SignatureSet.h"
#include "data/StoredDocuments.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

namespace tesmira {
namespace {

// A document written elsewhere with other types for known fields: a flag where this program
// keeps the role index, a number where it keeps the flag.
TEST(SignatureSetTest, OtherFieldTypesInTheStoredDocumentAreConformedAndSavesGoOn) {
    testing::LedgerFixture ledger;
    DataPacket stored = SignatureSet::emptyPacket();
    for (PacketField& f : stored.fields) {
        if (f.name == QLatin1String("TIPO_ESQUERDA")) f.type = PacketType::Boolean;
        if (f.name == QLatin1String("FAZ_CENTRO")) f.type = PacketType::I4;
    }
    std::vector<QVariant> row(stored.fields.size());
    row[size_t(stored.fieldIndex(QStringLiteral("COD_EMPRESA")))] = QStringLiteral("1");
    row[size_t(stored.fieldIndex(QStringLiteral("TIPO_ESQUERDA")))] = true;
    row[size_t(stored.fieldIndex(QStringLiteral("FAZ_CENTRO")))] = 1;
    row[size_t(stored.fieldIndex(QStringLiteral("NOME_CENTRO")))] = QStringLiteral("CONTADOR");
    stored.rows.push_back(row);
    ASSERT_TRUE(SAVE_XML_DB(ledger.dm(), stored, SignatureSet::documentPath(ledger.dm())));

    SignatureSet set;
    set.prepare(ledger.dm());
    std::optional<EntitySignatures> e = set.find(QStringLiteral("1"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->places[0].tipo, 1) << "a true flag is role 1";
    EXPECT_TRUE(e->places[1].faz);
    EXPECT_EQ(e->places[1].nome, QStringLiteral("CONTADOR"));

    e->places[0].tipo = 2;
    e->places[1].faz = false;
    set.put(*e);
    ASSERT_NO_THROW(set.save(ledger.dm()));
    EntitySignatures other;
    other.codEmpresa = QStringLiteral("2");
    other.places[2].tipo = 3;
    set.put(other);
    ASSERT_NO_THROW(set.save(ledger.dm())) << "every later save, too";

    SignatureSet reread;
    reread.prepare(ledger.dm());
    const std::optional<EntitySignatures> back = reread.find(QStringLiteral("1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->places[0].tipo, 2);
    EXPECT_FALSE(back->places[1].faz);
    ASSERT_TRUE(reread.find(QStringLiteral("2")));
    EXPECT_EQ(reread.find(QStringLiteral("2"))->places[2].tipo, 3);
}

EntitySignatures entity(const char* code, const char* name) {
    EntitySignatures e;
    e.codEmpresa = QLatin1String(code);
    e.places[1].faz = true;
    e.places[1].nome = QLatin1String(name);
    return e;
}

// A document that gives a text field no width, with a value longer than this program's width
// for it: read, edited and written again with every value kept.
TEST(SignatureSetTest, AStoredValueWiderThanTheFieldIsKeptAndSavesGoOn) {
    const QString longCode(40, QLatin1Char('9'));
    const QByteArray xml =
        QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                       "<FIELDS><FIELD attrname=\"COD_EMPRESA\" fieldtype=\"string\"/>"
                       "<FIELD attrname=\"NOME_CENTRO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS>"
                       "<PARAMS/></METADATA><ROWDATA><ROW COD_EMPRESA=\"%1\" NOME_CENTRO=\"MARIA\"/>"
                       "</ROWDATA></DATAPACKET>")
            .arg(longCode)
            .toUtf8();
    SignatureSet set;
    set.adopt(readPacket(xml));
    set.put(entity("2", "CONTADOR"));
    QByteArray written;
    ASSERT_NO_THROW(written = writePacket(set.packet()));
    const DataPacket back = readPacket(written);
    const int code = back.fieldIndex(QStringLiteral("COD_EMPRESA"));
    ASSERT_GE(code, 0);
    QStringList codes;
    for (const auto& row : back.rows)
        codes << row.at(size_t(code)).toString();
    EXPECT_TRUE(codes.contains(longCode)) << codes.join(QLatin1Char(',')).toStdString();
}

// Two workstations open the window at the same time and confirm different entities: neither
// loses the other's.
TEST(SignatureSetTest, SavesOfDifferentEntitiesFromTwoWorkstationsBothStay) {
    testing::LedgerFixture ledger;
    SignatureSet first;
    first.put(entity("1", "ANTIGO"));
    first.save(ledger.dm());

    SignatureSet a, b;
    a.prepare(ledger.dm());
    b.prepare(ledger.dm());
    a.put(entity("2", "DA ESTACAO A"));
    a.save(ledger.dm());
    b.put(entity("3", "DA ESTACAO B"));
    b.save(ledger.dm());
    ASSERT_TRUE(b.find(QStringLiteral("2"))) << "the set holds the document as stored";

    SignatureSet reread;
    reread.prepare(ledger.dm());
    for (const auto& [code, name] :
         {std::pair{"1", "ANTIGO"}, std::pair{"2", "DA ESTACAO A"}, std::pair{"3", "DA ESTACAO B"}}) {
        const std::optional<EntitySignatures> e = reread.find(QLatin1String(code));
        ASSERT_TRUE(e) << code;
        EXPECT_EQ(e->places[1].nome, QLatin1String(name));
    }

    // The same entity from both: the later confirmation would overwrite one it never saw, and is
    // refused with nothing stored; the others stay.
    a.put(entity("1", "NOVO A"));
    b.put(entity("1", "NOVO B"));
    a.save(ledger.dm());
    EXPECT_THROW(b.save(ledger.dm()), SignatureConflict);
    reread.prepare(ledger.dm());
    EXPECT_EQ(reread.find(QStringLiteral("1"))->places[1].nome, QStringLiteral("NOVO A"));
    EXPECT_TRUE(reread.find(QStringLiteral("2")));
    EXPECT_TRUE(reread.find(QStringLiteral("3")));
    // Read again, B's change goes in over A's.
    b.prepare(ledger.dm());
    b.put(entity("1", "NOVO B"));
    b.save(ledger.dm());
    reread.prepare(ledger.dm());
    EXPECT_EQ(reread.find(QStringLiteral("1"))->places[1].nome, QStringLiteral("NOVO B"));
}

// Two stores interleaved: B stores another entity while A's save is between its reading and its
// writing. A's save is refused as a whole (B's entity would otherwise be lost); confirmed again, it
// keeps both.
TEST(SignatureSetTest, AStoreBetweenAnotherSavesReadAndWriteRefusesThatSave) {
    testing::LedgerFixture ledger;
    Tdm& stationA = ledger.dm();
    Tdm stationB(stationA.settings());
    SignatureSet first;
    first.put(entity("1", "ANTIGO"));
    first.save(stationA);

    SignatureSet a, b;
    a.prepare(stationA);
    b.prepare(stationB);
    a.put(entity("2", "DA ESTACAO A"));
    b.put(entity("3", "DA ESTACAO B"));
    bool interleaved = false;
    stationA.beforeStatement = [&](const QString& sql) {
        if (interleaved || !stationA.inTransaction() || !sql.startsWith(QLatin1String("EXECUTE BLOCK")))
            return;
        interleaved = true;
        b.save(stationB);
    };
    try {
        a.save(stationA);
        ADD_FAILURE() << "A's save should have been refused";
    } catch (const SignatureConflict& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("nada foi gravado"))) << e.text().toStdString();
    }
    stationA.beforeStatement = nullptr;
    ASSERT_TRUE(interleaved);
    SignatureSet reread;
    reread.prepare(stationA);
    EXPECT_FALSE(reread.find(QStringLiteral("2"))) << "nothing of A's refused save";
    EXPECT_TRUE(reread.find(QStringLiteral("3")));

    a.save(stationA);
    reread.prepare(stationA);
    for (const char* code : {"1", "2", "3"})
        EXPECT_TRUE(reread.find(QLatin1String(code))) << code;
}

} // namespace
} // namespace tesmira
