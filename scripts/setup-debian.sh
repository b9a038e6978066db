#!/usr/bin/env bash
# Installs the Debian 12 packages the console needs, and only those that are missing.
#   scripts/setup-debian.sh          to build and run the console
#   scripts/setup-debian.sh --test   also the test and benchmark tools
#   scripts/setup-debian.sh --fuzz   also clang with the fuzzer runtime
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libhidapi-dev libsodium-dev
          fonts-noto-cjk fonts-liberation2 help2man qt6-translations-l10n)
for arg in "$@"; do
  case "$arg" in
    --test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth python3 xdotool x11-apps) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "setup-debian.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
