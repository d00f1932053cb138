# Shared by scripts/demo and scripts/test: installs what the build and the tests need from
# Debian's packages, when any of it is missing.
set -euo pipefail

TESMIRA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESMIRA_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6sql6-ibase qt6-translations-l10n
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libgtest-dev googletest
  fonts-dejavu-core fonts-dejavu-extra locales
  poppler-utils unzip
  libxlsxwriter-dev libreoffice-calc-nogui
  libboost1.74-dev libssl-dev libsodium-dev chromium python3-websocket nginx-light openssl
)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "Instale como root: $*" >&2; return 1; fi
}

install_dependencies() {
  local missing=()
  for p in "${TESMIRA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Instalando: ${missing[*]}" >&2
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  # The golden files are written with the Brazilian number format.
  if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
    as_root sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
  fi
}

build_jobs() { nproc 2>/dev/null || echo 2; }

# Names the stage that begins, with the minutes and seconds since the script started, so that a
# run's log shows where its time went.
stage() { printf '== [%02d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*" >&2; }
