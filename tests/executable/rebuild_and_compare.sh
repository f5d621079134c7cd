#!/bin/sh
# Builds the Windows side a second time, in a fresh folder elsewhere, and compares the new
# StartZelmor.exe with the first one byte for byte: the same sources and tools must give the
# same file wherever they are built.
#
#   rebuild_and_compare.sh <source dir> <toolchain file> <build type> <form_packer>
#                          <version_block> <icon_resources> <first StartZelmor.exe>
set -eu
[ $# -eq 7 ] || { echo "usage: $0 <source> <toolchain> <type> <tools...> <exe>" >&2; exit 2; }
source_dir=$1 toolchain=$2 build_type=$3 form_packer=$4 version_block=$5 icon_resources=$6
first=$7

second_dir=$(mktemp -d /tmp/startzelmor-rebuild.XXXXXX)
trap 'rm -rf "$second_dir"' EXIT

cmake -S "$source_dir" -B "$second_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE="$build_type" -DFORM_PACKER="$form_packer" \
    -DVERSION_BLOCK="$version_block" -DICON_RESOURCES="$icon_resources" >/dev/null
cmake --build "$second_dir" --target StartZelmor -j16 >/dev/null

if cmp "$first" "$second_dir/src/StartZelmor.exe"; then
    echo "the second build is byte for byte the first"
else
    echo "the second build differs from the first" >&2
    exit 1
fi
