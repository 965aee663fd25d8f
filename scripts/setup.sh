#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need, and
# the fontconfig settings that give the module's fonts their faces.
# Quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config ccache make
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev sqlite3
  postgresql-15 libqt6sql6-psql libpq-dev
  libcurl4-openssl-dev zlib1g-dev libssl-dev openssl libxlsxwriter-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  python3 xvfb xauth poppler-utils tzdata clang-format
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Which face stands for Arial, Tahoma, Verdana...: see the file itself.
fonts_conf=/etc/fonts/conf.d/60-korva-fonts.conf
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! cmp -s "$here/fontconfig/60-korva-fonts.conf" "$fonts_conf"; then
  echo "setup: installing $fonts_conf"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO install -m 644 "$here/fontconfig/60-korva-fonts.conf" "$fonts_conf"
  $SUDO fc-cache -f >/dev/null
fi
