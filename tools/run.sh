#!/usr/bin/env bash
# Installs the dependencies, builds Ombrix (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
exec ./build/ZandEdit/ombrix "$@"
