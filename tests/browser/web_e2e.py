#!/usr/bin/python3
"""The web program in a real browser: Debian's chromium, headless, driven through its DevTools
protocol with python3-websocket. Makes a demo installation with a web user, starts tesmira-web
on a free loopback port and walks what an accountant does; exits 1 naming the first step that
failed. With --screenshots DIR it also saves the table list and Table 9 as PNG (1366x768).

usage: web_e2e.py BUILD_DIR [--screenshots DIR] [--home DIR --user NAME [--other-user NAME]] [--nginx]
With --home it serves that installation (the demo ledger, seed 7, through a ledger server, say)
and signs in as NAME with the password in TESMIRA_WEB_PASSWORD, checked by the server. With
--other-user it then signs in as a server user without grants on the ledger (password in
TESMIRA_WEB_OTHER_PASSWORD), who must get the server's refusal instead of the figures. With
--nginx the browser goes through Debian's nginx with the shipped site file and a self-signed
certificate (tests/browser/nginx_front.py): the session cookie must be Secure, the slow-down must
count the client nginx saw, and while 200 slow clients dribble, through nginx and straight at
tesmira-web, normal requests must still be answered (the slowest is reported).
"""
import base64
import json
import os
import shutil
import socket
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket

import nginx_front

USER, PASSWORD = "contador", "senha-de-teste-123"


def fail(step, detail=""):
    print(f"navegador: FALHOU: {step}" + (f"\n{detail[:2000]}" if detail else ""), file=sys.stderr)
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    fail("o chromium do Debian não está instalado (apt-get install chromium)")


class Browser:
    """One page of a headless chromium, spoken to over the DevTools protocol."""

    def __init__(self, profile, self_signed=False):
        port = free_port()
        self.proc = subprocess.Popen(
            [chromium_path(), "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run"] +
            (["--ignore-certificate-errors"] if self_signed else []) +
            [f"--remote-debugging-port={port}", f"--user-data-dir={profile}", "--window-size=1366,768",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=2) as r:
                    pages = [t for t in json.load(r) if t.get("type") == "page"]
                if pages:
                    break
            except OSError:
                pass
            if time.time() > deadline:
                fail("o chromium não abriu a porta de depuração")
            time.sleep(0.2)
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=300)
        self.next_id = 0
        self.events = []
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Emulation.setDeviceMetricsOverride", width=1366, height=768, deviceScaleFactor=1, mobile=False)

    def close(self):
        try:
            self.ws.close()
        finally:
            self.proc.terminate()
            self.proc.wait(timeout=30)

    def send(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    fail(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def wait_load(self):
        deadline = time.time() + 300
        while time.time() < deadline:
            for i, e in enumerate(self.events):
                if e.get("method") == "Page.loadEventFired":
                    del self.events[: i + 1]
                    return
            self.events.append(json.loads(self.ws.recv()))
        fail("a página não terminou de carregar")

    def js(self, expression, await_promise=False):
        r = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in r:
            fail(f"script: {expression[:80]}", json.dumps(r["exceptionDetails"]))
        return r["result"].get("value")

    def goto(self, url):
        self.events.clear()
        self.send("Page.navigate", url=url)
        self.wait_load()

    def act(self, expression):
        """Runs a script that leaves the page (a click, a submit) and waits for the next one."""
        self.events.clear()
        self.js(expression)
        self.wait_load()

    def text(self):
        return self.js("document.body.innerText")

    def path(self):
        return self.js("location.pathname + location.search")

    def screenshot(self, file):
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(file, "wb") as f:
            f.write(base64.b64decode(data))


def sign_in(b, user, password):
    b.act(f"""document.querySelector('input[name=usuario]').value = {json.dumps(user)};
              document.querySelector('input[name=senha]').value = {json.dumps(password)};
              document.querySelector('form[action="/entrar"]').submit();""")


def form_sign_in(base, user, password, source):
    """A sign-in through the form from the given local address; the answer's status."""
    import http.client
    import re
    import urllib.parse
    parts = urllib.parse.urlsplit(base)

    def connect():
        return http.client.HTTPSConnection(parts.hostname, parts.port, timeout=60,
                                           context=nginx_front.unverified_tls(), source_address=(source, 0))
    c = connect()
    c.request("GET", "/entrar")
    r = c.getresponse()
    page = r.read().decode()
    cookie = r.getheader("Set-Cookie").split(";")[0]
    token = re.search(r'name="token" value="([0-9a-f]+)"', page).group(1)
    c.close()
    c = connect()
    c.request("POST", "/entrar", urllib.parse.urlencode({"token": token, "usuario": user, "senha": password}),
              {"Cookie": cookie, "Content-Type": "application/x-www-form-urlencoded"})
    status = c.getresponse().status
    c.close()
    return status


def slow_clients_hold_nobody(host, port, tls, url, where):
    """200 slow clients for 10 s: every normal request meanwhile must be answered (within 15 s each);
    the slowest answer is measured and reported, not judged against a time."""
    slow = nginx_front.SlowClients(host, port, 200, seconds=10, every=1.0, tls=tls)
    time.sleep(1)
    slowest = nginx_front.slowest_answer(url, 8)
    slow.stop()
    if slowest is None:
        fail(f"com 200 clientes lentos {where}, um pedido normal não foi atendido")
    return slowest


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    option = lambda name: sys.argv[sys.argv.index(name) + 1] if name in sys.argv else None
    shots, given_home = option("--screenshots"), option("--home")
    user, other_user = option("--user") or USER, option("--other-user")
    through_nginx = "--nginx" in sys.argv
    password = os.environ["TESMIRA_WEB_PASSWORD"] if given_home else PASSWORD
    cli, web = os.path.join(build, "cli", "tesmira-cli"), os.path.join(build, "web", "tesmira-web")
    work = tempfile.mkdtemp(prefix="tesmira-web-e2e.")
    env = dict(os.environ, LC_ALL="pt_BR.UTF-8", QT_QPA_PLATFORM="offscreen")
    server = browser = nginx = None
    try:
        home = given_home or os.path.join(work, "demo")
        if not given_home:
            subprocess.run([cli, "demo", home, "--seed", "7", "--lines", "6000", "--force"], check=True, env=env,
                           stdout=subprocess.DEVNULL)
            subprocess.run([web, "--home", home, "user", "add", USER], input=PASSWORD.encode() + b"\n",
                           check=True, env=env, stderr=subprocess.DEVNULL)
        port = free_port()
        server = subprocess.Popen([web, "--home", home, "--listen", f"127.0.0.1:{port}"] +
                                  (["--proxy", "127.0.0.1"] if through_nginx else []), env=env,
                                  stderr=subprocess.PIPE, text=True)
        if "Tesmira na web" not in server.stderr.readline():
            fail("o tesmira-web não começou a atender")
        # The server's log, kept for the checks below.
        log = []
        threading.Thread(target=lambda: log.extend(server.stderr), daemon=True).start()
        base = direct = f"http://127.0.0.1:{port}"
        if through_nginx:
            try:
                nginx = nginx_front.NginxFront(work, port)
            except (RuntimeError, subprocess.CalledProcessError) as e:
                fail("o nginx na frente do tesmira-web", str(e))
            base = nginx.base
        browser = b = Browser(os.path.join(work, "perfil"), self_signed=through_nginx)

        # A sign-in form's cookie planted by another service of this host never reaches the page.
        planted = '"><svg/onload=window.plantado=1>'
        b.send("Network.setCookie", name="tesmira_entrada", value=planted + "a" * (64 - len(planted)),
               url=base + "/")
        b.goto(f"{base}/entrar")
        if b.js("window.plantado === 1 || document.querySelector('svg') !== null"):
            fail("o cookie plantado de entrada virou marcação na página de entrada")

        # A shared address without a session leads to the sign-in, and back after it.
        b.goto(f"{base}/quadros/9?trimestre=1")
        if not b.path().startswith("/entrar"):
            fail("sem sessão, o endereço de um quadro não levou à entrada", b.path())
        sign_in(b, user, "senha-errada")
        if "Usuário ou senha incorretos." not in b.text():
            fail("a senha errada não foi recusada", b.text())
        status = b.js(f"""fetch('/entrar', {{method: 'POST', body: new URLSearchParams(
                             {{usuario: {json.dumps(user)}, senha: {json.dumps(password)}}})}}).then(r => r.status)""",
                      True)
        if status != 403:
            fail("um formulário de entrada sem o código de segurança não foi recusado", str(status))
        sign_in(b, user, password)
        if b.path() != "/quadros/9?trimestre=1" or "RESUMO DA APLICAÇÃO EM EDUCAÇÃO" not in b.text():
            fail("depois da entrada o quadro 9 não apareceu", b.path() + "\n" + b.text())
        if through_nginx:
            cookies = b.send("Network.getCookies", urls=[base + "/"])["cookies"]
            session = [c for c in cookies if c["name"] == "tesmira_sessao"]
            if not session or not session[0]["secure"]:
                fail("pelo nginx com TLS o cookie da sessão não é Secure", json.dumps(cookies))

        # The list: choose the first quarter, open Table 9 as a page and as PDF.
        b.goto(f"{base}/")
        # The period form's choice runs from the site's own script, the pages' policy allowing no other.
        if not b.js("""(() => { const f = document.querySelector('form[action="/"]');
                       f.querySelector('input[value=d]').click(); const dates = f.trimestre.disabled && !f.de.disabled;
                       f.querySelector('input[value=t]').click(); return dates && !f.trimestre.disabled &&
                       f.de.disabled; })()"""):
            fail("a escolha entre trimestre e datas não reage no formulário do período")
        b.act("""const f = document.querySelector('form[action="/"]');
                 f.querySelector('input[value=t]').click(); f.trimestre.value = '1'; f.submit();""")
        if "trimestre=1" not in b.path() or "QUADRO 8" not in b.text():
            fail("a escolha do trimestre na lista", b.path())
        if shots:
            b.screenshot(os.path.join(shots, "web-table-list.png"))
        b.act("""[...document.querySelectorAll('a')].find(a => a.getAttribute('href').startsWith('/quadros/9?'))
                   .click();""")
        if "Total da Receita de Impostos" not in b.text():
            fail("o quadro 9 como página", b.text())
        if shots:
            b.screenshot(os.path.join(shots, "web-table9.png"))
        pdf = b.js("""fetch('/quadros/9.pdf?trimestre=1').then(async r => [r.status, r.headers.get('content-type'),
                        new TextDecoder().decode((await r.arrayBuffer()).slice(0, 4))])""", True)
        if pdf != [200, "application/pdf", "%PDF"]:
            fail("o quadro 9 em PDF", str(pdf))

        # A figure of Table 1 leads to its journal lines.
        b.goto(f"{base}/quadros/1?trimestre=1")
        b.act("document.querySelector('a[href^=\"/origem\"]').click();")
        if "Origem do valor" not in b.text() or "Soma" not in b.text():
            fail("a origem de um valor do quadro 1", b.text())

        # The first quarter is judged as a reading so far, never as a failure.
        b.goto(f"{base}/minimos?trimestre=1")
        check = b.text()
        if "Leitura parcial" not in check or "Não atendido" in check or \
                ("Atendido" not in check and "Abaixo do mínimo anual até o período" not in check):
            fail("a verificação dos mínimos legais", check)

        b.goto(f"{base}/quadros/9?de=01/01/2021&ate=31/01/2021")
        if "fora do exercício de 2020" not in b.text():
            fail("um período fora do exercício do livro não foi recusado", b.text())

        # Sign-out ends the session: the next page asks for the sign-in again.
        b.goto(f"{base}/")
        b.act("document.querySelector('form[action=\"/sair\"] button').click();")
        b.goto(f"{base}/minimos?trimestre=1")
        if not b.path().startswith("/entrar"):
            fail("depois da saída a página ainda abriu", b.path())

        # A server user without grants reads with a connection of their own: the refusal, not the figures.
        if other_user:
            b.goto(f"{base}/quadros/9?trimestre=1")
            sign_in(b, other_user, os.environ["TESMIRA_WEB_OTHER_PASSWORD"])
            text = b.text()
            if "não tem permissão no servidor do razão" not in text or "Total da Receita de Impostos" in text:
                fail(f"{other_user}, sem permissão no razão, não recebeu a recusa do servidor", text)
            b.act("document.querySelector('form[action=\"/sair\"] button').click();")

        checked = ""
        if through_nginx:
            # Wrong passwords from another client slow that client down, as nginx saw it, not the browser.
            statuses = [form_sign_in(base, user, "senha-errada", nginx_front.CLIENT_ADDRESS) for _ in range(4)]
            if statuses != [401, 401, 401, 429]:
                fail("a espera depois de senhas erradas de outro cliente pelo nginx", str(statuses))
            if not any(f"({nginx_front.CLIENT_ADDRESS})" in line for line in log):
                fail("o registro do tesmira-web não traz o endereço do cliente que o nginx viu", "".join(log[-20:]))
            b.goto(f"{base}/entrar")
            sign_in(b, user, password)
            if b.path() != "/":
                fail("as senhas erradas de outro cliente impediram a entrada do navegador", b.text())
            b.act('document.querySelector(\'form[action="/sair"] button\').click();')
            via_nginx = slow_clients_hold_nobody(nginx_front.NGINX_ADDRESS, nginx.port, True, f"{base}/entrar",
                                                 "no nginx")
            straight = slow_clients_hold_nobody("127.0.0.1", port, False, f"{direct}/entrar", "no tesmira-web")
            checked = (f"; pelo nginx: cookie Secure, espera por cliente, pedido mais lento com 200 clientes lentos "
                       f"{via_nginx:.2f} s (nginx) e {straight:.2f} s (direto)")

        # systemd's stop: the server ends within a few seconds, with success.
        server.send_signal(signal.SIGTERM)
        try:
            status = server.wait(timeout=5)
        except subprocess.TimeoutExpired:
            fail("o tesmira-web não parou em 5 s depois do SIGTERM")
        if status != 0:
            fail("o tesmira-web terminou com o código %d depois do SIGTERM" % status)
        print("navegador: entrada, lista, quadro 9 em página e PDF, origem de um valor, mínimos, recusas e saída "
              "conferidos" + (f"; {other_user}, sem permissão, recebeu a recusa do servidor" if other_user else "") +
              checked + "; o servidor parou com o SIGTERM", file=sys.stderr)
        return 0
    finally:
        if browser:
            browser.close()
        if nginx:
            nginx.stop()
        if server and server.poll() is None:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
