#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: lintian (errors fail, warnings
# are shown), the file list against what the program needs and nothing more, the desktop
# entry and AppStream metadata as installed, the binary stripped, the dependencies, one version
# throughout, and an install and removal into a scratch root with its own dpkg database,
# which leaves this machine's packages untouched.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
id=io.github.regexp_demo.RegexpDemo
iconSizes=(16 22 24 32 48 64 128 256)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! bash "$top/scripts/package.sh" >"$scratch/package.log" 2>&1; then
    cat "$scratch/package.log"
    echo "check-package: the package did not build" >&2
    exit 1
fi
debs=("$top"/build-package/regexp-demo_*.deb)
((${#debs[@]} == 1)) || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
version=$(dpkg-deb --field "$deb" Version)
failures=0
fail() {
    echo "check-package: $*" >&2
    failures=$((failures + 1))
}
[[ $(basename "$deb") == "regexp-demo_${version}_$(dpkg --print-architecture).deb" ]] ||
    fail "$(basename "$deb") is not named regexp-demo_<version>_<architecture>.deb"

echo "== lintian"
lintian --display-info --fail-on error "$deb" || fail "lintian found errors"

echo "== contents of $(basename "$deb") ($(stat -c %s "$deb") bytes)"
dpkg-deb --contents "$deb"
dpkg-deb --contents "$deb" | awk '!/^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$scratch/files"
{
    echo usr/bin/regexp-demo
    echo "usr/share/applications/$id.desktop"
    echo usr/share/doc/regexp-demo/changelog.gz
    echo usr/share/doc/regexp-demo/copyright
    for size in "${iconSizes[@]}"; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    done
    echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
    echo usr/share/man/man1/regexp-demo.1.gz
    echo "usr/share/metainfo/$id.metainfo.xml"
} | sort >"$scratch/expected"
if ! diff -u "$scratch/expected" "$scratch/files"; then
    fail "the package's files differ from the expected list (- missing, + unexpected)"
fi

echo "== the files as installed"
dpkg-deb --extract "$deb" "$scratch/tree"
tree="$scratch/tree"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli rejects the metadata"
report=$(desktop-file-validate "$tree/usr/share/applications/$id.desktop" 2>&1) ||
    fail "desktop-file-validate rejects the desktop entry"
if [[ -n $report ]]; then
    fail "desktop-file-validate: $report"
else
    echo "desktop-file-validate: no findings"
fi
file "$tree/usr/bin/regexp-demo" | grep -q ', stripped' || fail "usr/bin/regexp-demo is not stripped"
for size in "${iconSizes[@]}"; do
    picture=$(file "$tree/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
    [[ $picture == *"PNG image data, $size x $size"* ]] || fail "icon of ${size}px: $picture"
done

echo "Depends: $(dpkg-deb --field "$deb" Depends)"
dpkg-deb --field "$deb" Depends | tr ',' '\n' | awk '{ print $1 }' >"$scratch/depends"
# Qt's X11 platform plugin, without which no window opens, must come with a dependency.
plugin=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins/platforms/libqxcb.so
pluginPackage=$(dpkg-query --search "$plugin" | cut -d: -f1)
for needed in libqt6widgets6 libpcre2-16-0 "$pluginPackage"; do
    grep -qx "$needed" "$scratch/depends" || fail "Depends lacks $needed"
done

metainfoVersion=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$tree/usr/share/metainfo/$id.metainfo.xml" | head -n 1)
changelogVersion=$(gzip -dc "$tree/usr/share/doc/regexp-demo/changelog.gz" |
    sed -n '1s/^regexp-demo (\([^)]*\)).*/\1/p')
[[ $metainfoVersion == "$version" ]] || fail "metadata's newest release $metainfoVersion, package $version"
[[ $changelogVersion == "$version" ]] || fail "changelog's version $changelogVersion, package $version"

echo "== install and removal in a scratch root"
# No file of the package may belong to a package this machine has installed.
while read -r path; do
    if owners=$(dpkg-query --search "/$path" 2>/dev/null); then
        [[ $owners == regexp-demo:* ]] || fail "/$path already belongs to ${owners%%:*}"
    fi
done <"$scratch/files"
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info" "$root/var/log"
touch "$root/var/lib/dpkg/status"
# The scratch database has none of the dependencies, hence --force-depends; --force-not-root
# lets a developer without root run the check.
dpkgScratch=(dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-depends --force-not-root)
"${dpkgScratch[@]}" --install "$deb" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "dpkg could not install the package"; }
(cd "$root" && find usr -type f | sort) >"$scratch/installed"
diff -u "$scratch/expected" "$scratch/installed" || fail "installed files differ from the package's"
"${dpkgScratch[@]}" --remove regexp-demo >"$scratch/remove.log" 2>&1 ||
    { cat "$scratch/remove.log"; fail "dpkg could not remove the package"; }
left=$(cd "$root" && find usr 2>/dev/null || true)
[[ -z $left ]] || fail "removal left: $left"
echo "installed $(wc -l <"$scratch/installed") files and removed them again"

((failures == 0)) || { echo "check-package: $failures failure(s)" >&2; exit 1; }
echo "check-package: $(basename "$deb") passes"
