#!/usr/bin/python3
"""The browser as the accountant's workplace: Debian's chromium, headless, on a demo installation
with a reader and a user allowed to change. Checks a table page against the PDF's text, the
bank-account fill-in against the tool's reconcile, a signature edited and then printed, the
Table 2 setting, the reader's refusals, a change without the page's token and the guide; exits 1
naming the first step that failed. With --screenshots DIR it saves Table 3 as a page and the
table list with the bank-account notice (1366x768).

usage: workplace_e2e.py BUILD_DIR [--screenshots DIR]
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from web_e2e import Browser, fail, free_port, sign_in

READER, EDITOR, PASSWORD = "leitor", "contador", "senha-de-teste-123"


def numbers(csv_text):
    """Each line's figures (1.234,56 or 1234.56 as the CSV writes them), for comparing files whose
    titles differ."""
    return [re.findall(r"(?<![\w.,])-?\d+[.,]\d{2}(?![\w.,])", line) for line in csv_text.splitlines()]


def pdf_text(data, work):
    path = os.path.join(work, "pagina.pdf")
    with open(path, "wb") as f:
        f.write(data)
    return subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True).stdout.decode()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    shots = sys.argv[sys.argv.index("--screenshots") + 1] if "--screenshots" in sys.argv else None
    cli, web = os.path.join(build, "cli", "tesmira-cli"), os.path.join(build, "web", "tesmira-web")
    work = tempfile.mkdtemp(prefix="tesmira-workplace-e2e.")
    env = dict(os.environ, LC_ALL="pt_BR.UTF-8", QT_QPA_PLATFORM="offscreen")
    server = browser = None
    run = lambda *args, **kw: subprocess.run(list(args), check=True, env=env, capture_output=True, **kw)
    try:
        home, twin = os.path.join(work, "demo"), os.path.join(work, "gemea")
        for d in (home, twin):
            run(cli, "demo", d, "--seed", "7", "--lines", "6000", "--force")
        for user in (READER, EDITOR):
            run(web, "--home", home, "user", "add", user, input=PASSWORD.encode() + b"\n")
        run(web, "--home", home, "user", "grant", EDITOR)
        # The guide as an installation may carry it, beside KORA.INI (the package puts it in
        # /usr/share/tesmira/guia).
        shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "guia"),
                        os.path.join(home, "guia"))
        # What the desktop prints once the lines are filled in: the tool on an identical ledger.
        run(cli, "--home", twin, "reconcile")
        expected_q4 = run(cli, "--home", twin, "table", "4", "--quarter", "4", "--format", "csv").stdout.decode("utf-8-sig")

        port = free_port()
        server = subprocess.Popen([web, "--home", home, "--listen", f"127.0.0.1:{port}"], env=env,
                                  stderr=subprocess.PIPE, text=True)
        if "Tesmira na web" not in server.stderr.readline():
            fail("o tesmira-web não começou a atender")
        base = f"http://127.0.0.1:{port}"
        browser = b = Browser(os.path.join(work, "perfil"))
        fetch = lambda path: b.js(f"fetch({json.dumps(path)}).then(async r => [r.status, await r.text()])", True)
        pdf = lambda path: b.js(f"""fetch({json.dumps(path)}).then(async r => Array.from(new Uint8Array(
                                    await r.arrayBuffer())))""", True)
        post = lambda path, fields: b.js(f"""fetch({json.dumps(path)}, {{method: 'POST', body: new URLSearchParams(
                                             {json.dumps(fields)})}}).then(async r => [r.status, await r.text()])""", True)
        token = lambda: b.js("document.querySelector('input[name=token]').value")

        # The reader: Table 3 as printed, its groups and headings against the PDF's text.
        b.goto(f"{base}/quadros/3?trimestre=1")
        sign_in(b, READER, PASSWORD)
        if not b.path().startswith("/quadros/3"):
            fail("a entrada do leitor", b.path())
        page = b.text()
        printed = re.sub(r"\s+", " ", pdf_text(bytes(pdf("/quadros/3.pdf?trimestre=1")), work))
        titles = b.js("[...document.querySelectorAll('tr.grupo td:first-child')].map(td => td.innerText.trim())")
        if len(titles) < 3:
            fail("o quadro 3 como página não mostra os grupos", page)
        for title in titles + ["Classificação Econômica", "TOTAL:"]:
            if re.sub(r"\s+", " ", title) not in printed:
                fail(f"o texto \"{title}\" da página não está no PDF do quadro 3", printed[:2000])
        for internal in ("Q3", "FONGRUPODESC", "VINCODIGONOME", "SEQ"):
            if re.search(rf"\b{internal}\b", page):
                fail(f"a página do quadro 3 mostra o nome interno {internal}", page)
        if b.js("getComputedStyle(document.querySelector('.rolagem')).overflowX") != "auto":
            fail("a tabela larga não rola na própria caixa")
        if shots:
            b.screenshot(os.path.join(shots, "web-table3.png"))

        # The reader's changes: each refused, nothing changed.
        b.goto(f"{base}/?trimestre=4")
        notice = b.text()
        waiting = re.search(r"(\d+) linhas do diário aguardam", notice)
        if not waiting or "Acertar as contas bancárias" in notice:
            fail("a lista do leitor: a contagem das contas bancárias, sem o botão", notice)
        for path, fields in (("/configuracao", {"quadro2": "C"}), ("/assinaturas", {"entidade": "0"}),
                             ("/contas-bancarias", {})):
            status, body = post(path, dict(fields, token=token()))
            if status != 403 or "não alterar" not in body:
                fail(f"o leitor não foi recusado em {path}", f"{status}\n{body}")
        b.act("document.querySelector('form[action=\"/sair\"] button').click();")

        # The user allowed to change.
        b.goto(f"{base}/?trimestre=4")
        sign_in(b, EDITOR, PASSWORD)
        b.goto(f"{base}/?trimestre=4")
        if shots:
            b.screenshot(os.path.join(shots, "web-reconciliation.png"))
        before_q4 = fetch("/quadros/4.csv?trimestre=4")[1]
        status, body = post("/configuracao", {"quadro2": "C"})
        if status != 403 or "código de segurança" not in body:
            fail("uma alteração sem o código de segurança da página não foi recusada", f"{status}\n{body}")

        b.act("document.querySelector('form[action=\"/contas-bancarias\"] button').click();")
        done = re.search(r"(\d+) linhas? do diário receb", b.text())
        if not done or int(done.group(1)) == 0:
            fail("o acerto das contas bancárias", b.text())
        b.goto(f"{base}/?trimestre=4")
        after = re.search(r"(\d+) linhas do diário aguardam", b.text())
        unmatched = re.search(r"Destas, (\d+) linhas sem conta", b.text())
        if after and (not unmatched or after.group(1) != unmatched.group(1)):
            fail("depois do acerto ainda aguardam linhas que o cadastro preenche", b.text())
        after_q4 = fetch("/quadros/4.csv?trimestre=4")[1]
        if numbers(after_q4) == numbers(before_q4):
            fail("o quadro 4 não mudou com o acerto das contas bancárias")
        mine = [n for n in numbers(after_q4) if n]
        theirs = [n for n in numbers(expected_q4) if n]
        if len(mine) != len(theirs) or any(set(m) - set(t) for m, t in zip(mine, theirs)):
            fail("o quadro 4 depois do acerto difere do da ferramenta depois do reconcile",
                 after_q4[:1500] + "\n---\n" + expected_q4[:1500])

        # A signature, then the next print shows it.
        b.goto(f"{base}/assinaturas")
        b.act("""const f = document.querySelector('form[action="/assinaturas"][method="post"]');
                 f.mostrar_esquerda.checked = true; f.nome_esquerda.value = 'Fulana de Teste';
                 f.cargo_esquerda.value = 'Contadora'; f.cpf_esquerda.value = '123.456.789-09'; f.submit();""")
        if "Salvo com Sucesso!" not in b.text():
            fail("a gravação das assinaturas", b.text())
        if "FULANA DE TESTE" not in pdf_text(bytes(pdf("/quadros/8.pdf?trimestre=1")), work):
            fail("a assinatura gravada não saiu no PDF do quadro 8")

        # The Table 2 setting, changed and read back.
        b.goto(f"{base}/configuracao")
        b.act("""const f = document.querySelector('form[action="/configuracao"]');
                 f.querySelector('input[value=C]').checked = true; f.submit();""")
        b.goto(f"{base}/configuracao")
        if not b.js("document.querySelector('input[name=quadro2][value=C]').checked"):
            fail("o parâmetro do Quadro 2 gravado não foi lido de volta", b.text())

        # The guide, from the page's link.
        b.goto(f"{base}/")
        b.act("[...document.querySelectorAll('header a')].find(a => a.textContent === 'Ajuda').click();")
        if "No navegador" not in b.text():
            fail("o guia não abriu pelo link Ajuda", b.text())
        if fetch("/ajuda/..%2FKORA.INI")[0] != 404:
            fail("o guia serviu um arquivo fora da sua pasta")

        print("navegador: quadro 3 como impresso, recusas do leitor, alteração sem código recusada, acerto das "
              "contas bancárias igual ao reconcile da ferramenta, assinatura no PDF, parâmetro do Quadro 2 e guia "
              "conferidos", file=sys.stderr)
        return 0
    finally:
        if browser:
            browser.close()
        if server and server.poll() is None:
            server.terminate()
            server.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
