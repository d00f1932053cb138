#include "data/Conexao.h"

#include "data/Interruption.h"

#include <atomic>

#include <QSqlError>

namespace tesmira {

bool ledgerInUse(const QString& reason) {
    return reason.contains(QLatin1String("already opened"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("\"lock\" operation"), Qt::CaseInsensitive);
}

QString ledgerOpenFailure(const QString& database, const QString& reason) {
    if (!ledgerInUse(reason)) return QString::fromUtf8(kLedgerNotFound);
    return QStringLiteral("A Base de Dados do sistema (%1) está em uso por outro programa. Com a base num "
                          "arquivo local só um programa por vez pode abri-la: feche o outro programa (o "
                          "Tesmira ou a ferramenta de linha de comando) ou use o servidor da base de dados.")
        .arg(database);
}

ConnectionParams ConnectionParams::fromSettings(const InstallSettings& s, const QString& fileName) {
    ConnectionParams p;
    p.database = CaminhoDados(QStringLiteral("B"), s, localSeparator()) + fileName;
    p.user = s.dbUser;
    p.password = s.dbPassword;
    return p;
}

bool openConnection(const QString& connectionName, const ConnectionParams& p, QString* error) {
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    if (!db.isValid()) {
        if (error) *error = QStringLiteral("O driver Firebird (QIBASE) do Qt não está instalado.");
        return false;
    }
    // The driver joins host and path itself when a host is set; the text already has both.
    db.setDatabaseName(p.database);
    db.setUserName(p.user);
    db.setPassword(p.password);
    QString options = QStringLiteral("ISC_DPB_LC_CTYPE=") + p.charset;
    if (!p.role.isEmpty()) options += QStringLiteral(";ISC_DPB_SQL_ROLE_NAME=") + p.role;
    db.setConnectOptions(options);
    bool opened = false;
    {
        const interruption::OpeningConnection opening;
        opened = db.open();
    }
    if (opened) {
        interruption::watch(db);
        return true;
    }
    if (error) *error = db.lastError().text();
    return false;
}

QString uniqueConnectionName(const QString& base) {
    static std::atomic<int> opened{0};
    const int n = opened++;
    return n == 0 ? base : base + QLatin1Char('-') + QString::number(n);
}

bool TestaConexao(const QString& fileName, const InstallSettings& s, QString* error) {
    const QString name = uniqueConnectionName(QStringLiteral("FBConnectionTrial"));
    bool ok = false;
    {
        ok = openConnection(name, ConnectionParams::fromSettings(s, fileName), error);
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace tesmira
