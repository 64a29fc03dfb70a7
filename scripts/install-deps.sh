#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that this machine lacks.
# As root it uses apt-get directly, otherwise sudo; without either it names what is missing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
missing=()
while read -r package; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done <"$here/packages.txt"
# Node.js may come from outside Debian's archive; any node on PATH will do.
if command -v node >/dev/null 2>&1; then
    missing=("${missing[@]/nodejs/}")
fi
read -r -a missing <<<"${missing[*]}"
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) -eq 0 ]]; then
    apt_get=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
    apt_get=(sudo apt-get)
else
    echo "regexp-demo needs these Debian packages; please install them as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${apt_get[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install -y -qq "${missing[@]}"
