#!/usr/bin/env python3
"""A bounded local load run of tesmira-web: N clients at once request one address for a few
seconds, signed in as one user; prints requests per second and the slowest answer.

usage: TESMIRA_WEB_PASSWORD=... web_load.py BASE_URL USER PATH [--clients 8] [--seconds 20]
(the password comes from the environment, never from the command line that others can list)
"""
import http.cookiejar
import os
import re
import sys
import threading
import time
import urllib.parse
import urllib.request


def session(base, user, password):
    jar = http.cookiejar.CookieJar()
    opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(jar))
    page = opener.open(base + "/entrar").read().decode()
    token = re.search(r'name="token" value="([0-9a-f]+)"', page).group(1)
    body = urllib.parse.urlencode({"token": token, "usuario": user, "senha": password}).encode()
    opener.open(base + "/entrar", body).read()
    cookie = next(c for c in jar if c.name == "tesmira_sessao")
    return f"tesmira_sessao={cookie.value}"


def load(base, cookie, path, clients, seconds):
    """clients requesting path at once for seconds: requests per second, the slowest answer, failures."""
    deadline = time.time() + seconds
    counts, slowest, failures = [], [0.0], [0]
    lock = threading.Lock()

    def client():
        n = 0
        while time.time() < deadline:
            started = time.time()
            request = urllib.request.Request(base + path, headers={"Cookie": cookie})
            with urllib.request.urlopen(request, timeout=600) as r:
                r.read()
                ok = r.status == 200
            took = time.time() - started
            with lock:
                slowest[0] = max(slowest[0], took)
                failures[0] += 0 if ok else 1
            n += 1
        with lock:
            counts.append(n)

    started = time.time()
    threads = [threading.Thread(target=client) for _ in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return sum(counts) / (time.time() - started), slowest[0], failures[0]


def main():
    args = sys.argv[1:]
    options = {"--clients": 8, "--seconds": 20}
    for name in list(options):
        if name in args:
            i = args.index(name)
            options[name] = int(args[i + 1])
            del args[i:i + 2]
    base, user, path = args
    password = os.environ["TESMIRA_WEB_PASSWORD"]
    cookie = session(base, user, password)
    rate, slowest, failures = load(base, cookie, path, options["--clients"], options["--seconds"])
    print(f"{path}: {options['--clients']} clientes por {options['--seconds']} s: {rate:.1f} pedidos/s, "
          f"o mais lento {slowest:.2f} s, falhas {failures}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
