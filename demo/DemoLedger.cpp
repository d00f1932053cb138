/*
 * Builds a demo installation and its Firebird ledger. createDemoInstallation first validates the
 * options and refuses any folder that already holds an installation without the demo marker. It
 * then writes the marker, KORA.INI and an empty database with schema and grants, and deactivates
 * the journal indexes. Next it opens the named connection kConnectionName and, inside one
 * transaction, fills the catalogue tables from DemoCatalog before streaming the JournalGenerator's
 * year through LedgerWriter into CONDIA_TCE and DESPES. After the commit and the connection's
 * close, the indexes are reactivated; if anything throws after the marker is written, the database
 * and settings files are deleted.
 */
#include "demo/DemoLedger.h"

#include "data/Conexao.h"
#include "data/Cp1252.h"
#include "data/DbError.h"
#include "data/Settings.h"
#include "data/SignatureSet.h"
#include "demo/DemoCatalog.h"
#include "demo/FirebirdCreate.h"
#include "demo/JournalGenerator.h"
#include "demo/LedgerSchema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace tesmira::demo {

namespace {

// LoadConnection opens, looks up and removes the connection under this one name, so two loads in
// the same process must not overlap.
const char* const kConnectionName = "TesmiraDemoLedger";

// A null pointer gives a null QString rather than an empty one; the orNull overloads handle the
// empty case separately.
QString text(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// Prefers the server's own message and falls back to Qt's summary. Newlines become blanks so the
// DbError text stays on one line.
QString sqlError(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    if (t.isEmpty()) t = e.text().trimmed();
    return t.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Typed null variants bind SQL NULL for string, int and date columns. They are static so each call
// hands back the same object by reference.
const QVariant& nullText() {
    static const QVariant v{QMetaType(QMetaType::QString)};
    return v;
}
const QVariant& nullInt() {
    static const QVariant v{QMetaType(QMetaType::Int)};
    return v;
}
const QVariant& nullDate() {
    static const QVariant v{QMetaType(QMetaType::QDate)};
    return v;
}
// An empty string is stored as NULL, never as ''.
QVariant orNull(const QString& s) {
    return s.isEmpty() ? nullText() : QVariant(s);
}
QVariant orNull(const char* s) {
    // Both a null pointer and an empty C string map to NULL.
    return s && *s ? QVariant(text(s)) : nullText();
}
QVariant orNull(int n) {
    // Zero is taken as "no value" and stored as NULL, so a real zero code cannot be written
    // through this overload.
    return n == 0 ? nullInt() : QVariant(n);
}
// The driver scales a bound double to the column's two decimals, rounding to the nearest
// unit, so a cent count divided by 100 arrives exact.
QVariant money(qint64 cents) {
    // For example, 12345 cents binds 123.45.
    return QVariant(double(cents) / 100.0);
}

// Check digits of the taxpayer numbers (modulus 11), so that the demo's numbers validate.
int checkDigit(const QString& digits, int firstWeight, int maxWeight) {
    // Weights run from the rightmost digit leftwards, starting at firstWeight and rising by one up
    // to maxWeight. The digit is 11 minus the sum mod 11, or 0 when the remainder is 0 or 1. For
    // "12" with weights 2..9 the sum is 2·2 + 1·3 = 7, which gives 4.
    int sum = 0;
    int weight = firstWeight;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digits.at(i).digitValue() * weight;
        // With CPF's maxWeight of 11 the weights never wrap, because there are at most ten digits.
        // With CNPJ's 9 they cycle 2..9 along the twelve or thirteen digits.
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// The second check digit is computed over the base plus the first one. Base "123456789" gives 0
// (sum 210, remainder 1) and then 9 (sum 255, remainder 2), formatted as 123.456.789-09.
QString cpf(const char* base) {
    QString d = text(base);
    d += QString::number(checkDigit(d, 2, 11));
    d += QString::number(checkDigit(d, 2, 11));
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

// Takes a twelve-digit base and appends two modulus-11 digits with weights cycling 2..9. The
// result is formatted as XX.XXX.XXX/XXXX-XX.
QString cnpj(const char* base) {
    QString d = text(base);
    d += QString::number(checkDigit(d, 2, 9));
    d += QString::number(checkDigit(d, 2, 9));
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

// The digits the print flow's normalisation extracts from a formatted revenue code.
QString revenueDigits(const QString& formatted) {
    // Drops the dots by position: "1118.01.11.00" yields "1118" + "01" + "11" + "00" =
    // "1118011100". Input must follow that exact layout.
    return formatted.mid(0, 4) + formatted.mid(5, 2) + formatted.mid(8, 2) + formatted.mid(11, 2);
}

// The municipality's coat of arms: a shield with an open book under a rising sun. Shapes
// only, so that it paints without a font database.
QByteArray logoBitmap() {
    // Painted on a white 240×234 RGB image. The shield's outline is drawn in gold over a
    // blue-to-green vertical gradient.
    QImage image(240, 234, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shield;
    shield.moveTo(20, 14);
    shield.lineTo(220, 14);
    shield.lineTo(220, 120);
    shield.cubicTo(220, 180, 170, 210, 120, 226);
    shield.cubicTo(70, 210, 20, 180, 20, 120);
    shield.closeSubpath();
    QLinearGradient sky(0, 14, 0, 226);
    sky.setColorAt(0.0, QColor(0x1f, 0x5f, 0xa8));
    sky.setColorAt(1.0, QColor(0x0e, 0x7a, 0x5a));
    p.fillPath(shield, sky);
    p.setPen(QPen(QColor(0xd4, 0xa0, 0x17), 8));
    p.drawPath(shield);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf6, 0xc3, 0x3b));
    p.drawEllipse(QPointF(120, 98), 42, 42);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    // The rectangle starts at the sun's centre line and covers its lower half, so only a rising
    // half-disc shows above the book.
    p.drawRect(QRectF(60, 98, 120, 44));
    p.setBrush(Qt::white);
    QPolygonF left({QPointF(60, 120), QPointF(118, 132), QPointF(118, 184), QPointF(60, 172)});
    QPolygonF right({QPointF(122, 132), QPointF(180, 120), QPointF(180, 172), QPointF(122, 184)});
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 3));
    // Four slanted strokes per page stand for lines of text on the open book.
    for (int i = 0; i < 4; ++i) {
        const double y = 140 + i * 9;
        p.drawLine(QPointF(70, y), QPointF(110, y + 8));
        p.drawLine(QPointF(130, y + 8), QPointF(170, y));
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as BMP into memory for the LOGO column. A failed encoding throws rather
    // than storing empty bytes.
    if (!image.save(&buffer, "BMP"))
        throw DbError(QStringLiteral("Não foi possível gerar o logotipo da demonstração."));
    return bytes;
}

// One prepared statement executed row after row in the loading transaction.
class Inserter {
  public:
    // Builds one INSERT with a "?" per column and prepares it once. A preparation error surfaces
    // as DbError with the server's text.
    Inserter(const QSqlDatabase& db, const QString& table, const QStringList& columns) : query_(db) {
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(QLatin1Char(',')), marks);
        if (!query_.prepare(sql)) throw DbError(sqlError(query_.lastError()));
    }

    // Values are bound by position, so the list must follow the column order given to the
    // constructor.
    void insert(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values.at(i));
        if (!query_.exec()) throw DbError(sqlError(query_.lastError()));
    }

  private:
    QSqlQuery query_;
};

// Receives the generated year and writes it.
class LedgerWriter : public JournalSink {
  public:
    // Holds one prepared insert for the journal and one for commitments. planned is clamped to at
    // least 1 so the progress division never divides by zero.
    LedgerWriter(const QSqlDatabase& db, qint64 planned, const std::function<void(const QString&)>& progress)
        : journal_(db, QStringLiteral("CONDIA_TCE"),
                   {QStringLiteral("LANCAMENTO"), QStringLiteral("DATAE"),       QStringLiteral("BALCO"),
                    QStringLiteral("DEBIT"),      QStringLiteral("CREDI"),       QStringLiteral("HISTORICO"),
                    QStringLiteral("CODRE"),      QStringLiteral("IE"),          QStringLiteral("UG"),
                    QStringLiteral("FONGRUPO"),   QStringLiteral("VINGRUPO"),    QStringLiteral("VINCODIGO"),
                    QStringLiteral("CDFUNCAO"),   QStringLiteral("CDSUBFUNCAO"), QStringLiteral("CDCATEC"),
                    QStringLiteral("FICHA_DES"),  QStringLiteral("PKEMP"),       QStringLiteral("CONTA"),
                    QStringLiteral("CONTA_XML"),  QStringLiteral("DVCONTA_XML")}),
          commitments_(db, QStringLiteral("DESPES"),
                       {QStringLiteral("PKEMP"), QStringLiteral("EMPENHO"), QStringLiteral("ANO"),
                        QStringLiteral("FICHA"), QStringLiteral("UG"), QStringLiteral("DATAEMP"),
                        QStringLiteral("VALOR"), QStringLiteral("CREDOR"), QStringLiteral("CATEC"),
                        QStringLiteral("CATEC_ANT"), QStringLiteral("CFPRO_ANT")}),
          planned_(std::max<qint64>(planned, 1)), progress_(progress) {}

    // The value list follows the CONDIA_TCE column order of the constructor one to one; empty or
    // zero fields go through orNull and become NULL.
    void line(const JournalLine& l) override {
        journal_.insert({l.lancamento,
                         l.date,
                         l.balco,
                         money(l.debit),
                         money(l.credit),
                         orNull(l.historico),
                         orNull(l.codre),
                         l.ie,
                         l.ug,
                         orNull(l.fongrupo),
                         orNull(l.vingrupo),
                         orNull(l.vincodigo),
                         orNull(l.cdfuncao),
                         orNull(l.cdsubfuncao),
                         orNull(l.cdcatec),
                         orNull(l.ficha),
                         orNull(l.pkemp),
                         orNull(l.conta),
                         orNull(l.contaXml),
                         orNull(l.dvContaXml)});
        ++written_;
        // Progress is counted in tenths and capped at 9, so this writer never announces 100%. With
        // planned 20000, the 4000th line gives 2 and reports "20%". Each tenth is reported once,
        // and nothing is reported when the callable is empty.
        const int tenth = int(std::min<qint64>(9, written_ * 10 / planned_));
        if (tenth > reported_) {
            reported_ = tenth;
            if (progress_) progress_(QStringLiteral("Gravando lançamentos: %1%").arg(tenth * 10));
        }
    }

    void commitment(const CommitmentRow& r) override {
        // The values follow the DESPES column order. The value goes in as cents scaled by money,
        // and missing ficha and categories become NULL.
        commitments_.insert({r.pkemp, r.empenho, r.ano, orNull(r.ficha), r.ug, r.date, money(r.value),
                             orNull(r.credor), orNull(r.catec), orNull(r.catecAnt), orNull(r.cfproAnt)});
    }

    qint64 written() const { return written_; }

  private:
    Inserter journal_;
    Inserter commitments_;
    qint64 planned_;
    qint64 written_ = 0;
    int reported_ = 0;
    // Kept as a reference, so the callable passed in must outlive the writer;
    // createDemoInstallation passes its own parameter.
    const std::function<void(const QString&)>& progress_;
};

// Runs inside the caller's transaction. Each block scopes its Inserter, so every prepared
// statement is released before the next table's.
void insertCatalog(const QSqlDatabase& db, int year) {
    {
        Inserter ins(db, QStringLiteral("FONGRUPO"),
                     {QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPODESC")});
        for (const SourceDef& s : sources())
            ins.insert({text(s.code), text(s.name)});
    }
    {
        Inserter ins(
            db, QStringLiteral("VINCODIGO"),
            {QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGONOME")});
        for (const ApplicationDef& a : applications())
            ins.insert({text(a.group), text(a.code), text(a.name)});
    }
    {
        Inserter ins(db, QStringLiteral("TABSUBFUNCAO"),
                     {QStringLiteral("SUBFUNCAO"), QStringLiteral("NOME")});
        for (const NamedCode& s : subfunctions())
            ins.insert({text(s.code), text(s.name)});
    }
    {
        Inserter ins(db, QStringLiteral("TABCATEC"), {QStringLiteral("CATEC"), QStringLiteral("NOME")});
        for (const NamedCode& c : categories())
            ins.insert({text(c.code), text(c.name)});
    }
    {
        // CODRENUMERO as the print flow's normalisation leaves it, so that running it changes nothing.
        Inserter ins(db, QStringLiteral("RECTAB"),
                     {QStringLiteral("CODRE"), QStringLiteral("CODRENUMERO"), QStringLiteral("NOMRE")});
        for (const NamedCode& r : revenueNames())
            ins.insert({text(r.code), revenueDigits(text(r.code)), text(r.name)});
    }
    {
        const QStringList officerColumns{
            QStringLiteral("NOME_AUTORID"), QStringLiteral("CARGO_AUTORID"),  QStringLiteral("CPF_AUTORID"),
            QStringLiteral("NOME_CONT"),    QStringLiteral("CARGO_CONTADOR"), QStringLiteral("CPF_CONT"),
            QStringLiteral("NOME_TESOU"),   QStringLiteral("CARGO_TESOU"),    QStringLiteral("CPF_TESOU"),
            QStringLiteral("NOME_ORDENA"),  QStringLiteral("CARGO_ORDENA"),   QStringLiteral("CPF_ORDENA"),
            QStringLiteral("NOME_FINAN"),   QStringLiteral("CARGO_FINAN"),    QStringLiteral("CPF_FINAN")};
        Inserter ins(db, QStringLiteral("TABEMPRESA"),
                     QStringList{QStringLiteral("EMPRESA"), QStringLiteral("NOME"), QStringLiteral("ADM"),
                                 QStringLiteral("CNPJ"), QStringLiteral("INCORPORADO"),
                                 QStringLiteral("TRAVADIARIO"), QStringLiteral("BKP_TRAVADIARIO")} +
                         officerColumns);
        for (const EntityDef& e : entities()) {
            // The lock date is the last day of lockMonth. For month 3 of 2020 it is 2020-04-01
            // minus one day, 2020-03-31, and for month 12 it is 2020-12-31. A zero lockMonth
            // stores NULL.
            const QVariant lock =
                e.lockMonth ? QVariant(QDate(year, e.lockMonth, 1).addMonths(1).addDays(-1)) : nullDate();
            QVariantList row{e.code, text(e.name), text(e.adm), cnpj(e.cnpjBase), text(e.incorporado),
                             lock,   nullDate()};
            // The officers are appended in the same order as officerColumns, each as name,
            // position and CPF with computed check digits.
            for (const OfficerDef* o : {&e.authority, &e.accountant, &e.treasurer, &e.authoriser, &e.finance})
                row << text(o->name) << text(o->position) << cpf(o->cpfBase);
            ins.insert(row);
        }
    }
    {
        Inserter ins(db, QStringLiteral("DESCON"),
                     {QStringLiteral("CONTA"), QStringLiteral("NOME"), QStringLiteral("BANCO"),
                      QStringLiteral("AGENCIA"), QStringLiteral("RECUR"), QStringLiteral("BALCO"),
                      QStringLiteral("UG"), QStringLiteral("FONGRUPO"), QStringLiteral("VINGRUPO"),
                      QStringLiteral("VINCODIGO"), QStringLiteral("CONTA_XML"),
                      QStringLiteral("DV_CONTA_XML")});
        for (const BankAccountDef& b : bankAccounts())
            ins.insert({text(b.conta), text(b.nome), text(b.banco), text(b.agencia), text(b.recur),
                        text(b.balco), b.ug, text(b.source), text(b.group), text(b.code), orNull(b.contaXml),
                        orNull(b.dvXml)});
    }
    {
        Inserter ins(db, QStringLiteral("DESDIS"),
                     {QStringLiteral("FICHA"), QStringLiteral("UG"), QStringLiteral("FUNCAO"),
                      QStringLiteral("SUBFUNCAO"), QStringLiteral("PROGRAMA"), QStringLiteral("ACAO"),
                      QStringLiteral("CATEC"), QStringLiteral("MODALIDADE"), QStringLiteral("FONGRUPO"),
                      QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("NOME"),
                      QStringLiteral("VALOR")});
        for (const AllocationDef& a : allocations()) {
            const QString element = text(a.element);
            // MODALIDADE is the two characters after "3.1." in the element. "3.1.90.11.00" gives
            // "90", stored as 90.
            ins.insert({a.ficha, a.ug, text(a.funcao), text(a.subfuncao), text(a.programa), text(a.acao),
                        element, element.mid(4, 2).toInt(), text(a.source), text(a.group), text(a.code),
                        text(a.name), money(initialAppropriation(a))});
        }
    }
    {
        const ClientDef& c = client();
        Inserter ins(db, QStringLiteral("CADCLI"),
                     {QStringLiteral("CGC"), QStringLiteral("CLNT1"), QStringLiteral("ENDERE"),
                      QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("CEP"),
                      QStringLiteral("MEXER"), QStringLiteral("EMPRESA")});
        // MEXER receives the year as text and EMPRESA receives 1, the entity whose signatures are
        // configured below.
        ins.insert({cnpj(c.cnpjBase), text(c.name), text(c.address), text(c.city), text(c.uf), text(c.cep),
                    QString::number(year), 1});
    }
    {
        Inserter ins(db, QStringLiteral("LOGO"), {QStringLiteral("LOGO"), QStringLiteral("MOSTRA")});
        ins.insert({logoBitmap(), QStringLiteral("S")});
    }
    {
        // The client's entity has its report signatures configured, as the signature window
        // stores them: the authority on the left, the accountant in the centre and the finance
        // secretary on the right, each with the role it was filled from.
        for (const EntityDef& e : entities()) {
            // Only the entity with code 1 gets a signature row. The numbers 1, 2 and 5 are the
            // role each place was filled from.
            if (e.code != 1) continue;
            EntitySignatures row;
            row.codEmpresa = QString::number(e.code);
            const std::pair<const OfficerDef*, int> places[3] = {
                {&e.authority, 1}, {&e.accountant, 2}, {&e.finance, 5}};
            for (size_t k = 0; k < 3; ++k) {
                const OfficerDef& o = *places[k].first;
                row.places[k] = {true, text(o.name), text(o.position), cpf(o.cpfBase), places[k].second};
            }
            SignatureSet set;
            set.put(row);
            Inserter ins(db, QStringLiteral("XMLFORFILES"),
                         {QStringLiteral("NOMEARQUIVO"), QStringLiteral("ARQUIVO")});
            // The whole set is stored as a single XMLFORFILES row, under SignatureSet's document
            // name, with the packet written by writePacket.
            ins.insert({QString::fromLatin1(SignatureSet::kDocument), writePacket(set.packet())});
        }
    }
}

void writeSettings(const QString& iniPath, int year, const QString& baseDir) {
    // CRLF lines with an empty Servidor. The content is encoded as CP1252, and QSaveFile only
    // replaces the file when commit succeeds.
    const QString content = QStringLiteral("[KORA]\r\nano=%1\r\nServidor=\r\nCaminho_Base_Dados=%2\r\n"
                                           "TERMINAL_SERVICES=N\r\n")
                                .arg(QString::number(year), baseDir);
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(cp1252::encode(content)) < 0 || !file.commit())
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2").arg(iniPath, file.errorString()));
}

// The name of what makes `base` an installation (its settings file or a year folder), or
// nothing. Any year counts: a real installation of another year is no place for a demo.
QString installationEntry(const QString& base) {
    const QDir dir(base);
    if (!dir.exists()) return {};
    // Hidden files are included, so a hidden KORA.INI still counts as an installation.
    const QStringList settings = dir.entryList({QStringLiteral("KORA.INI")}, QDir::Files | QDir::Hidden);
    if (!settings.isEmpty()) return settings.front();
    QDir years(base);
    // Any directory whose name begins with ARQ counts, whatever the year.
    years.setNameFilters({QStringLiteral("ARQ*")});
    years.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList found = years.entryList();
    return found.isEmpty() ? QString() : found.front();
}

// Written before anything else, so that a run that fails half-way can be repeated with --force.
void writeMarker(const QString& path) {
    // An existing marker is left untouched.
    if (QFileInfo::exists(path)) return;
    // Creates the base folder itself, since the marker is written before the year folder exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1")
                          .arg(QDir::toNativeSeparators(QFileInfo(path).path())));
    QSaveFile file(path);
    const QByteArray text = "Instalação de demonstração criada por tesmira-cli demo. Enquanto este arquivo "
                            "estiver aqui, \"tesmira-cli demo --force\" pode substituí-la.\r\n";
    // A short write also counts as failure, because the written count must equal the text's size.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw DbError(QStringLiteral("Não foi possível gravar %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// Closes and forgets the loading connection on every way out.
class LoadConnection {
  public:
    // Removes the registration before throwing, because the destructor does not run when a
    // constructor throws.
    explicit LoadConnection(const ConnectionParams& params) {
        QString reason;
        if (!openConnection(QLatin1String(kConnectionName), params, &reason)) {
            QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
            throw DbError(QStringLiteral("Não foi possível abrir a base de dados criada: %1").arg(reason));
        }
    }
    // A load that leaves by exception before commit gets its transaction rolled back here. The
    // inner scope destroys the QSqlDatabase handle before removeDatabase, which Qt requires.
    ~LoadConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnectionName), false);
            if (db.isOpen()) db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
    }
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;

    // Looks the connection up without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(QLatin1String(kConnectionName), false); }
};

} // namespace

// The user name is checked first, because it is spliced unquoted into GRANT statements. It must be
// a letter followed by up to 62 letters, digits, "_" or "$". Schema statements run before grants
// so that the granted objects exist.
void createLedgerDatabase(const QString& fdbPath, const QString& user) {
    // The name goes into GRANT statements as an identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!identifier.match(user).hasMatch())
        throw DbError(QStringLiteral("Nome de usuário inválido para a base de dados: %1").arg(user));
    FirebirdOwner owner = FirebirdOwner::create(fdbPath);
    owner.execute(ledgerSchemaStatements());
    owner.execute(ledgerGrantStatements(user));
}

void createDemoInstallation(const QString& dir, const DemoOptions& options,
                            const std::function<void(const QString&)>& progress) {
    const auto say = [&](const QString& message) {
        if (progress) progress(message);
    };
    // Years outside 1901–9999 are rejected. A line count of zero passes.
    if (options.year < 1901 || options.year > 9999)
        throw DbError(QStringLiteral("Ano inválido para a demonstração: %1").arg(options.year));
    if (options.lines < 0)
        throw DbError(QStringLiteral("Quantidade de lançamentos inválida: %1").arg(options.lines));

    // With dir "demo" and year 2020, the database is <absolute demo>/ARQ2020/KORA2020.FDB and the
    // settings file is <absolute demo>/KORA.INI.
    const QString base = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    const QString year = QString::number(options.year);
    const QString iniPath = base + QStringLiteral("/KORA.INI");
    const QString yearDir = base + QStringLiteral("/ARQ") + year;
    const QString fdbPath = yearDir + QStringLiteral("/KORA") + year + QStringLiteral(".FDB");

    const QString markerPath = base + QLatin1Char('/') + QLatin1String(kDemoMarker);
    // An installation without force is refused. With force, it is replaced only when the marker
    // file is present.
    if (const QString existing = installationEntry(base); !existing.isEmpty()) {
        if (!options.force)
            throw DbError(
                QStringLiteral("A pasta %1 já contém uma instalação (%2 existe); nada foi alterado.")
                    .arg(QDir::toNativeSeparators(base), existing));
        if (!QFileInfo::exists(markerPath))
            throw DbError(QStringLiteral("A pasta %1 contém uma instalação (%2) que não é de demonstração "
                                         "(falta o arquivo %3): nada foi alterado. Use uma pasta nova.")
                              .arg(QDir::toNativeSeparators(base), existing, QLatin1String(kDemoMarker)));
    }
    // The marker comes before any other write, so that a failure later on leaves a folder that
    // --force accepts.
    writeMarker(markerPath);
    if (!QDir().mkpath(yearDir))
        throw DbError(
            QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(yearDir)));
    // An old database from an earlier demo run is deleted first. If the removal fails, the file is
    // usually still open elsewhere.
    if (QFileInfo::exists(fdbPath) && !QFile::remove(fdbPath))
        throw DbError(QStringLiteral("Não foi possível substituir %1: o arquivo está em uso?")
                          .arg(QDir::toNativeSeparators(fdbPath)));

    try {
        QString baseDir = QDir::toNativeSeparators(base);
        // The base path is stored with a trailing separator.
        if (!baseDir.endsWith(localSeparator())) baseDir += localSeparator();
        writeSettings(iniPath, options.year, baseDir);
        // Reads back the file just written, so the database user and file name come from
        // InstallSettings instead of being repeated here.
        const InstallSettings settings = InstallSettings::fromFile(iniPath);

        say(QStringLiteral("Criando a base de dados %1").arg(QDir::toNativeSeparators(fdbPath)));
        createLedgerDatabase(fdbPath, settings.dbUser);
        // The journal's indexes are rebuilt once after the load rather than row by row.
        FirebirdOwner::attach(fdbPath).execute([] {
            QStringList s;
            for (const QString& index : journalIndexNames())
                s << QStringLiteral("ALTER INDEX %1 INACTIVE").arg(index);
            return s;
        }());

        // The same year, lines and seed produce the same postings.
        JournalGenerator generator(options.year, options.lines, options.seed);
        qint64 written = 0;
        {
            // The connection lives only in this scope, so it is closed and removed before the
            // indexes are reactivated on another attachment.
            LoadConnection connection(ConnectionParams::fromSettings(settings, settings.databaseFileName()));
            QSqlDatabase db = connection.db();
            if (!db.transaction()) throw DbError(sqlError(db.lastError()));
            say(QStringLiteral("Gravando cadastros"));
            insertCatalog(db, options.year);
            // progress is the caller's callable and outlives the writer, which keeps a reference
            // to it.
            LedgerWriter writer(db, generator.plannedLines(), progress);
            generator.run(writer);
            written = writer.written();
            say(QStringLiteral("Confirmando a gravação"));
            // The catalogue and the whole journal are committed together, so a failure before this
            // point leaves no rows.
            if (!db.commit()) throw DbError(sqlError(db.lastError()));
        }

        say(QStringLiteral("Recriando índices"));
        // Reactivating the indexes rebuilds them once over the loaded rows.
        FirebirdOwner::attach(fdbPath).execute([] {
            QStringList s;
            for (const QString& index : journalIndexNames())
                s << QStringLiteral("ALTER INDEX %1 ACTIVE").arg(index);
            return s;
        }());
        say(QStringLiteral("Demonstração criada: %1 lançamentos de %2").arg(written).arg(options.year));
    } catch (...) {
        // Leave no half-built installation behind for the next run to refuse.
        QFile::remove(fdbPath);
        // The marker and the ARQ folder are kept, so a later run is refused without --force and
        // accepted with it.
        QFile::remove(iniPath);
        throw;
    }
}

} // namespace tesmira::demo
