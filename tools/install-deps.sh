#!/usr/bin/env bash
# Installs what building, running, testing and fuzzing Ombrix needs (Debian 12, as root).
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libsdl2-dev
  imagemagick netpbm libtiff-tools libjpeg-turbo-progs xvfb xauth
  povray python3-scipy libosmesa6-dev libembree-dev clang libclang-rt-14-dev
  view3dscene assimp-utils texlive-latex-base texlive-latex-recommended texlive-pictures poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
