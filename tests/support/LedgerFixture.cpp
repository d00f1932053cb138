#include "support/LedgerFixture.h"

#include "data/Conexao.h"
#include "data/Settings.h"
#include "demo/DemoLedger.h"
#include "demo/FirebirdCreate.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace tesmira::testing {

LedgerFixture::LedgerFixture(int year) : year_(year) {
    home_ = dir_.path() + QLatin1Char('/');
    const QString yearDir = home_ + QStringLiteral("ARQ%1").arg(year);
    QDir().mkpath(yearDir);
    demo::createLedgerDatabase(databasePath(), QStringLiteral("CSCHASM9"));
    QFile ini(home_ + QStringLiteral("KORA.INI"));
    if (!ini.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write KORA.INI");
    ini.write(QStringLiteral("[KORA]\r\nano=%1\r\nServidor=\r\nCaminho_Base_Dados=%2\r\n")
                  .arg(year)
                  .arg(home_)
                  .toUtf8());
    ini.close();
    setProgramDirectory(home_);
    dm_ = std::make_unique<Tdm>();
    dm_->execute(
        QStringLiteral("INSERT INTO CADCLI (CLNT1, CGC, ENDERE, MEXER, EMPRESA) VALUES (?, ?, ?, ?, ?)"),
        {QStringLiteral("PREFEITURA DE TESTE"), QStringLiteral("00.000.000/0001-00"),
         QStringLiteral("RUA A, 1"), QString::number(year), 1});
}

LedgerFixture::~LedgerFixture() {
    dm_.reset();
    setProgramDirectory(QString());
}

QString LedgerFixture::databasePath() const {
    return home_ + QStringLiteral("ARQ%1/KORA%1.FDB").arg(year_);
}

void LedgerFixture::post(const QDate& date, const QString& balco, double debit, double credit,
                         const QString& codre, int ie) {
    dm_->execute(QStringLiteral("INSERT INTO CONDIA_TCE (DATAE, BALCO, DEBIT, CREDI, CODRE, IE, UG) "
                                "VALUES (?, ?, ?, ?, ?, ?, 1)"),
                 {date, balco, QString::number(debit, 'f', 2), QString::number(credit, 'f', 2),
                  codre.isEmpty() ? QVariant() : QVariant(codre), ie});
}

void LedgerFixture::revenueName(const QString& formattedCode, const QString& name) {
    dm_->execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)"), {formattedCode, name});
}

void LedgerFixture::setExerciseYear(const QString& mexer) {
    dm_->execute(QStringLiteral("UPDATE CADCLI SET MEXER = ?"), {mexer});
}

void LedgerFixture::asOwner(const QString& sql) {
    const QString name = QStringLiteral("fixture-owner");
    {
        ConnectionParams p;
        p.database = databasePath();
        p.user = demo::ownerUser();
        p.password = demo::ownerPassword();
        p.role.clear();
        QString error;
        if (!openConnection(name, p, &error)) throw std::runtime_error(error.toStdString());
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
        q.finish();
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QByteArray besidesWarnings(const QByteArray& err) {
    QByteArray rest;
    for (const QByteArray& line : err.split('\n'))
        if (!line.isEmpty() && !line.startsWith("aviso: ")) rest += line + '\n';
    return rest;
}

ToolRun runTool(const QStringList& args, const QStringList& extraEnvironment) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : extraEnvironment) {
        const qsizetype eq = kv.indexOf(QLatin1Char('='));
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TESMIRA_CLI_PATH), args);
    ToolRun run;
    if (!p.waitForFinished(300'000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

ToolRun makeDemo(const QString& dir, int seed, int lines) {
    return runTool({QStringLiteral("demo"), dir, QStringLiteral("--seed"), QString::number(seed),
                    QStringLiteral("--lines"), QString::number(lines), QStringLiteral("--force")});
}

void openSuiteDemo(std::unique_ptr<QTemporaryDir>& dir) {
    dir = std::make_unique<QTemporaryDir>();
    const QString home = dir->path() + QStringLiteral("/demo");
    const ToolRun run = makeDemo(home, 7, 6000);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    setProgramDirectory(home + QLatin1Char('/'));
}

void closeSuiteDemo(std::unique_ptr<QTemporaryDir>& dir) {
    setProgramDirectory(QString());
    dir.reset();
}

} // namespace tesmira::testing
