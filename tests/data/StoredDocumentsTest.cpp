/*
 * Tests the document store that keeps XML data packets in the XMLFORFILES table, keyed by file
 * name, and imports files found in a ledger's year folder. Each test writes files with put, calls
 * the free functions SAVE_XML_DB, LOAD_XML_DB and XML_DB_EXISTE or a DocumentStore object, then
 * checks three places: the store's answers, the table read directly by SQL, and the folder. A
 * DocumentStore can be built with a rename callback, which lets a test make every rename fail. The
 * expected rules are these: an imported file is renamed aside and never overwrites an earlier
 * trace, a failed rename is reported in the warning, and a failure leaves both the caller's packet
 * and the stored copy as they were.
 */
#include "data/StoredDocuments.h"

#include "data/DbError.h"
#include "support/LedgerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

using testing::LedgerFixture;

// Key used by every test, in upper case. storedKeys expects this exact text back even when a
// lower-case path was passed in.
const QString kName = QStringLiteral("ASSINATURA_RELATORIO.XML");

// Sets every attribute of one field descriptor. Width and decimals default to 0, subtype to empty
// and both flags to false, so callers name only what differs.
PacketField fld(const QString& name, PacketType type, int width = 0, int decimals = 0,
                const QString& subtype = {}, bool required = false, bool readonly = false) {
    PacketField f;
    f.name = name;
    f.type = type;
    f.width = width;
    f.decimals = decimals;
    f.subtype = subtype;
    f.required = required;
    f.readonly = readonly;
    return f;
}

// A signature-like set with one row per entity.
DataPacket signatures(const QStringList& names) {
    // The four fields line up with the four values of each row below: index, flag, name and type.
    DataPacket p;
    p.fields = {fld(QStringLiteral("COD_EMPRESA"), PacketType::String, 6),
                fld(QStringLiteral("FAZ_CENTRO"), PacketType::Boolean),
                fld(QStringLiteral("NOME_CENTRO"), PacketType::String, 200),
                fld(QStringLiteral("TIPO_CENTRO"), PacketType::I4)};
    // COD_EMPRESA gets the row index as text, so N names give N rows with codes "0" to "N-1". An
    // empty list gives the fields but no rows, which is the empty set that
    // EmptySetStoresNothingAndLeavesTheFile saves.
    for (qsizetype i = 0; i < names.size(); ++i)
        p.rows.push_back({QString::number(i), true, names[i], 2});
    return p;
}

// Only column 2, NOME_CENTRO, is compared, so two packets with the same names in the same order
// count as equal here.
QStringList namesOf(const DataPacket& p) {
    QStringList out;
    for (const auto& row : p.rows)
        out << row.at(2).toString();
    return out;
}

class StoredDocumentsTest : public ::testing::Test {
  protected:
    LedgerFixture ledger;
    // home() is joined to the folder name without a separator, so it is expected to end in one.
    // This year folder holds the document file and every renamed trace.
    QString folder = ledger.home() + QStringLiteral("ARQ2020");
    QString path = folder + QLatin1Char('/') + kName;
    // Name given to the first imported file. When it is taken, the later names carry _2_, _3_ and
    // so on, as ATakenImportedNameGivesTheNextFreeOne checks.
    QString traceName = folder + QStringLiteral("/_IMPORTADO_") + kName;

    // Static helper writing raw bytes. A failed ASSERT_TRUE here returns only from put, not from
    // the calling test.
    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A missing or unreadable file reads as an empty array, so comparing the result with non-empty
    // bytes also proves the file exists.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What the database holds under a key, read past the store.
    QStringList storedKeys() {
        // Ordered by key so the list compares the same way every time. An empty table gives an
        // empty list.
        const QueryResult r =
            ledger.dm().select(QStringLiteral("select NOMEARQUIVO from XMLFORFILES order by 1"));
        QStringList keys;
        for (int i = 0; i < r.size(); ++i)
            keys << r.text(i, QStringLiteral("NOMEARQUIVO"));
        return keys;
    }
    QStringList storedNames() {
        const QueryResult r = ledger.dm().select(
            QStringLiteral("select ARQUIVO from XMLFORFILES where NOMEARQUIVO = ?"), {kName});
        return r.isEmpty() ? QStringList{QStringLiteral("<none>")}
                           : namesOf(readPacket(r.value(0, QStringLiteral("ARQUIVO")).toByteArray()));
    }
    QStringList load(DocumentStore& store, QString* warning = nullptr) {
        DataPacket p;
        if (!store.load(p, path, warning)) return {QStringLiteral("<none>")};
        return namesOf(p);
    }
};

// An empty packet is refused. The save returns false, writes no row, and leaves the file already
// in the folder unmoved, so no trace appears.
TEST_F(StoredDocumentsTest, EmptySetStoresNothingAndLeavesTheFile) {
    const QByteArray file = writePacket(signatures({QStringLiteral("DO ARQUIVO")}));
    put(path, file);
    EXPECT_FALSE(SAVE_XML_DB(ledger.dm(), signatures({}), path));
    EXPECT_EQ(storedKeys(), QStringList());
    EXPECT_EQ(contents(path), file);
    EXPECT_FALSE(QFileInfo::exists(traceName));
}

// The stored key depends only on the file name, upper-cased. The lower-case path loads and exists,
// and the table holds one key, kName itself.
TEST_F(StoredDocumentsTest, LowerCasePathReachesTheSameDocument) {
    ASSERT_TRUE(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("JOSÉ D'ÁVILA")}), path));
    const QString lower = folder + QLatin1Char('/') + kName.toLower();
    DataPacket p;
    ASSERT_TRUE(LOAD_XML_DB(ledger.dm(), p, lower));
    EXPECT_EQ(namesOf(p), QStringList{QStringLiteral("JOSÉ D'ÁVILA")});
    EXPECT_TRUE(XML_DB_EXISTE(ledger.dm(), lower));
    EXPECT_EQ(storedKeys(), QStringList{kName});
    // Another name with no row and no file reports false.
    EXPECT_FALSE(XML_DB_EXISTE(ledger.dm(), folder + QStringLiteral("/OUTRO.XML")));
}

TEST_F(StoredDocumentsTest, ImportsAFileOnceThenReadsTheDatabaseCopy) {
    DataPacket untouched = signatures({QStringLiteral("ANTES")});
    // With neither a row nor a file the load fails and does not touch the packet, which still
    // holds its earlier contents.
    EXPECT_FALSE(LOAD_XML_DB(ledger.dm(), untouched, path)) << "nothing stored, no file";
    EXPECT_EQ(namesOf(untouched), QStringList{QStringLiteral("ANTES")}) << "the set is left as it was";

    const QByteArray file = writePacket(signatures({QStringLiteral("DO ARQUIVO")}));
    put(path, file);
    DataPacket p;
    // Pre-filled so that the empty result below shows a successful load clears the warning.
    QString warning = QStringLiteral("stale");
    ASSERT_TRUE(LOAD_XML_DB(ledger.dm(), p, path, &warning));
    EXPECT_EQ(namesOf(p), QStringList{QStringLiteral("DO ARQUIVO")});
    EXPECT_EQ(warning, QString());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(traceName), file) << "the imported file stays as a trace";

    // The trace is overwritten with different contents. The next load still returns the imported
    // names, so once a row exists and the path is empty, the folder is no longer read.
    put(traceName, writePacket(signatures({QStringLiteral("TRACO EDITADO")})));
    ASSERT_TRUE(LOAD_XML_DB(ledger.dm(), p, path));
    EXPECT_EQ(namesOf(p), QStringList{QStringLiteral("DO ARQUIVO")})
        << "the second load reads the database only";
    // Only kName remains. The extra mark key that an import writes, the one ending in .IMPORTADO
    // that the trigger in AFailedWriteIsRaisedAndChangesNothing refuses, has been removed.
    EXPECT_EQ(storedKeys(), QStringList{kName}) << "no mark is left once the file is renamed";
}

TEST_F(StoredDocumentsTest, ExistsAfterAnImport) {
    EXPECT_FALSE(XML_DB_EXISTE(ledger.dm(), path));
    put(path, writePacket(signatures({QStringLiteral("DO ARQUIVO")})));
    // The existence check also imports a file found at the path: it moves the file aside and
    // stores its packet, as a load does.
    EXPECT_TRUE(XML_DB_EXISTE(ledger.dm(), path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("DO ARQUIVO")});
}

// A file dropped into the folder after a save is moved aside by the next save, and the saved
// packet, not the file's packet, is what gets stored.
TEST_F(StoredDocumentsTest, SaveWinsOverAFilePutInTheFolder) {
    ASSERT_TRUE(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("PRIMEIRO")}), path));
    const QByteArray file = writePacket(signatures({QStringLiteral("DO ARQUIVO")}));
    put(path, file);
    ASSERT_TRUE(
        SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("SALVO"), QStringLiteral("OUTRO")}), path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(traceName), file);
    DataPacket p;
    ASSERT_TRUE(LOAD_XML_DB(ledger.dm(), p, path));
    EXPECT_EQ(namesOf(p), (QStringList{QStringLiteral("SALVO"), QStringLiteral("OUTRO")}));
}

TEST_F(StoredDocumentsTest, ATakenImportedNameGivesTheNextFreeOne) {
    // Both the plain trace name and the _2_ name are taken, so this import must go to _3_.
    put(traceName, "older trace");
    put(folder + QStringLiteral("/_IMPORTADO_2_") + kName, "another");
    const QByteArray file = writePacket(signatures({QStringLiteral("NOVO")}));
    put(path, file);
    QString warning;
    DataPacket p;
    ASSERT_TRUE(LOAD_XML_DB(ledger.dm(), p, path, &warning));
    EXPECT_EQ(namesOf(p), QStringList{QStringLiteral("NOVO")});
    EXPECT_EQ(warning, QString());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(traceName), QByteArray("older trace")) << "an earlier trace is never overwritten";
    EXPECT_EQ(contents(folder + QStringLiteral("/_IMPORTADO_3_") + kName), file);
}

// The file system refuses every rename (as a read-only folder does to a normal user).
TEST_F(StoredDocumentsTest, AFileThatCannotBeMovedIsImportedOnceAndReported) {
    // Counts the calls of the rename callback. The first load, the save and the two loads in the
    // loop make six attempts in total, so each of these calls tries the rename again.
    int renames = 0;
    // The callback refuses every rename, so the file stays at the path for the whole first part of
    // the test.
    DocumentStore stuck(ledger.dm(), [&](const QString&, const QString&) {
        ++renames;
        return false;
    });
    put(path, writePacket(signatures({QStringLiteral("DO ARQUIVO")})));
    QString warning;
    // The packet is still imported and returned, and the warning names the file that could not be
    // renamed.
    EXPECT_EQ(load(stuck, &warning), QStringList{QStringLiteral("DO ARQUIVO")});
    EXPECT_TRUE(warning.contains(QStringLiteral("não pôde ser renomeado"))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(kName)) << "the message names the file";
    EXPECT_TRUE(QFileInfo::exists(path));

    warning.clear();
    // The save succeeds although the file could not be moved. Only the warning reports the failed
    // rename.
    EXPECT_TRUE(stuck.save(signatures({QStringLiteral("SALVO DEPOIS")}), path, &warning));
    EXPECT_FALSE(warning.isEmpty()) << "saving tries the rename again and reports it";
    // Two rounds: the old file, still in place and unchanged since its import, is not imported
    // again over the saved packet.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(load(stuck, &warning), QStringList{QStringLiteral("SALVO DEPOIS")})
            << "the stale file never comes back over what was saved";
        EXPECT_FALSE(warning.isEmpty());
        EXPECT_TRUE(stuck.exists(path));
        EXPECT_EQ(storedNames(), QStringList{QStringLiteral("SALVO DEPOIS")});
    }
    EXPECT_EQ(renames, 6);

    // The same name with new contents is a newer copy.
    put(path, writePacket(signatures({QStringLiteral("NOVO ARQUIVO")})));
    EXPECT_EQ(load(stuck, &warning), QStringList{QStringLiteral("NOVO ARQUIVO")});

    // Once the folder allows it, the file goes aside and its mark with it.
    DocumentStore free(ledger.dm());
    EXPECT_EQ(load(free, &warning), QStringList{QStringLiteral("NOVO ARQUIVO")});
    EXPECT_EQ(warning, QString());
    EXPECT_FALSE(QFileInfo::exists(path));
    // After the successful rename the mark key is gone and only kName remains.
    EXPECT_EQ(storedKeys(), QStringList{kName});
}

TEST_F(StoredDocumentsTest, AFailedWriteIsRaisedAndChangesNothing) {
    ASSERT_TRUE(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("GUARDADO")}), path));
    // The database refuses the mark that goes with an import: the document must not be
    // stored without it.
    ledger.asOwner(
        QStringLiteral("CREATE TRIGGER XML_RECUSA FOR XMLFORFILES BEFORE INSERT OR UPDATE AS BEGIN "
                       "IF (NEW.NOMEARQUIVO LIKE '%.IMPORTADO') THEN NEW.NOMEARQUIVO = NULL; END"));
    const QByteArray file = writePacket(signatures({QStringLiteral("DO ARQUIVO")}));
    put(path, file);
    DataPacket target = signatures({QStringLiteral("NA TELA")});
    // The load raises DbError instead of filling the target, so the target still holds its own
    // row.
    EXPECT_THROW(LOAD_XML_DB(ledger.dm(), target, path), DbError);
    EXPECT_EQ(namesOf(target), QStringList{QStringLiteral("NA TELA")});
    // The existence check and the save also try to import the file at the path, so they raise as
    // well.
    EXPECT_THROW(XML_DB_EXISTE(ledger.dm(), path), DbError);
    EXPECT_THROW(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("NOVO")}), path), DbError);
    // The earlier stored packet is untouched by the three failed calls.
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("GUARDADO")});
    EXPECT_EQ(contents(path), file) << "a file not imported is not moved";

    QFile::remove(path);
    const QString tooLong = folder + QLatin1Char('/') + QString(101, QLatin1Char('A'));
    // With the file removed, a file name of 101 characters cannot be stored, and the save raises
    // rather than returning false.
    EXPECT_THROW(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("X")}), tooLong), DbError);
}

// A broken file in the shared folder must not stop every print: it goes aside once, with a
// warning, and the copy in the ledger serves.
TEST_F(StoredDocumentsTest, AMalformedFileIsMovedAsideOnceAndTheStoredCopyServes) {
    ASSERT_TRUE(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("GUARDADO")}), path));
    // Cutting the last 12 bytes off a valid packet leaves a document that ends early. The warning
    // and error texts below quote the parser's message for this.
    const QByteArray broken = writePacket(signatures({QStringLiteral("X")})).chopped(12);
    put(path, broken);
    const QString rejected = folder + QStringLiteral("/_REJEITADO_") + kName;
    QString warning;
    DocumentStore store(ledger.dm());
    // The load falls back to the stored copy. The broken file is renamed with _REJEITADO_, and the
    // warning names both the new file name and the parse problem.
    EXPECT_EQ(load(store, &warning), QStringList{QStringLiteral("GUARDADO")});
    EXPECT_TRUE(warning.contains(QStringLiteral("_REJEITADO_") + kName)) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("termina antes do fim"))) << warning.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(rejected), broken) << "kept for whoever wants to see what was wrong";
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("GUARDADO")});

    // Nothing is left at the path now, so the same store loads without a warning. The load clears
    // the warning, which still held the text from the previous call.
    EXPECT_EQ(load(store, &warning), QStringList{QStringLiteral("GUARDADO")});
    EXPECT_EQ(warning, QString()) << "warned once";

    // A second broken file takes the next free name.
    put(path, broken);
    // A second broken file is also handled by the existence check, and it is renamed to the next
    // free rejected name.
    EXPECT_TRUE(store.exists(path, &warning));
    EXPECT_EQ(contents(folder + QStringLiteral("/_REJEITADO_2_") + kName), broken);
}

TEST_F(StoredDocumentsTest, AMalformedFileThatCannotBeMovedIsRaised) {
    ASSERT_TRUE(SAVE_XML_DB(ledger.dm(), signatures({QStringLiteral("GUARDADO")}), path));
    const QByteArray broken = writePacket(signatures({QStringLiteral("X")})).chopped(12);
    put(path, broken);
    // The broken file can be neither parsed nor moved aside, so the load must raise. A try block
    // is used so the test can read the error text.
    DocumentStore stuck(ledger.dm(), [](const QString&, const QString&) { return false; });
    DataPacket target = signatures({QStringLiteral("NA TELA")});
    try {
        stuck.load(target, path);
        ADD_FAILURE() << "a truncated file was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains(kName)) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("termina antes do fim"))) << e.text().toStdString();
    }
    // The failed load leaves the target, the stored row and the file as they were.
    EXPECT_EQ(namesOf(target), QStringList{QStringLiteral("NA TELA")});
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("GUARDADO")});
    EXPECT_EQ(contents(path), broken);
}

TEST_F(StoredDocumentsTest, AnUnreadableStoredDocumentLeavesTheSetAsItWas) {
    // A truncated packet is inserted directly, without going through the store. Decoding it fails,
    // and because the target keeps its row, decoding happens before the target is changed.
    ledger.dm().execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (?, ?)"),
                        {kName, QByteArray("<DATAPACKET Version=\"2.0\"><METADATA>")});
    DataPacket target = signatures({QStringLiteral("NA TELA")});
    EXPECT_THROW(LOAD_XML_DB(ledger.dm(), target, path), DbError);
    EXPECT_EQ(namesOf(target), QStringList{QStringLiteral("NA TELA")});
}

} // namespace
} // namespace tesmira
