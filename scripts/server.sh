# Sourced by scripts/test: the headless tool against a Firebird server of its own.
#
# The server runs on 127.0.0.1 only, on its own port (TESMIRA_FB_PORT, 3059 unless told), with
# its own configuration, security database, lock and temporary folders under one temporary
# folder, so that a system service on the default port is neither used nor disturbed. It is
# stopped when scripts/test ends, whether the tests passed or not.
#
# The settings say "Servidor=127.0.0.1" and "SO_Servidor=LINUX", as a real installation would.
# The client finds the server's port through the FIREBIRD variable, which points the client
# library at the same firebird.conf (RemoteServicePort); one more run writes the port into
# "Servidor" itself ("127.0.0.1/3059"), the client library's own host/port form, without it.

TESMIRA_PACKAGES+=(firebird3.0-server)

FB_PORT="${TESMIRA_FB_PORT:-3059}"
FB_SERVER_BIN=/usr/sbin/firebird
FB_SYSDBA_PASSWORD="tesmira-$RANDOM$RANDOM"
FB_ROOT=""
FB_PID=""

fb_log() { echo "servidor: $*" >&2; }

fb_fail() {
  fb_log "FALHOU: $*"
  fb_evidence
  exit 1
}

# What is known of our server when something failed: its processes, its port, the end of the
# engine's own log and of what it printed; its folder and the ledgers are kept for a look.
FB_WORK=""
FB_EVIDENCE_SHOWN=""
fb_evidence() {
  [ -z "$FB_EVIDENCE_SHOWN" ] || return 0
  FB_EVIDENCE_SHOWN=1
  [ -n "$FB_ROOT" ] || return 0
  local pids
  pids="$(fb_our_pids | tr '\n' ' ')"
  if [ -n "${pids// /}" ]; then
    fb_log "estado: processo(s) do servidor $pids"
    # shellcheck disable=SC2086
    ps -o pid,stat,etime,rss,args -p "$(echo $pids | tr " " ",")" >&2 2>/dev/null || true
  else
    fb_log "estado: nenhum processo do servidor"
  fi
  if fb_port_open; then fb_log "estado: a porta $FB_PORT aceita conexões"; else fb_log "estado: a porta $FB_PORT não aceita conexões"; fi
  local log
  for log in "$FB_ROOT/firebird.log" /var/log/firebird/firebird3.0.log /var/log/firebird/firebird.log; do
    if [ -s "$log" ]; then
      fb_log "fim do registro do motor ($log):"
      tail -n 30 "$log" >&2 || true
      break
    fi
  done
  if [ -s "$FB_ROOT/server.log" ]; then
    fb_log "fim do que o servidor escreveu ($FB_ROOT/server.log):"
    tail -n 30 "$FB_ROOT/server.log" >&2 || true
  fi
  fb_log "pasta do servidor mantida em $FB_ROOT${FB_WORK:+; livros e resultados em $FB_WORK}"
}

# True while the process runs (a child that ended is a zombie until waited for: not alive).
fb_alive() { kill -0 "$1" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }

# True when something accepts connections on the port.
fb_port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$FB_PORT") 2>/dev/null; }

fb_env() { env FIREBIRD="$FB_ROOT" FIREBIRD_LOCK="$FB_ROOT/lock" FIREBIRD_TMP="$FB_ROOT/tmp" "$@"; }

fb_isql_sysdba() { fb_env isql-fb -q -user SYSDBA -password "$FB_SYSDBA_PASSWORD" "$@"; }

# Lays out the server's own root folder and security database with SYSDBA and the program's
# user (the suite's default credentials, which the settings file does not override here).
fb_prepare() {
  FB_ROOT="$(mktemp -d /tmp/tesmira-fb.XXXXXX)"
  mkdir -p "$FB_ROOT/lock" "$FB_ROOT/tmp"
  local pkg=/usr/lib/x86_64-linux-gnu/firebird/3.0
  [ -d "$pkg" ] || pkg="$(dirname "$(dpkg -L firebird3.0-common 2>/dev/null | grep '/firebird.msg$' | head -1)")"
  # Messages, character sets and helper libraries are looked for under the root folder. The
  # character sets must be real files there: through a linked folder the engine finds none.
  local f
  for f in firebird.msg lib plugins UDF; do
    if [ -e "$pkg/$f" ]; then ln -s "$pkg/$f" "$FB_ROOT/$f"; fi
  done
  cp -rL "$pkg/intl" "$FB_ROOT/intl"
  cp /etc/firebird/3.0/plugins.conf "$FB_ROOT/plugins.conf"
  cat >"$FB_ROOT/firebird.conf" <<EOF
RemoteServicePort = $FB_PORT
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $FB_ROOT/security3.fdb
TempDirectories = $FB_ROOT/tmp
UdfAccess = None
EOF
  echo "security.db = $FB_ROOT/security3.fdb" >"$FB_ROOT/databases.conf"
  echo "create database '$FB_ROOT/security3.fdb';" | fb_env isql-fb -q >/dev/null
  printf "create user SYSDBA password '%s';\ncreate user CSCHASM9 password 'tvbq';\ncommit;\n" \
    "$FB_SYSDBA_PASSWORD" | fb_env isql-fb -q -user SYSDBA "$FB_ROOT/security3.fdb" >/dev/null
}

fb_start() {
  if fb_port_open; then
    fb_fail "a porta $FB_PORT já está em uso (defina TESMIRA_FB_PORT)"
  fi
  # Started through env (which becomes the server) so that $! is the server's own id.
  env FIREBIRD="$FB_ROOT" FIREBIRD_LOCK="$FB_ROOT/lock" FIREBIRD_TMP="$FB_ROOT/tmp" \
    "$FB_SERVER_BIN" >>"$FB_ROOT/server.log" 2>&1 &
  FB_PID=$!
  local i
  for i in $(seq 1 100); do
    fb_port_open && return 0
    kill -0 "$FB_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$FB_ROOT/server.log" >&2 || true
  fb_fail "o servidor Firebird não abriu a porta $FB_PORT"
}

# The processes of our own server: the server program started with our configuration folder
# (never a system service, never a client that was given the same folder to find the port).
# The server may fork, so its first process id is not enough.
fb_our_pids() {
  [ -n "$FB_ROOT" ] || return 0
  local pid
  for pid in $(grep -l -z -x "FIREBIRD=$FB_ROOT" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$FB_SERVER_BIN")" ] && echo "$pid"
  done
  return 0
}

# Stops our server: the signal asked for, then KILL for whatever is still there after 2 s. Debian's
# Firebird 3 server, started on its own as here, leaves about every second SIGTERM unanswered (the
# same with no database ever opened: a start and a stop alone show it), so a longer wait only
# delays the stage; nothing is left for it to write at the stage's stops.
fb_stop() {
  local signal="${1:-TERM}" pids i
  pids="$(fb_our_pids) $FB_PID"
  # shellcheck disable=SC2086
  kill "-$signal" $pids 2>/dev/null || true
  for i in $(seq 1 20); do
    [ -z "$(fb_our_pids)" ] && break
    sleep 0.1
  done
  pids="$(fb_our_pids)"
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
  [ -z "$FB_PID" ] || wait "$FB_PID" 2>/dev/null || true
  FB_PID=""
}

fb_cleanup() {
  fb_stop TERM
  [ -n "$FB_ROOT" ] && rm -rf "$FB_ROOT"
  FB_ROOT=""
}

# At the script's end: a failure keeps the evidence (and shows it, if no check did), success
# cleans up.
fb_on_exit() {
  local status="$1"
  if [ "$status" = 0 ]; then
    fb_cleanup
  else
    fb_evidence
    fb_stop TERM
  fi
}

# Writes a settings file that reaches the ledger of `base` through the server.
fb_settings() {
  local home="$1" base="$2" servidor="$3"
  mkdir -p "$home"
  printf '[KORA]\r\nano=2020\r\nServidor=%s\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%s/\r\nDiretorio_Servidor=%s/\r\n' \
    "$servidor" "$base" "$base" >"$home/KORA.INI"
}

server_tests() {
  local cli="$1" work
  work="$(mktemp -d /tmp/tesmira-server.XXXXXX)"
  local tables=(1 2 3 4 5 5.1 6 7 8 9)
  export LC_ALL=pt_BR.UTF-8 QT_QPA_PLATFORM=offscreen

  fb_log "livro de demonstração e resultados com o motor embutido"
  "$cli" demo "$work/demo" --seed 7 --lines 20000 --force >/dev/null
  local t
  for t in "${tables[@]}"; do
    "$cli" --home "$work/demo" table "$t" --quarter 4 --output "$work/embedded-$t.json" >/dev/null
  done

  # A copy whose journal lines still wait for their bank-account code, for the clients at once.
  cp -a "$work/demo" "$work/busy"

  fb_log "servidor próprio em 127.0.0.1:$FB_PORT"
  fb_prepare
  FB_WORK="$work"
  trap 'fb_on_exit $?' EXIT
  fb_start

  server_query_diagnosis "$work"

  fb_settings "$work/client" "$work/demo" 127.0.0.1
  for t in "${tables[@]}"; do
    fb_env "$cli" --home "$work/client" table "$t" --quarter 4 --output "$work/server-$t.json" >/dev/null ||
      fb_fail "quadro $t pelo servidor"
    cmp -s "$work/embedded-$t.json" "$work/server-$t.json" ||
      fb_fail "quadro $t pelo servidor difere do motor embutido"
  done
  fb_log "os ${#tables[@]} quadros pelo servidor são idênticos aos do motor embutido"

  fb_env "$cli" --home "$work/client" table 5 --quarter 4 --pdf "$work/q5.pdf" --output "$work/q5.json" >/dev/null ||
    fb_fail "PDF do quadro 5 pelo servidor"
  pdftotext "$work/q5.pdf" - | grep -q "FUNDEB" || fb_fail "o PDF do quadro 5 não traz o texto esperado"
  fb_log "PDF do quadro 5 pelo servidor: $(pdfinfo "$work/q5.pdf" | awk '/^Pages:/ {print $2}') página(s)"

  # The port in "Servidor" itself, and no client configuration.
  fb_settings "$work/client-port" "$work/demo" "127.0.0.1/$FB_PORT"
  "$cli" --home "$work/client-port" table 8 --quarter 4 --output "$work/port-8.json" >/dev/null ||
    fb_fail "quadro 8 com a porta em Servidor"
  cmp -s "$work/embedded-8.json" "$work/port-8.json" || fb_fail "quadro 8 com a porta em Servidor difere"

  # The reconciliation writes to the ledger: it runs last on this copy.
  if "$cli" --help 2>&1 | grep -q ' reconcile'; then
    fb_env "$cli" --home "$work/client" reconcile >"$work/reconcile.out" 2>"$work/reconcile.err" ||
      { cat "$work/reconcile.err" >&2; fb_fail "conciliação pelo servidor"; }
    fb_log "conciliação pelo servidor: $(tail -1 "$work/reconcile.out")"
  else
    fb_log "conciliação: o comando reconcile ainda não existe nesta versão; não executada"
  fi

  server_web "$cli" "$work"
  server_many_clients "$cli" "$work"
  server_goes_away "$cli" "$work"
  server_goes_away_in_reconcile "$cli" "$work"

  fb_cleanup
  trap - EXIT
  rm -rf "$work"
  fb_log "ok"
}

# A check's query that cannot run names the cause: here with a stand-in for the server that has
# ended with status 3, and with one that is alive while nothing listens on the port.
server_query_diagnosis() {
  local work="$1" port out status
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  out="$work/diagnosis.err"
  status=0
  (
    sh -c 'exit 3' &
    FB_PID=$!
    FB_PORT="$port"
    sleep 0.2
    fb_query rows "$work/demo/ARQ2020/KORA2020.FDB" "SELECT 1 FROM RDB\$DATABASE;"
  ) 2>"$out" || status=$?
  { [ "$status" = 1 ] && grep -q "FALHOU: server process gone (status 3)" "$out"; } ||
    { cat "$out" >&2; fb_fail "uma consulta sem o processo do servidor não disse que ele terminou"; }
  status=0
  (
    sleep 30 &
    FB_PID=$!
    FB_PORT="$port"
    trap 'kill $FB_PID' EXIT
    fb_query rows "$work/demo/ARQ2020/KORA2020.FDB" "SELECT 1 FROM RDB\$DATABASE;"
  ) 2>"$out" || status=$?
  { [ "$status" = 1 ] && grep -q "FALHOU: port not answering" "$out"; } ||
    { cat "$out" >&2; fb_fail "uma consulta sem a porta não disse que a porta não responde"; }
  fb_log "consultas que não conseguem rodar dizem por quê: processo terminado, porta sem resposta"
}

# The server stops (killed, as a crash or a power cut would) while a table is being computed:
# the tool ends with status 1 and one line, and the ledger is whole afterwards.
server_goes_away() {
  local cli="$1" work="$2"
  fb_log "servidor interrompido no meio do cálculo"
  "$cli" demo "$work/big" --seed 11 --lines 300000 --force >/dev/null
  fb_settings "$work/client-big" "$work/big" 127.0.0.1
  local status=0 i busy
  env FIREBIRD="$FB_ROOT" "$cli" --home "$work/client-big" table 9 --quarter 4 --output "$work/big-9.json" \
    >/dev/null 2>"$work/gone.err" &
  local tool=$!
  # Wait until the server runs one of the tool's statements, then take the server away at once: a
  # print takes a few seconds, and a fixed pause could outlast it.
  for i in $(seq 1 400); do
    fb_poll_count busy "$work/big/ARQ2020/KORA2020.FDB" "select count(*) from mon\$statements s join mon\$attachments a on a.mon\$attachment_id = s.mon\$attachment_id where a.mon\$user = 'CSCHASM9' and s.mon\$state = 1;"
    [ "${busy:-0}" -gt 0 ] 2>/dev/null && break
    kill -0 "$tool" 2>/dev/null || break
    sleep 0.02
  done
  kill -0 "$tool" 2>/dev/null ||
    { [ -n "$busy" ] || cat "$FB_ROOT/poll.err" >&2; fb_fail "o cálculo acabou antes de o servidor ser interrompido"; }
  fb_stop KILL
  wait "$tool" || status=$?
  [ "$status" = 1 ] || fb_fail "esperado status 1 sem o servidor, veio $status"
  [ "$(wc -l <"$work/gone.err")" = 1 ] || { cat "$work/gone.err" >&2; fb_fail "esperada uma linha de motivo"; }
  [ ! -e "$work/big-9.json" ] || fb_fail "um resultado parcial foi gravado"
  fb_log "sem servidor: status $status, motivo: $(cat "$work/gone.err")"

  fb_start
  fb_env gfix -validate -full -user SYSDBA -password "$FB_SYSDBA_PASSWORD" \
    "127.0.0.1:$work/big/ARQ2020/KORA2020.FDB" >"$work/validate.out" 2>&1 ||
    { cat "$work/validate.out" >&2; fb_fail "a validação do livro encontrou erros"; }
  [ ! -s "$work/validate.out" ] || { cat "$work/validate.out" >&2; fb_fail "a validação do livro relatou algo"; }
  fb_env "$cli" --home "$work/client-big" table 9 --quarter 4 --output "$work/big-9.json" >/dev/null ||
    fb_fail "o quadro 9 depois de o servidor voltar"
  fb_log "o livro valida sem erros e o quadro 9 sai depois de o servidor voltar"
}

# A statement as SYSDBA on a ledger through our server; the rows without headings. isql stops at
# the first error, prints its own message on standard error and ends with its own status.
fb_sql() {
  local db="$1" sql="$2"
  printf 'SET HEADING OFF;\n%s\n' "$sql" | fb_isql_sysdba -b "127.0.0.1/$FB_PORT:$db"
}

# A check's query: its rows into the variable named first. Where isql cannot run it, the reason
# is found before anything is compared: the server's process gone, its port silent, or, after a
# few seconds of retries with both alive, isql's own error; each ends the stage.
fb_query() {
  local -n fb_query_rows="$1"
  local db="$2" sql="$3" err="$FB_ROOT/query.err" try status
  for try in $(seq 1 10); do
    status=0
    fb_query_rows="$(fb_sql "$db" "$sql" 2>"$err")" || status=$?
    [ "$status" = 0 ] && return 0
    if [ -n "$FB_PID" ] && ! fb_alive "$FB_PID"; then
      local gone=0
      wait "$FB_PID" || gone=$?
      FB_PID=""
      cat "$err" >&2
      fb_fail "server process gone (status $gone)"
    fi
    if ! fb_port_open; then
      local i
      for i in $(seq 1 30); do
        sleep 0.1
        fb_port_open && break
      done
      fb_port_open || { cat "$err" >&2; fb_fail "port not answering (127.0.0.1:$FB_PORT)"; }
    fi
    sleep 0.5
  done
  cat "$err" >&2
  fb_fail "isql não conseguiu consultar $db (status $status)"
}

# One look of a wait loop: the count, or nothing when isql could not answer this time (its error
# is kept in poll.err, for the loop to show should it never get an answer).
fb_poll_count() {
  local -n fb_poll_value="$1"
  fb_poll_value="$(fb_sql "$2" "$3" 2>"$FB_ROOT/poll.err" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ {print $1}')" ||
    fb_poll_value=""
}

# A count from a check's query.
fb_count() {
  local -n fb_count_value="$1"
  local rows
  fb_query rows "$2" "$3"
  fb_count_value="$(awk 'NF == 1 && $1 ~ /^[0-9]+$/ {print $1}' <<<"$rows")"
  [ -n "$fb_count_value" ] || fb_fail "a contagem não veio na resposta de isql: $rows"
}

# What the reconciliation may change, in one line: every journal line's bank-account code and every
# entity's journal lock and saved lock.
fb_reconcile_checksum() {
  local -n fb_checksum="$1"
  local rows
  fb_query rows "$2" "SELECT PKCONDIA, COALESCE(CONTA, '<null>') FROM CONDIA_TCE ORDER BY PKCONDIA;
SELECT EMPRESA, COALESCE(CAST(TRAVADIARIO AS VARCHAR(10)), '<null>'),
       COALESCE(CAST(BKP_TRAVADIARIO AS VARCHAR(10)), '<null>') FROM TABEMPRESA ORDER BY EMPRESA;"
  fb_checksum="$(sha256sum <<<"$rows" | cut -d' ' -f1)"
}

fb_pending_lines() {
  fb_count "$1" "$2" "SELECT COUNT(*) FROM CONDIA_TCE WHERE CONTA IS NULL AND CONTA_XML IS NOT NULL;"
}

# A statement that changes a ledger for the test, and must succeed.
fb_change() {
  local rows
  fb_query rows "$1" "$2"
}

# Eight clients at once on one ledger for a bounded time (TESMIRA_BUSY_SECONDS, 25): four print
# Table 9, two list expense lines, one checks the minimums and one fills the bank-account codes
# (and empties them again, so that every round writes). No client may fail or hang, and every
# result must be one that the same command gives alone, on the ledger before or after the fill-in
# (each command reads one state of it).
server_many_clients() {
  local cli="$1" work="$2" seconds="${TESMIRA_BUSY_SECONDS:-25}"
  local db="$work/busy/ARQ2020/KORA2020.FDB" home="$work/client-busy" ref="$work/busy-ref" out="$work/busy-out"
  fb_log "oito clientes ao mesmo tempo por ${seconds} s"
  fb_settings "$home" "$work/busy" 127.0.0.1
  mkdir -p "$ref" "$out"
  local -A cmds=(
    [q9]="table 9 --quarter 4"
    [consult-all]="consult --from 01/10/2020 --to 31/12/2020"
    [consult-funcao]="consult --funcao 12"
    [check]="check --quarter 4 --format json"
  )
  fb_change "$db" "CREATE TABLE TESMIRA_PENDING (PK INTEGER);"
  fb_change "$db" "INSERT INTO TESMIRA_PENDING SELECT PKCONDIA FROM CONDIA_TCE WHERE CONTA IS NULL AND CONTA_XML IS NOT NULL; COMMIT;"
  local pending
  fb_pending_lines pending "$db"
  # The check's status 3 (a minimum not met) is an answer like 0, not a failure.
  busy_ok() { [ "$1" = 0 ] || { [ "$1" = 3 ] && [ "$2" = check ]; }; }
  local name status
  for name in "${!cmds[@]}"; do
    status=0
    # shellcheck disable=SC2086
    fb_env "$cli" --home "$home" ${cmds[$name]} >"$ref/$name.pending" || status=$?
    busy_ok "$status" "$name" || fb_fail "$name sozinho: status $status"
  done
  local filled
  filled="$(fb_env "$cli" --home "$home" reconcile | awk -F': ' '{print $2}')"
  [ "${filled:-0}" -gt 0 ] || fb_fail "a conciliação sozinha não preencheu nenhuma linha"
  local after_sum
  fb_reconcile_checksum after_sum "$db"
  for name in "${!cmds[@]}"; do
    status=0
    # shellcheck disable=SC2086
    fb_env "$cli" --home "$home" ${cmds[$name]} >"$ref/$name.filled" || status=$?
    busy_ok "$status" "$name" || fb_fail "$name sozinho: status $status"
  done
  fb_change "$db" "UPDATE CONDIA_TCE SET CONTA = NULL WHERE PKCONDIA IN (SELECT PK FROM TESMIRA_PENDING); COMMIT;"
  local again
  fb_pending_lines again "$db"
  [ "$again" = "$pending" ] || fb_fail "as linhas não voltaram a esperar o código ($again, antes $pending)"

  local deadline=$((SECONDS + seconds)) pids=() client
  # One client: runs its command until the deadline, each result compared with the references.
  busy_client() {
    local id="$1" name="$2" n=0 status
    while [ "$SECONDS" -lt "$deadline" ]; do
      n=$((n + 1))
      if [ "$name" = reconcile ]; then
        status=0
        fb_env timeout 120 "$cli" --home "$home" reconcile >"$out/$id.out" 2>"$out/$id.err" || status=$?
        [ "$status" = 0 ] || { echo "$id: status $status: $(cat "$out/$id.err")"; return 1; }
        [ "$(awk -F': ' '{print $2}' "$out/$id.out")" = "$filled" ] ||
          { echo "$id: preencheu $(cat "$out/$id.out"), sozinha $filled"; return 1; }
        fb_sql "$db" "UPDATE CONDIA_TCE SET CONTA = NULL WHERE PKCONDIA IN (SELECT PK FROM TESMIRA_PENDING); COMMIT;" \
          >"$out/$id.reset" 2>&1 || { echo "$id: $(cat "$out/$id.reset")"; return 1; }
      else
        status=0
        # shellcheck disable=SC2086
        fb_env timeout 120 "$cli" --home "$home" ${cmds[$name]} >"$out/$id.json" 2>"$out/$id.err" || status=$?
        busy_ok "$status" "$name" || { echo "$id: status $status: $(cat "$out/$id.err")"; return 1; }
        cmp -s "$out/$id.json" "$ref/$name.pending" || cmp -s "$out/$id.json" "$ref/$name.filled" ||
          { echo "$id: resultado diferente do mesmo comando sozinho"; return 1; }
      fi
    done
    echo "$id: $n execuções"
  }
  for client in q9-1:q9 q9-2:q9 q9-3:q9 q9-4:q9 consult-1:consult-all consult-2:consult-funcao check-1:check \
    reconcile-1:reconcile; do
    busy_client "${client%%:*}" "${client#*:}" >"$out/${client%%:*}.log" &
    pids+=($!)
  done
  local failed=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || { cat "$out"/*.log >&2; fb_fail "um cliente falhou com outros ao mesmo tempo"; }
  local total
  total="$(cat "$out"/*.log | awk '{n += $2} END {print n}')"
  fb_log "oito clientes por ${seconds} s: $total execuções sem erro ($(cat "$out"/*.log | tr '\n' ' ' | sed 's/ execuções//g'))"
  # The last round left the codes empty: one fill-in brings the ledger to the state it reached alone.
  fb_env "$cli" --home "$home" reconcile >/dev/null || fb_fail "conciliação depois dos clientes"
  local now
  fb_reconcile_checksum now "$db"
  [ "$now" = "$after_sum" ] || fb_fail "o livro difere do preenchido sozinho"
}

# The server is killed while the reconciliation is inside its transaction, with every entity's
# journal unlocked and some lines filled: it waits there for a journal line another program holds.
# Afterwards every bank-account code, lock and saved lock is as before, the ledger validates, and
# the fill-in then fills what it would have.
server_goes_away_in_reconcile() {
  local cli="$1" work="$2"
  local db="$work/big/ARQ2020/KORA2020.FDB" home="$work/client-big"
  fb_log "servidor interrompido no meio da conciliação"
  local pending before held now
  fb_pending_lines pending "$db"
  [ "$pending" -gt 0 ] || fb_fail "o livro grande não tem linhas à espera da conta bancária"
  fb_reconcile_checksum before "$db"
  # The last waiting line of a registered account in code order: the fill-in reaches it after others.
  fb_count held "$db" "SELECT FIRST 1 P.PKCONDIA FROM CONDIA_TCE P JOIN DESCON D ON D.CONTA_XML = P.CONTA_XML
AND P.DVCONTA_XML = IIF(TRIM(COALESCE(D.DV_CONTA_XML, '')) = '', '', D.DV_CONTA_XML)
WHERE P.CONTA IS NULL AND TRIM(D.CONTA_XML) <> '' ORDER BY D.CONTA DESC, P.PKCONDIA;"
  # Another program keeps that line changed and uncommitted until the server goes.
  local fifo="$work/holder.fifo"
  mkfifo "$fifo"
  fb_isql_sysdba "127.0.0.1:$db" <"$fifo" >"$work/holder.out" 2>&1 &
  local holder=$!
  exec 7>"$fifo"
  echo "UPDATE CONDIA_TCE SET HISTORICO = HISTORICO WHERE PKCONDIA = $held;" >&7
  # First the fill-in gives up by itself: after its bounded wait, with the reason and nothing changed.
  local status=0 waiting start=$SECONDS
  fb_env "$cli" --home "$home" reconcile >"$work/rec-held.out" 2>"$work/rec-held.err" || status=$?
  [ "$status" = 1 ] || fb_fail "esperado status 1 com a linha retida, veio $status"
  grep -q "Outro programa está alterando os registros das entidades" "$work/rec-held.err" ||
    { cat "$work/rec-held.err" >&2; fb_fail "a conciliação não disse que outro programa retém os registros"; }
  [ $((SECONDS - start)) -le 20 ] || fb_fail "a conciliação esperou $((SECONDS - start)) s pela linha retida"
  fb_reconcile_checksum now "$db"
  [ "$now" = "$before" ] || fb_fail "a conciliação desistiu e deixou algo alterado"
  fb_log "linha retida por outro programa: desistiu em $((SECONDS - start)) s: $(cat "$work/rec-held.err")"
  status=0
  fb_env "$cli" --home "$home" reconcile >"$work/rec-gone.out" 2>"$work/rec-gone.err" &
  local tool=$!
  for _ in $(seq 1 200); do
    fb_poll_count waiting "$db" "SELECT COUNT(*) FROM MON\$STATEMENTS S JOIN MON\$ATTACHMENTS A
ON A.MON\$ATTACHMENT_ID = S.MON\$ATTACHMENT_ID WHERE A.MON\$USER = 'CSCHASM9' AND S.MON\$STATE = 1
AND UPPER(S.MON\$SQL_TEXT) STARTING WITH 'UPDATE CONDIA_TCE';"
    [ "${waiting:-0}" -gt 0 ] 2>/dev/null && break
    kill -0 "$tool" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$tool" 2>/dev/null || { cat "$work/rec-gone.err" >&2; fb_fail "a conciliação acabou antes de o servidor ser interrompido"; }
  [ "${waiting:-0}" -gt 0 ] || { cat "$FB_ROOT/poll.err" >&2; fb_fail "a conciliação não chegou à linha retida"; }
  fb_stop KILL
  exec 7>&-
  wait "$holder" 2>/dev/null || true
  wait "$tool" || status=$?
  [ "$status" = 1 ] || fb_fail "esperado status 1 sem o servidor na conciliação, veio $status"
  [ "$(wc -l <"$work/rec-gone.err")" = 1 ] || { cat "$work/rec-gone.err" >&2; fb_fail "esperada uma linha de motivo"; }
  # The connection broke while the fill-in waited: the engine's reason, not the other program's.
  ! grep -q "Outro programa está alterando" "$work/rec-gone.err" ||
    fb_fail "a conexão caiu e a conciliação culpou outro programa: $(cat "$work/rec-gone.err")"
  fb_log "conciliação sem servidor: status $status, motivo: $(cat "$work/rec-gone.err")"

  fb_start
  fb_reconcile_checksum now "$db"
  [ "$now" = "$before" ] ||
    fb_fail "códigos de conta ou travas das entidades mudaram com a conciliação interrompida"
  fb_env gfix -validate -full -user SYSDBA -password "$FB_SYSDBA_PASSWORD" "127.0.0.1:$db" >"$work/validate2.out" 2>&1 ||
    { cat "$work/validate2.out" >&2; fb_fail "a validação do livro encontrou erros"; }
  # Versions a transaction was writing when the server died are left orphaned (a warning: space
  # that a sweep or gfix -mend frees, never a visible row); anything else is an error.
  ! grep -v -e '^Summary of validation errors$' -e 'Number of record level warnings' -e '^[[:space:]]*$' \
    "$work/validate2.out" >/dev/null ||
    { cat "$work/validate2.out" >&2; fb_fail "a validação do livro encontrou erros"; }
  local warnings
  warnings="$(awk -F: '/record level warnings/ {gsub(/ /, "", $2); print $2}' "$work/validate2.out")"
  fb_log "depois do servidor voltar: $pending linhas à espera, códigos e travas como antes, o livro valida" \
    "(${warnings:-0} aviso(s) de versões órfãs)"
  fb_env "$cli" --home "$home" reconcile >"$work/rec-again.out" || fb_fail "a conciliação depois de o servidor voltar"
  local code left
  fb_query code "$db" "SELECT COALESCE(CONTA, '<null>') FROM CONDIA_TCE WHERE PKCONDIA = $held;"
  [ "$(awk 'NF {print $1}' <<<"$code")" != "<null>" ] ||
    fb_fail "a linha retida não recebeu o código depois de o servidor voltar"
  fb_pending_lines left "$db"
  [ "$left" -lt "$pending" ] || fb_fail "nenhuma linha recebeu o código depois de o servidor voltar"
  fb_log "conciliação depois de o servidor voltar: $(tail -1 "$work/rec-again.out")"
}

# The web program on the server: sign-in checked by the server's own users (a wrong password
# refused), then the browser suite's walk through the pages, on the same ledger, through Debian's
# nginx in front as production runs it.
server_web() {
  local cli="$1" work="$2" build
  build="$(dirname "$(dirname "$cli")")"
  if [ ! -x "$build/web/tesmira-web" ]; then
    fb_log "web: $build/web/tesmira-web não existe nesta compilação; não executado"
    return 0
  fi
  # A second server user with no grant on the ledger's tables.
  local other_password="leitor-$RANDOM$RANDOM"
  fb_change "$work/demo/ARQ2020/KORA2020.FDB" "CREATE USER LEITOR PASSWORD '$other_password'; COMMIT;"
  fb_log "tesmira-web pelo servidor, no navegador"
  TESMIRA_WEB_PASSWORD=tvbq TESMIRA_WEB_OTHER_PASSWORD="$other_password" fb_env /usr/bin/python3 \
    "$TESMIRA_ROOT/tests/browser/web_e2e.py" "$build" --home "$work/client" --user CSCHASM9 --other-user LEITOR --nginx ||
    fb_fail "tesmira-web pelo servidor"
  server_web_users "$build/web/tesmira-web" "$work" "$other_password"
}

# The server's attachments of one user to the demo ledger.
fb_attachments_of() {
  fb_count "$1" "$2" "SELECT COUNT(*) FROM MON\$ATTACHMENTS WHERE MON\$USER = '$3' AND MON\$ATTACHMENT_ID <> CURRENT_CONNECTION;"
}

# Two server users on the web at once, spoken to over HTTP: each session's pages read with that
# user's own connections (the server lists them under the user's name), so the user without grants
# gets the server's refusal while the other reads the figures; sign-out closes the user's connections.
server_web_users() {
  local web="$1" work="$2" other_password="$3" db="$work/demo/ARQ2020/KORA2020.FDB" port
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  fb_log "dois usuários do servidor na web, cada um com as suas conexões"
  # Started through env (which becomes the program) so that $! is the web program's own id.
  env FIREBIRD="$FB_ROOT" FIREBIRD_LOCK="$FB_ROOT/lock" FIREBIRD_TMP="$FB_ROOT/tmp" \
    "$web" --home "$work/client" --listen "127.0.0.1:$port" 2>"$work/web-users.err" &
  local web_pid=$! i
  for i in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
  local base="http://127.0.0.1:$port"
  # Signs in as $1 with password $2, keeping the cookies in $work/jar-$1.
  web_sign_in() {
    local jar="$work/jar-$1" token
    token="$(curl -s -c "$jar" -b "$jar" "$base/entrar" | sed -n 's/.*name="token" value="\([0-9a-f]*\)".*/\1/p')"
    curl -s -o /dev/null -w '%{http_code}' -c "$jar" -b "$jar" --data-urlencode "token=$token" \
      --data-urlencode "usuario=$1" --data-urlencode "senha=$2" "$base/entrar"
  }
  web_get() { curl -s -o "$work/web-$1.html" -w '%{http_code}' -b "$work/jar-$1" "$base$2"; }
  local status
  status="$(web_sign_in CSCHASM9 tvbq)"
  [ "$status" = 303 ] || { kill "$web_pid"; fb_fail "entrada de CSCHASM9 pela web: $status"; }
  status="$(web_sign_in LEITOR "$other_password")"
  [ "$status" = 303 ] || { kill "$web_pid"; fb_fail "entrada de LEITOR pela web: $status"; }
  local attached
  fb_attachments_of attached "$db" LEITOR
  [ "$attached" -gt 0 ] ||
    { kill "$web_pid"; fb_fail "a sessão de LEITOR não tem conexões como LEITOR no servidor"; }
  status="$(web_get CSCHASM9 "/quadros/9?trimestre=4")"
  { [ "$status" = 200 ] && grep -q "Total da Receita de Impostos" "$work/web-CSCHASM9.html"; } ||
    { kill "$web_pid"; fb_fail "o quadro 9 de CSCHASM9 pela web: $status"; }
  status="$(web_get LEITOR "/quadros/9?trimestre=4")"
  { [ "$status" = 403 ] && grep -q "não tem permissão no servidor do razão" "$work/web-LEITOR.html" &&
    ! grep -q "Total da Receita de Impostos" "$work/web-LEITOR.html"; } ||
    { cat "$work/web-LEITOR.html" >&2; kill "$web_pid"; fb_fail "o quadro 9 de LEITOR, sem permissão: $status"; }
  local token
  token="$(sed -n 's/.*name="token" value="\([0-9a-f]*\)".*/\1/p' "$work/web-LEITOR.html" | head -1)"
  status="$(curl -s -o /dev/null -w '%{http_code}' -b "$work/jar-LEITOR" --data-urlencode "token=$token" "$base/sair")"
  [ "$status" = 303 ] || { kill "$web_pid"; fb_fail "saída de LEITOR: $status"; }
  fb_attachments_of attached "$db" LEITOR
  [ "$attached" = 0 ] ||
    { kill "$web_pid"; fb_fail "as conexões de LEITOR continuaram abertas depois da saída"; }
  [ "$(web_get CSCHASM9 "/quadros/5.csv?trimestre=4")" = 200 ] ||
    { kill "$web_pid"; fb_fail "a sessão de CSCHASM9 depois da saída de LEITOR"; }
  # Eight sessions printing Table 9 at once, each on its own connections, read what one reads alone.
  status="$(curl -s -o "$work/web-q9-alone.csv" -w '%{http_code}' -b "$work/jar-CSCHASM9" "$base/quadros/9.csv?trimestre=4")"
  { [ "$status" = 200 ] && grep -q "Receita de Impostos" "$work/web-q9-alone.csv"; } ||
    { kill "$web_pid"; fb_fail "o quadro 9 em CSV de CSCHASM9 pela web: $status"; }
  local pids=() n
  for n in 1 2 3 4 5 6 7 8; do
    status="$(web_sign_in "CSCHASM9" tvbq)"
    [ "$status" = 303 ] || { kill "$web_pid"; fb_fail "entrada $n de CSCHASM9 pela web: $status"; }
    mv "$work/jar-CSCHASM9" "$work/jar-print-$n"
  done
  for n in 1 2 3 4 5 6 7 8; do
    curl -s -o "$work/web-q9-$n.csv" -b "$work/jar-print-$n" "$base/quadros/9.csv?trimestre=4" &
    pids+=($!)
  done
  for n in "${pids[@]}"; do wait "$n"; done
  for n in 1 2 3 4 5 6 7 8; do
    cmp -s "$work/web-q9-alone.csv" "$work/web-q9-$n.csv" ||
      { kill "$web_pid"; fb_fail "o quadro 9 da sessão $n ao mesmo tempo difere do quadro sozinho"; }
  done
  kill "$web_pid"
  wait "$web_pid" || fb_fail "o tesmira-web não terminou bem: $(cat "$work/web-users.err")"
  ! grep -q -e tvbq -e "$other_password" "$work/web-users.err" || fb_fail "uma senha apareceu no registro da web"
  fb_log "web: LEITOR, sem permissão, recebeu a recusa do servidor; CSCHASM9 leu o quadro 9; a saída fechou as conexões de LEITOR; oito sessões ao mesmo tempo leram o quadro 9 de uma sozinha"
}
