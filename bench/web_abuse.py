#!/usr/bin/env python3
"""A bounded load and abuse run of tesmira-web on loopback, straight and behind Debian's nginx
(the shipped site file, a self-signed certificate): requests per second of the table list and of
Table 1 with 8 clients, the slowest normal answer while 200 slow clients dribble, the server's
memory before and after a 256 MiB chunked body, and how many of 30 wrong sign-ins at once for
one name reached the password check. Makes its own demo installation in a temporary folder.

usage: web_abuse.py BUILD_DIR [--slow-seconds 60] [--load-seconds 10]
"""
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "browser"))
import nginx_front  # noqa: E402
from web_load import load  # noqa: E402

USER, PASSWORD = "contador", "senha-de-teste-123"


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+) kB", f.read()).group(1))


def open_form(base):
    """A new sign-in form: its cookie and token."""
    parts = urllib.parse.urlsplit(base)
    c = http.client.HTTPConnection(parts.hostname, parts.port, timeout=120)
    c.request("GET", "/entrar")
    r = c.getresponse()
    page = r.read().decode()
    cookie = r.getheader("Set-Cookie").split(";")[0]
    token = re.search(r'name="token" value="([0-9a-f]+)"', page).group(1)
    return cookie, token


def post_sign_in(base, form, user, password):
    cookie, token = form
    parts = urllib.parse.urlsplit(base)
    c = http.client.HTTPConnection(parts.hostname, parts.port, timeout=120)
    c.request("POST", "/entrar", urllib.parse.urlencode({"token": token, "usuario": user, "senha": password}),
              {"Cookie": cookie, "Content-Type": "application/x-www-form-urlencoded"})
    r = c.getresponse()
    r.read()
    session = (r.getheader("Set-Cookie") or "").split(";")[0]
    return r.status, session


def chunked_body(port, mebibytes):
    """Sends a chunked POST of the given size (stops when the server ends the connection); its
    answer's status line and how many bytes went."""
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    s.sendall(b"POST /entrar HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
              b"Content-Type: application/x-www-form-urlencoded\r\n\r\n")
    chunk = b"%x\r\n" % (1 << 20) + b"a" * (1 << 20) + b"\r\n"
    sent = 0
    try:
        for _ in range(mebibytes):
            s.sendall(chunk)
            sent += len(chunk)
        s.sendall(b"0\r\n\r\n")
    except OSError:
        pass
    try:
        answer = s.recv(200).split(b"\r\n")[0].decode(errors="replace")
    except OSError as e:
        answer = f"({e})"
    s.close()
    return answer, sent


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    option = lambda name, default: int(args[args.index(name) + 1]) if name in args else default
    build, slow_seconds, load_seconds = args[0], option("--slow-seconds", 60), option("--load-seconds", 10)
    cli, web = os.path.join(build, "cli", "tesmira-cli"), os.path.join(build, "web", "tesmira-web")
    work = tempfile.mkdtemp(prefix="tesmira-web-abuse.")
    env = dict(os.environ, LC_ALL="pt_BR.UTF-8", QT_QPA_PLATFORM="offscreen")
    server = nginx = None
    try:
        home = os.path.join(work, "demo")
        subprocess.run([cli, "demo", home, "--seed", "7", "--lines", "6000", "--force"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        subprocess.run([web, "--home", home, "user", "add", USER], input=PASSWORD.encode() + b"\n", check=True,
                       env=env, stderr=subprocess.DEVNULL)
        port = nginx_front.free_port()
        server = subprocess.Popen([web, "--home", home, "--listen", f"127.0.0.1:{port}", "--proxy", "127.0.0.1"],
                                  env=env, stderr=subprocess.PIPE, text=True)
        if "Tesmira na web" not in server.stderr.readline():
            print("o tesmira-web não começou a atender", file=sys.stderr)
            return 1
        log = []
        threading.Thread(target=lambda: log.extend(server.stderr), daemon=True).start()
        base = f"http://127.0.0.1:{port}"
        nginx = nginx_front.NginxFront(work, port)

        # Latencies on a busy machine say more about the machine: its load goes with them.
        print("carga da máquina (1, 5, 15 min): " + ", ".join(f"{x:.1f}" for x in os.getloadavg()) +
              f" em {os.cpu_count()} processadores")
        status, cookie = post_sign_in(base, open_form(base), USER, PASSWORD)
        assert status == 303, status
        for path in ("/?trimestre=1", "/quadros/1?trimestre=1"):
            rate, slowest, failures = load(base, cookie, path, 8, load_seconds)
            print(f"{path} com 8 clientes por {load_seconds} s: {rate:.1f} pedidos/s, o mais lento {slowest:.2f} s, "
                  f"falhas {failures}")

        for where, host, target_port, tls, url in (
                ("direto", "127.0.0.1", port, False, f"{base}/entrar"),
                ("pelo nginx", nginx_front.NGINX_ADDRESS, nginx.port, True, f"{nginx.base}/entrar")):
            slow = nginx_front.SlowClients(host, target_port, 200, seconds=slow_seconds, every=3.0, tls=tls)
            time.sleep(4)
            slowest = nginx_front.slowest_answer(url, slow_seconds - 6)
            slow.stop()
            print(f"200 clientes lentos por {slow_seconds} s, {where}: o pedido normal mais lento levou "
                  + ("(falhou)" if slowest is None else f"{slowest:.2f} s"))

        print("carga da máquina (1, 5, 15 min): " + ", ".join(f"{x:.1f}" for x in os.getloadavg()))
        before = rss_kib(server.pid)
        answer, sent = chunked_body(port, 256)
        time.sleep(1)
        after = rss_kib(server.pid)
        print(f"corpo em partes de 256 MiB: resposta \"{answer}\" depois de {sent / 2**20:.1f} MiB enviados; "
              f"memória do tesmira-web {before / 1024:.0f} MiB antes, {after / 1024:.0f} MiB depois")

        forms = [open_form(base) for _ in range(30)]
        checked_before = sum("entrada recusada para alvo" in line for line in log)
        go = threading.Event()
        statuses = []

        def guess(form):
            go.wait()
            statuses.append(post_sign_in(base, form, "alvo", "senha-errada")[0])
        threads = [threading.Thread(target=guess, args=(f,)) for f in forms]
        for t in threads:
            t.start()
        go.set()
        for t in threads:
            t.join()
        time.sleep(0.5)
        checked = sum("entrada recusada para alvo" in line for line in log) - checked_before
        print(f"30 senhas erradas ao mesmo tempo para um nome: {checked} chegaram à conferência da senha "
              f"(permitidas: 3); respostas {sorted(statuses)}")
        return 0
    finally:
        if nginx:
            nginx.stop()
        if server and server.poll() is None:
            server.terminate()
            server.wait(timeout=60)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
