#!/usr/bin/env bash
# The Debian package made by cpack holds what a user installs: both programs,
# the drawing module where welkor-cli looks for it, the desktop entry and the
# icon, the manual page and the bash completion of welkor-cli; it depends on
# the Qt libraries the programs link and on what Qt loads by name.
#   package_check.sh BUILD_DIR
set -uo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1); then
    cat "$out/cpack.log"
    echo "cpack failed"
    exit 1
fi
deb=$(ls "$out"/welkor_*.deb 2>/dev/null | head -1)
if [[ -z $deb ]]; then
    echo "no welkor_*.deb made"
    exit 1
fi
failed=0
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/welkor ./usr/bin/welkor-cli ./usr/lib/welkor/libwelkor-cli-outputs.so \
    ./usr/share/applications/welkor.desktop ./usr/share/icons/hicolor/32x32/apps/welkor.png \
    ./usr/share/man/man1/welkor-cli.1.gz ./usr/share/bash-completion/completions/welkor-cli; do
    if ! grep -q " $path\$" <<<"$contents"; then
        echo "missing from the package: $path"
        failed=1
    fi
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6charts6 libqt6svg6 qt6-qpa-plugins qt6-translations-l10n; do
    if ! grep -q "$package" <<<"$depends"; then
        echo "the package does not depend on $package: $depends"
        failed=1
    fi
done
# The manual page is made from the help: its synopsis names the program.
if ! dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/welkor-cli.1.gz | zcat |
    grep -q '^\.B welkor-cli'; then
    echo "the manual page has no synopsis of welkor-cli"
    failed=1
fi
exit $failed
