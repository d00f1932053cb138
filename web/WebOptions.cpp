/*
 * Turns the program's argument list into WebOptions. Leading "--" options are consumed in any
 * order; whatever is left must be a "user" subcommand with exactly one name, and without one the
 * run is a serve run, checked for a certificate and key given together and for plain HTTP off
 * loopback. parseListen splits the host from the port, and isLoopbackAddress decides whether plain
 * HTTP may stand. Every refusal is thrown as a WebUsageError with a Portuguese message, and
 * kWebUsage is the help text that goes with them.
 */
#include "web/WebOptions.h"

#include <QHostAddress>
#include <algorithm>
#include <iterator>
#include <utility>

namespace tesmira::web {

const char* const kWebUsage =
    "uso: tesmira-web [--home DIR] [--listen ENDEREÇO:PORTA] [--tls-cert ARQUIVO --tls-key ARQUIVO]\n"
    "                 [--insecure-http] [--proxy ENDEREÇO-DO-PROXY]\n"
    "     tesmira-web [--home DIR] user add NOME   (a senha é lida da entrada padrão)\n"
    "     tesmira-web [--home DIR] user remove NOME\n"
    "     tesmira-web [--home DIR] user grant NOME    (permite alterar: assinaturas, configuração, contas)\n"
    "     tesmira-web [--home DIR] user revoke NOME\n";

bool isLoopbackAddress(const QString& address) {
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress host(address);
    return !host.isNull() && host.isLoopback();
}

namespace {

void parseListen(const QString& text, WebOptions& o) {
    // The last colon splits host from port, so "[::1]:8080" gives "[::1]" and "8080"; a colon at
    // index 0 (":8080") or no colon at all is refused.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0) throw WebUsageError{QStringLiteral("--listen precisa de ENDEREÇO:PORTA: %1").arg(text)};
    QString host = text.left(colon);
    // Brackets are stripped only as a pair, so "[::1]" becomes "::1".
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // toInt fails on an empty or non-numeric tail, so "host:" and "host:x" are refused, as is port
    // 0.
    const int port = text.mid(colon + 1).toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw WebUsageError{QStringLiteral("porta inválida em --listen: %1").arg(text)};
    // Checked after the brackets are stripped, so "[]:80" is refused too.
    if (host.isEmpty())
        throw WebUsageError{QStringLiteral("--listen precisa de ENDEREÇO:PORTA: %1").arg(text)};
    o.address = host;
    o.port = port;
}

} // namespace

// A repeated option overwrites the earlier one, so with two --listen options the last wins.
WebOptions parseWebOptions(const QStringList& argsIn) {
    WebOptions o;
    QStringList args = argsIn;
    // Takes the option and its value off the front together; a value may itself begin with "--".
    const auto value = [&](const QString& name) {
        if (args.size() < 2) throw WebUsageError{QStringLiteral("a opção %1 precisa de um valor").arg(name)};
        const QString v = args.at(1);
        args.remove(0, 2);
        return v;
    };
    // The loop stops at the first argument without "--", so every option must come before "user".
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString a = args.front();
        if (a == QLatin1String("--home")) {
            o.home = value(a);
        } else if (a == QLatin1String("--listen")) {
            parseListen(value(a), o);
        } else if (a == QLatin1String("--tls-cert")) {
            o.tlsCert = value(a);
        } else if (a == QLatin1String("--tls-key")) {
            o.tlsKey = value(a);
        } else if (a == QLatin1String("--proxy")) {
            const QString v = value(a);
            // The proxy must be an IP literal and is kept in QHostAddress's own text form.
            const QHostAddress proxy(v);
            if (proxy.isNull())
                throw WebUsageError{QStringLiteral("--proxy precisa do endereço IP do proxy: %1").arg(v)};
            o.proxy = proxy.toString();
        } else if (a == QLatin1String("--insecure-http")) {
            o.insecureHttp = true;
            args.removeFirst();
        } else {
            throw WebUsageError{QStringLiteral("opção desconhecida: %1").arg(a)};
        }
    }
    if (!args.isEmpty()) {
        if (args.front() != QLatin1String("user"))
            throw WebUsageError{QStringLiteral("comando desconhecido: %1").arg(args.front())};
        static const std::pair<const char*, WebOptions::Command> kUserCommands[] = {
            {"add", WebOptions::Command::UserAdd},
            {"remove", WebOptions::Command::UserRemove},
            {"grant", WebOptions::Command::UserGrant},
            {"revoke", WebOptions::Command::UserRevoke}};
        // Only "user VERB NAME", exactly three arguments, can match; any other count skips the
        // search and is refused.
        const auto* found =
            args.size() == 3
                ? std::find_if(std::begin(kUserCommands), std::end(kUserCommands),
                               [&](const auto& c) { return args.at(1) == QLatin1String(c.first); })
                : std::end(kUserCommands);
        if (found == std::end(kUserCommands))
            throw WebUsageError{
                QStringLiteral("use: user add NOME, user remove NOME, user grant NOME ou user revoke NOME")};
        o.command = found->second;
        o.userName = args.at(2);
        // User commands return here, before the TLS and loopback checks, which apply only to
        // serving.
        return o;
    }
    if (o.tlsCert.isEmpty() != o.tlsKey.isEmpty())
        throw WebUsageError{QStringLiteral("--tls-cert e --tls-key vão juntos")};
    if (!isLoopbackAddress(o.address) && o.tlsCert.isEmpty() && !o.insecureHttp)
        throw WebUsageError{
            QStringLiteral("para atender fora desta máquina (%1) informe --tls-cert e --tls-key, "
                           "ou --insecure-http quando um proxy com TLS estiver à frente")
                .arg(o.address)};
    return o;
}

} // namespace tesmira::web
