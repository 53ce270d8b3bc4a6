#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, when any are missing
# (with --web, those of the browser build too).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libgl-dev libglm-dev libstb-dev
      nlohmann-json3-dev libfmt-dev libcli11-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
      fonts-dejavu-core libgl1-mesa-dri libegl1 libegl-mesa0 libgles2)
# --web: also the browser build (Emscripten) and the headless browser its tests drive.
[ "${1:-}" = "--web" ] && pkgs+=(emscripten chromium python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
