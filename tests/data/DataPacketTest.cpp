#include "data/DataPacket.h"
#include "data/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <gtest/gtest.h>

namespace tesmira {
namespace {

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

// The real sample packets live in the project's shared folder beside the clone. A clone on its
// own has none: outside CI the cases that read them are skipped, naming the folder; under CI
// (CI=true) a missing folder is a failure.
QString samplesFolder() {
    return QDir::cleanPath(QStringLiteral(TESMIRA_SOURCE_DIR "/../shared/fixtures/datapackets"));
}

bool samplesMissingAndExcused() {
    return !QFileInfo(samplesFolder()).isDir() && qEnvironmentVariable("CI") != QLatin1String("true");
}

#define TESMIRA_NEEDS_SAMPLES()                                                                              \
    if (samplesMissingAndExcused()) {                                                                        \
        GTEST_SKIP() << "the sample packets' folder " << samplesFolder().toStdString()                       \
                     << " is missing (a clone without the shared folder beside it)";                         \
    }                                                                                                        \
    static_assert(true)

QByteArray sample(const char* name) {
    const QString path = samplesFolder() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) && !samplesMissingAndExcused())
        ADD_FAILURE() << "sample packet missing: " << path.toStdString();
    return f.readAll();
}

// Type and text of every value, so that a failure shows which one changed and how.
std::string describe(const DataPacket& p) {
    QString out;
    for (const PacketField& f : p.fields)
        out += QStringLiteral("%1:%2/%3/%4/%5/%6%7 ")
                   .arg(f.name, packetTypeName(f.type))
                   .arg(f.width)
                   .arg(f.decimals)
                   .arg(f.subtype)
                   .arg(f.required ? QStringLiteral("R") : QString())
                   .arg(f.readonly ? QStringLiteral("W") : QString());
    for (const auto& [k, v] : p.params)
        out += QStringLiteral("\n%1=%2").arg(k, v);
    for (const auto& row : p.rows) {
        out += QLatin1Char('\n');
        for (const QVariant& v : row) {
            if (!v.isValid()) {
                out += QStringLiteral("null | ");
                continue;
            }
            const QString text =
                v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                : v.typeId() == QMetaType::Double   ? QString::number(v.toDouble(), 'g', 17)
                : v.typeId() == QMetaType::QTime    ? v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                : v.typeId() == QMetaType::QDateTime
                    ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                    : v.toString();
            out += QStringLiteral("%1[%2] | ").arg(QLatin1String(v.typeName()), text);
        }
    }
    return out.toStdString();
}

TEST(DataPacketTest, ConfigSampleLoadsWithItsTypesAndTheInsertFolded) {
    TESMIRA_NEEDS_SAMPLES();
    const DataPacket p = readPacket(sample("config.xml"));
    ASSERT_EQ(p.fields.size(), 19u);
    EXPECT_EQ(p.fields[0], fld(QStringLiteral("CNPJ"), PacketType::String, 20));
    EXPECT_EQ(p.fields[3].type, PacketType::I4);
    EXPECT_EQ(p.fields[5].type, PacketType::Boolean);
    EXPECT_EQ(p.fields[16].width, 100);
    EXPECT_TRUE(p.params.empty()) << "CHANGE_LOG is folded, not kept";
    ASSERT_EQ(p.rows.size(), 1u) << "RowState=\"4\" is an inserted row: current data";
    EXPECT_EQ(p.value(0, QStringLiteral("CNPJ")), QVariant(QStringLiteral("60177876000130")));
    EXPECT_EQ(p.value(0, QStringLiteral("PDV")), QVariant(QStringLiteral("001")))
        << "a string keeps its zeros";
    EXPECT_EQ(p.value(0, QStringLiteral("PINPADBauRate")).typeId(), QMetaType::Int);
    EXPECT_EQ(p.value(0, QStringLiteral("PINPADBauRate")).toInt(), 7);
    EXPECT_EQ(p.value(0, QStringLiteral("ComprovanteLojaSimplificado")), QVariant(true));
    EXPECT_EQ(p.value(0, QStringLiteral("PINPADUsar")), QVariant(false));
    EXPECT_EQ(p.value(0, QStringLiteral("IMPRESSORAPortaNome")),
              QVariant(QStringLiteral("RAW:Microsoft Print to PDF")));
    EXPECT_EQ(p.value(0, QStringLiteral("impressoraavanco")).toInt(), 5) << "names match without case";
}

TEST(DataPacketTest, TefSampleReadsTrailingDotRealsAndEmptyStrings) {
    TESMIRA_NEEDS_SAMPLES();
    const DataPacket p = readPacket(sample("tef.xml"));
    ASSERT_EQ(p.fields.size(), 4u);
    EXPECT_EQ(p.fields[0].type, PacketType::R8);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.value(0, QStringLiteral("ValorPgto")).typeId(), QMetaType::Double);
    EXPECT_EQ(p.value(0, QStringLiteral("ValorPgto")).toDouble(), 8.0) << "\"8.\"";
    EXPECT_EQ(p.value(1, QStringLiteral("ValorPgto")).toDouble(), 0.0) << "\"0.\"";
    EXPECT_EQ(p.value(0, QStringLiteral("Documento")), QVariant(QStringLiteral("095758")));
    const QVariant empty = p.value(2, QStringLiteral("NSU"));
    EXPECT_TRUE(empty.isValid()) << "an empty string is not a null";
    EXPECT_EQ(empty.toString(), QString());
}

// Written back after the merge, each sample is the platform's own text without its change
// log: the same declaration, names, order and value forms.
TEST(DataPacketTest, SamplesWriteBackInThePlatformsForm) {
    TESMIRA_NEEDS_SAMPLES();
    for (const char* name : {"config.xml", "tef.xml"}) {
        QByteArray expected = sample(name);
        expected.replace(QByteArray(" RowState=\"4\""), QByteArray());
        const qsizetype from = expected.indexOf("<PARAMS");
        expected.replace(from, expected.indexOf("/>", from) - from, "<PARAMS");
        EXPECT_EQ(writePacket(readPacket(sample(name))).toStdString(), expected.toStdString()) << name;
    }
}

TEST(DataPacketTest, WriterOutputIsByteExact) {
    DataPacket p;
    p.fields = {fld(QStringLiteral("COD"), PacketType::String, 6, 0, QString(), true, false),
                fld(QStringLiteral("FAZ"), PacketType::Boolean),
                fld(QStringLiteral("OBS"), PacketType::BinHex, 0, 0, QStringLiteral("Text")),
                fld(QStringLiteral("VALOR"), PacketType::Fixed, 15, 2),
                fld(QStringLiteral("QUANDO"), PacketType::DateTime),
                fld(QStringLiteral("R"), PacketType::R8)};
    p.params = {{QStringLiteral("LCID"), QStringLiteral("1046")}};
    p.rows = {{QStringLiteral("0"), true, QStringLiteral("a'b\r\n\tc\\ <&> \"d\""), QStringLiteral("-12.50"),
               QDateTime(QDate(2020, 3, 31), QTime(0, 0)), 2.5},
              {QStringLiteral(""), false, QVariant(), QVariant(),
               QDateTime(QDate(2020, 1, 2), QTime(13, 4, 5, 60)), -3.0}};
    EXPECT_EQ(
        writePacket(p).toStdString(),
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"COD\" fieldtype=\"string\" required=\"true\" WIDTH=\"6\"/>"
        "<FIELD attrname=\"FAZ\" fieldtype=\"boolean\"/>"
        "<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
        "<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"
        "<FIELD attrname=\"QUANDO\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"R\" fieldtype=\"r8\"/></FIELDS><PARAMS LCID=\"1046\"/></METADATA><ROWDATA>"
        "<ROW COD=\"0\" FAZ=\"TRUE\" OBS=\"a&apos;b&#013;&#010;&#009;c&#092; &lt;&amp;&gt; &quot;d&quot;\" "
        "VALOR=\"-12.50\" QUANDO=\"20200331\" R=\"2.5\"/>"
        "<ROW COD=\"\" FAZ=\"FALSE\" QUANDO=\"20200102T13:04:05060\" R=\"-3.\"/>"
        "</ROWDATA></DATAPACKET>");

    DataPacket accented;
    accented.fields = {fld(QStringLiteral("NOME"), PacketType::String, 20)};
    accented.rows = {{QStringLiteral("São José €")}};
    EXPECT_EQ(
        writePacket(accented),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET "
                       "Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOME\" fieldtype=\"string\" "
                       "WIDTH=\"20\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW NOME=\"São José €\"/>"
                       "</ROWDATA></DATAPACKET>")
            .toUtf8())
        << "text beyond ASCII is written as UTF-8 and says so";
}

TEST(DataPacketTest, RoundTripKeepsFieldsRowsNullsAndText) {
    DataPacket p;
    p.fields = {fld(QStringLiteral("COD_EMPRESA"), PacketType::String, 6, 0, QString(), true, true),
                fld(QStringLiteral("UNI"), PacketType::StringUni, 40),
                fld(QStringLiteral("FAZ"), PacketType::Boolean),
                fld(QStringLiteral("I2"), PacketType::I2),
                fld(QStringLiteral("I4"), PacketType::I4),
                fld(QStringLiteral("UI4"), PacketType::UI4),
                fld(QStringLiteral("I8"), PacketType::I8),
                fld(QStringLiteral("R8"), PacketType::R8),
                fld(QStringLiteral("FIX"), PacketType::Fixed, 18, 4),
                fld(QStringLiteral("DIA"), PacketType::Date),
                fld(QStringLiteral("HORA"), PacketType::Time),
                fld(QStringLiteral("QUANDO"), PacketType::SqlDateTime),
                fld(QStringLiteral("MEMO"), PacketType::BinHex, 1, 0, QStringLiteral("Text")),
                fld(QStringLiteral("BYTES"), PacketType::BinHex, 0, 0, QStringLiteral("Binary"))};
    p.params = {{QStringLiteral("PRIMARY_KEY"), QStringLiteral("1")},
                {QStringLiteral("LCID"), QStringLiteral("1046")}};
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.append(char(b));
    p.rows = {
        {QStringLiteral("7"), QStringLiteral("ação € d'Ávila"), true, -32768, std::numeric_limits<int>::min(),
         4294967295u, std::numeric_limits<qint64>::max(), 0.1, QStringLiteral("-1234567890.0001"),
         QDate(2020, 2, 29), QTime(23, 59, 59, 999), QDateTime(QDate(1999, 12, 31), QTime(8, 0, 0, 1)),
         QStringLiteral("linha 1\r\nlinha 2\tfim 'x' \"y\" <z> & \\"), allBytes},
        {QStringLiteral(""), QStringLiteral(""), false, 0, 0, 0u, qint64(0), -2.5e-7, QStringLiteral("0"),
         QDate(1, 1, 1), QTime(0, 0), QDateTime(QDate(2021, 6, 1), QTime(0, 0)), QStringLiteral(""),
         QByteArray()},
        std::vector<QVariant>(p.fields.size()),
        {QStringLiteral("SÃO"), QVariant(), QVariant(), QVariant(), 12, QVariant(), QVariant(), 1e300,
         QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("\n"), QVariant()},
    };
    const QByteArray written = writePacket(p);
    EXPECT_FALSE(written.contains('\n')) << "line breaks travel as references";
    EXPECT_EQ(describe(readPacket(written)), describe(p));
    EXPECT_EQ(writePacket(readPacket(written)), written);
}

struct FoldCase {
    const char* name;
    const char* params;
    const char* rows;
    const char* expected; // current values of field V, in order
};

TEST(DataPacketTest, ChangeLogFoldsIntoCurrentData) {
    const FoldCase cases[] = {
        {"base rows without state stay", "", R"(<ROW V="a"/><ROW V="b"/>)", "a,b"},
        {"a modified row takes the place of its old version", R"(CHANGE_LOG="3 1 8")",
         R"(<ROW RowState="1" V="a"/><ROW V="b"/><ROW RowState="8" V="a2"/>)", "a2,b"},
        {"a deleted row goes", R"(CHANGE_LOG="1 0 2")", R"(<ROW RowState="2" V="a"/><ROW V="b"/>)", "b"},
        {"inserted then modified keeps the last version", R"(CHANGE_LOG="2 0 4 3 2 8")",
         R"(<ROW V="a"/><ROW RowState="5" V="n"/><ROW RowState="8" V="n2"/>)", "a,n2"},
        {"the log alone marks replaced versions", R"(CHANGE_LOG="2 1 8")", R"(<ROW V="a"/><ROW V="a2"/>)",
         "a2"},
        {"a modified row is null where its new version has no value", R"(CHANGE_LOG="2 1 8")",
         R"(<ROW RowState="1" V="a"/><ROW RowState="8"/>)", "null"},
    };
    for (const FoldCase& c : cases) {
        const QByteArray xml =
            QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
                       "<METADATA><FIELDS><FIELD attrname=\"V\" fieldtype=\"string\" WIDTH=\"5\"/>"
                       "</FIELDS><PARAMS ") +
            c.params + "/></METADATA><ROWDATA>" + c.rows + "</ROWDATA></DATAPACKET>";
        const DataPacket p = readPacket(xml);
        QStringList got;
        for (const auto& row : p.rows)
            got << (row[0].isValid() ? row[0].toString() : QStringLiteral("null"));
        EXPECT_EQ(got.join(QLatin1Char(',')).toStdString(), c.expected) << c.name;
        EXPECT_TRUE(p.params.empty()) << c.name;
    }
}

QByteArray onePacket(const QByteArray& declaration, const QByteArray& value) {
    return declaration +
           "  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"T\" "
           "fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA><ROW T=\"" +
           value + "\"/></ROWDATA></DATAPACKET>";
}

// A document may carry DECIMALS on a text field; writing it back must not drop them.
TEST(DataPacketTest, DecimalsOnATextFieldSurviveTheRoundTrip) {
    DataPacket p;
    p.fields = {fld(QStringLiteral("W"), PacketType::StringUni, 15, 2)};
    p.rows = {{QVariant(QStringLiteral("<a>"))}};
    EXPECT_EQ(readPacket(writePacket(p)), p);
}

TEST(DataPacketTest, TextIsDecodedAndUnescapedAsThePlatformWritesIt) {
    const QByteArray plain("<?xml version=\"1.0\" standalone=\"yes\"?>");
    const struct {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"undeclared, valid UTF-8", onePacket(plain, "S\xC3\xA3o \xE2\x82\xAC"), QStringLiteral("São €")},
        {"undeclared, code page 1252 bytes", onePacket(plain, "S\xE3o \x80"), QStringLiteral("São €")},
        {"declared windows-1252",
         onePacket("<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>", "S\xE3o \x80"),
         QStringLiteral("São €")},
        {"declared UTF-8",
         onePacket("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", "\xC3\xA7"),
         QStringLiteral("ç")},
        {"zero-padded references and named entities",
         onePacket(plain, "a&#013;&#010;&#009;b&#092;&apos;&quot;&amp;"), QStringLiteral("a\r\n\tb\\'\"&")},
        {"a raw line break is a blank to any XML parser", onePacket(plain, "a\nb"), QStringLiteral("a b")},
    };
    for (const auto& c : cases) {
        const DataPacket p = readPacket(c.bytes);
        ASSERT_EQ(p.rows.size(), 1u) << c.name;
        EXPECT_EQ(p.rows[0][0].toString(), c.text) << c.name;
    }
}

struct BadPacket {
    const char* name;
    QByteArray xml;
    const char* message; // part of the message the user sees
};

QByteArray packetWith(const QByteArray& fields, const QByteArray& rows, const QByteArray& params = {}) {
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
           fields + "</FIELDS><PARAMS" + params + "/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

TEST(DataPacketTest, MalformedPacketsAreRefusedWithAClearMessage) {
    const QByteArray i4 = R"(<FIELD attrname="N" fieldtype="i4"/>)";
    const QByteArray config = sample("config.xml");
    const BadPacket cases[] = {
        {"empty input", "", "termina antes do fim"},
        {"truncated", config.left(config.size() / 2), "termina antes do fim"},
        {"truncated after the rows", config.left(config.size() - 5), "termina antes do fim"},
        {"not XML", "<DATAPACKET Version=2.0></DATAPACKET>", "XML malformado"},
        {"another root", "<?xml version=\"1.0\"?><CONFIG/>", "esperado o elemento <DATAPACKET>"},
        {"no row data", "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS/></METADATA></DATAPACKET>",
         "faltam <METADATA> ou <ROWDATA>"},
        {"a second document element", packetWith(i4, "") + "<DATAPACKET/>", "XML malformado"},
        {"text in an integer", packetWith(i4, R"(<ROW N="abc"/>)"),
         "valor \"abc\" inválido para o campo N (tipo i4)"},
        {"integer out of range", packetWith(i4, R"(<ROW N="2147483648"/>)"), "inválido para o campo N"},
        {"decimal comma in r8", packetWith(R"(<FIELD attrname="R" fieldtype="r8"/>)", R"(<ROW R="1,5"/>)"),
         "inválido para o campo R"},
        {"boolean in Portuguese",
         packetWith(R"(<FIELD attrname="B" fieldtype="boolean"/>)", R"(<ROW B="SIM"/>)"),
         "inválido para o campo B"},
        {"month 13", packetWith(R"(<FIELD attrname="D" fieldtype="date"/>)", R"(<ROW D="20201301"/>)"),
         "inválido para o campo D"},
        {"time without seconds",
         packetWith(R"(<FIELD attrname="H" fieldtype="time"/>)", R"(<ROW H="10:30"/>)"),
         "inválido para o campo H"},
        {"bad base64", packetWith(R"(<FIELD attrname="X" fieldtype="bin.hex"/>)", R"(<ROW X="@@@"/>)"),
         "inválido para o campo X"},
        {"unknown field type", packetWith(R"(<FIELD attrname="S" fieldtype="nested"/>)", ""),
         "tipo de campo desconhecido \"nested\""},
        {"field without a type", packetWith(R"(<FIELD attrname="S"/>)", ""), "tipo de campo desconhecido"},
        {"huge attribute",
         packetWith(R"(<FIELD attrname="S" fieldtype="string"/>)",
                    "<ROW S=\"" + QByteArray(9 * 1024 * 1024, 'A') + "\"/>"),
         "grande demais"},
        {"absurd width", packetWith(R"(<FIELD attrname="S" fieldtype="string" WIDTH="99999999999"/>)", ""),
         "WIDTH \"99999999999\" inválido"},
        {"text longer than its field",
         packetWith(R"(<FIELD attrname="S" fieldtype="string" WIDTH="2"/>)", R"(<ROW S="abc"/>)"),
         "passa da largura 2"},
        {"value for no field", packetWith(i4, R"(<ROW M="1"/>)"), "\"M\", que não é campo"},
        {"the same field twice", packetWith(i4 + i4, ""), "campo N repetido"},
        {"broken change log", packetWith(i4, R"(<ROW N="1"/>)", R"( CHANGE_LOG="1 0")"), "CHANGE_LOG"},
        {"change log past the rows", packetWith(i4, R"(<ROW N="1"/>)", R"( CHANGE_LOG="2 0 4")"),
         "CHANGE_LOG"},
        {"row state not a number", packetWith(i4, R"(<ROW RowState="x" N="1"/>)"), "RowState"},
        {"undecodable declared UTF-8", onePacket("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "\xE3"),
         "não está em UTF-8"},
        {"unknown encoding", onePacket("<?xml version=\"1.0\" encoding=\"EBCDIC-CP-US\"?>", "a"),
         "codificação não suportada"},
    };
    for (const BadPacket& c : cases) {
        try {
            readPacket(c.xml);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Pacote de dados XML inválido: "))) << c.name;
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.message)))
                << c.name << ": " << e.text().toStdString();
        }
    }
}

TEST(DataPacketTest, WriterRefusesValuesItsFieldsCannotHold) {
    const struct {
        const char* name;
        PacketField field;
        QVariant value;
    } cases[] = {
        {"text in an integer", fld(QStringLiteral("N"), PacketType::I4), QStringLiteral("abc")},
        {"integer out of range", fld(QStringLiteral("N"), PacketType::I2), 40000},
        {"text as a boolean", fld(QStringLiteral("B"), PacketType::Boolean), QStringLiteral("TRUE")},
        {"text as a date", fld(QStringLiteral("D"), PacketType::Date), QStringLiteral("20200101")},
        {"not a number", fld(QStringLiteral("R"), PacketType::R8), std::numeric_limits<double>::quiet_NaN()},
        {"text longer than its field", fld(QStringLiteral("S"), PacketType::String, 2),
         QStringLiteral("abc")},
        {"a control character", fld(QStringLiteral("S"), PacketType::String), QStringLiteral("a\x01")},
    };
    for (const auto& c : cases) {
        DataPacket p;
        p.fields = {c.field};
        p.rows = {{c.value}};
        EXPECT_THROW(writePacket(p), DbError) << c.name;
    }
    DataPacket shortRow;
    shortRow.fields = {fld(QStringLiteral("A"), PacketType::I4), fld(QStringLiteral("B"), PacketType::I4)};
    shortRow.rows = {{1}};
    EXPECT_THROW(writePacket(shortRow), DbError) << "a row with fewer values than fields";
}

} // namespace
} // namespace tesmira
