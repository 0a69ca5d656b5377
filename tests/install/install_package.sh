#!/bin/sh
# Makes the Debian package (cpack -G DEB, as tools/package does) into a scratch
# folder and checks its control data, that it holds the installed files and
# its changelog names its version, and lintian --pedantic (tools/check-package;
# a build without Debian's flags is not checked for hardening).
#   install_package.sh BUILD_DIR SCRATCH_DIR [--without-hardening]
set -eu
build=$1
out=$2
hardening=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log" >&2
    exit 1
}
deb=$(ls "$out"/*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
while read -r file; do
    echo "$contents" | grep -qx "\./usr/$file" || fail "the package lacks /usr/$file"
done <"$here/expected_files"

for field in Package Version Architecture Maintainer Section Description Depends; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
# The dependencies come from the programs' libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libwx libsodium libc6; do
    echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done

# The newest changelog entry is the package's version.
version=$(dpkg-deb -f "$deb" Version)
mkdir -p "$out/unpacked"
dpkg-deb -x "$deb" "$out/unpacked"
changelog="$out/unpacked/usr/share/doc/ovq/changelog.gz"
if [ -f "$changelog" ]; then
    newest=$(gzip -dc "$changelog" | dpkg-parsechangelog -l - -S Version)
    [ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, the package is $version"
fi

"$here/../../tools/check-package" $hardening "$deb" >&2 || fail "lintian"

[ $status = 0 ] && rm -rf "$out"
exit $status
