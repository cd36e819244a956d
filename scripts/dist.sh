#!/usr/bin/env bash
# Puts the artifacts of the package builds into the release folder, each
# copied beside its final name and then renamed, so that the folder never
# holds a part of one; then writes SHA256SUMS the same way and removes what
# an earlier run left that this one did not make.
#
#   dist.sh DIST_DIR ARTIFACT_DIR...
set -euo pipefail
# The artifacts, and so SHA256SUMS, in the same order whatever the locale.
export LC_ALL=C
dist=${1:?usage: dist.sh DIST_DIR ARTIFACT_DIR...}
shift
mkdir -p "$dist"
# A copy cut short is removed, never left beside the artifacts.
trap 'rm -f "$dist"/.*.part' EXIT

names=()
for dir in "$@"; do
    for artifact in "$dir"/*; do
        [ -f "$artifact" ] || { echo "dist.sh: no artifact in $dir" >&2; exit 1; }
        name=$(basename "$artifact")
        cp "$artifact" "$dist/.$name.part"
        mv "$dist/.$name.part" "$dist/$name"
        names+=("$name")
    done
done

(cd "$dist" && sha256sum "${names[@]}" >.SHA256SUMS.part && mv .SHA256SUMS.part SHA256SUMS)
names+=(SHA256SUMS)
for file in "$dist"/* "$dist"/.*.part; do
    [ -e "$file" ] || continue
    name=$(basename "$file")
    printf '%s\n' "${names[@]}" | grep -qxF "$name" || rm -f "$file"
done
ls -l "$dist"
