#!/bin/sh
# Makes the Debian package (cpack -G DEB, as tools/package does) into a scratch
# folder and checks its control data and that it holds the installed files.
#   install_package.sh BUILD_DIR SCRATCH_DIR
set -eu
build=$1
out=$2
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

[ $status = 0 ] && rm -rf "$out"
exit $status
