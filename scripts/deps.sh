#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qt6-base-dev libqt6sql6-mysql qt6-translations-l10n
  libxlsxwriter-dev libzip-dev libfreexl-dev libcurl4-openssl-dev
  fonts-dejavu-core mariadb-server mariadb-client libmariadb-dev
  poppler-utils python3-aiosmtpd python3-xlwt python3-openpyxl
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A package's own service start is refused inside containers; the program runs its own server.
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
