"""Debian's nginx in front of tesmira-web, as production runs it, on loopback: the site file the
package ships, with a self-signed certificate and its own configuration in a temporary folder,
started as an ordinary process. Also the slow clients that try to hold a server up.
"""
import os
import re
import socket
import ssl
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SITE = os.path.join(ROOT, "packaging", "tesmira-web.nginx")
# nginx listens here; clients that must look like another machine connect from CLIENT_ADDRESS.
NGINX_ADDRESS, CLIENT_ADDRESS = "127.0.0.2", "127.0.0.3"


def free_port(host="127.0.0.1"):
    with socket.socket() as s:
        s.bind((host, 0))
        return s.getsockname()[1]


def site_for_test(site, port, web_port, cert, key):
    """The shipped site on loopback: the TLS server only, on a free port, with the test's certificate."""
    text = re.sub(r"server \{\s*listen 80;.*?\n\}\n", "", site, flags=re.S)
    replacements = [
        (r"^\s*listen 443 ssl;", f"    listen {NGINX_ADDRESS}:{port} ssl;"),
        (r"^\s*listen \[::\]:443 ssl;\n", ""),
        (r"^\s*ssl_certificate [^;\n]+;", f"    ssl_certificate {cert};"),
        (r"^\s*ssl_certificate_key [^;\n]+;", f"    ssl_certificate_key {key};"),
        (r"^\s*proxy_pass http://127\.0\.0\.1:8080;", f"        proxy_pass http://127.0.0.1:{web_port};"),
    ]
    for pattern, replacement in replacements:
        text, n = re.subn(pattern, replacement, text, flags=re.M)
        if n != 1:
            raise RuntimeError(f"o arquivo do site do nginx mudou: {pattern}")
    return text


class NginxFront:
    """nginx on https://127.0.0.2:PORT in front of tesmira-web on 127.0.0.1:web_port."""

    def __init__(self, work, web_port):
        self.work = os.path.join(work, "nginx")
        os.makedirs(self.work)
        # Its workers may run as another user: they read and write only in this folder.
        os.chmod(self.work, 0o755)
        cert, key = os.path.join(self.work, "cert.pem"), os.path.join(self.work, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "2", "-subj", f"/CN={NGINX_ADDRESS}"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.port = free_port(NGINX_ADDRESS)
        with open(SITE) as f:
            site = site_for_test(f.read(), self.port, web_port, cert, key)
        with open(os.path.join(self.work, "site.conf"), "w") as f:
            f.write(site)
        temp = os.path.join(self.work, "temp")
        os.makedirs(temp)
        os.chmod(temp, 0o777)
        user = "user root root;\n" if os.geteuid() == 0 else ""
        with open(os.path.join(self.work, "nginx.conf"), "w") as f:
            f.write(f"""{user}worker_processes auto;
pid {self.work}/nginx.pid;
error_log {self.work}/error.log warn;
events {{ worker_connections 2048; }}
http {{
    log_format tempos '$remote_addr "$request" $status $request_time $upstream_connect_time $upstream_response_time';
    access_log {self.work}/access.log tempos;
    client_body_temp_path {temp}/body;
    proxy_temp_path {temp}/proxy;
    fastcgi_temp_path {temp}/fastcgi;
    uwsgi_temp_path {temp}/uwsgi;
    scgi_temp_path {temp}/scgi;
    include {self.work}/site.conf;
}}
""")
        self.proc = subprocess.Popen(["nginx", "-p", self.work, "-c", os.path.join(self.work, "nginx.conf"),
                                      "-g", "daemon off;"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.time() + 20
        while True:
            try:
                socket.create_connection((NGINX_ADDRESS, self.port), timeout=1).close()
                break
            except OSError:
                if self.proc.poll() is not None or time.time() > deadline:
                    raise RuntimeError("o nginx não começou a atender: " + self.proc.stderr.read().decode()[-2000:])
                time.sleep(0.1)
        self.base = f"https://{NGINX_ADDRESS}:{self.port}"

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=30)


def unverified_tls():
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


class SlowClients:
    """count connections that each send half a request, one header line every `every` seconds,
    for `seconds` (bounded); connections the server ends are opened again. They run in a process
    of their own, so that they never slow the measuring client down instead of the server."""

    def __init__(self, host, port, count, seconds, every=3.0, tls=False):
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "slow", host, str(port), str(count),
                                      str(seconds), str(every), "tls" if tls else "plain"])

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(timeout=30)


def _slow_clients(host, port, count, seconds, every, tls):
    until = time.time() + seconds

    def connect():
        s = socket.create_connection((host, port), timeout=10)
        if tls:
            s = unverified_tls().wrap_socket(s, server_hostname=host)
        s.sendall(b"GET /entrar HTTP/1.1\r\nHost: " + host.encode() + b"\r\n")
        return s

    def run(offset):
        time.sleep(offset)
        s = None
        while time.time() < until:
            try:
                if s is None:
                    s = connect()
                s.sendall(b"X-Devagar: a\r\n")
            except OSError:
                if s:
                    s.close()
                s = None
            time.sleep(every)
        if s:
            s.close()

    # Started over the first interval, as clients arrive.
    threads = [threading.Thread(target=run, args=(every * i / count,), daemon=True) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


def slowest_answer(url, seconds, source=None, interval=0.5):
    """The longest a GET of url took (each with a 15 s limit) while polled for `seconds`; None
    when one failed."""
    import http.client
    import urllib.parse
    parts = urllib.parse.urlsplit(url)
    slowest = 0.0
    until = time.time() + seconds
    while time.time() < until:
        start = time.time()
        try:
            if parts.scheme == "https":
                c = http.client.HTTPSConnection(parts.hostname, parts.port, timeout=15, context=unverified_tls(),
                                                source_address=source)
            else:
                c = http.client.HTTPConnection(parts.hostname, parts.port, timeout=15, source_address=source)
            c.request("GET", parts.path or "/")
            r = c.getresponse()
            r.read()
            c.close()
            if r.status != 200:
                return None
        except OSError:
            return None
        slowest = max(slowest, time.time() - start)
        time.sleep(interval)
    return slowest


if __name__ == "__main__" and len(sys.argv) == 8 and sys.argv[1] == "slow":
    _slow_clients(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6]),
                  sys.argv[7] == "tls")
