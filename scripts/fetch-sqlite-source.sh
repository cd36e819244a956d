#!/usr/bin/env bash
# Fetches Debian's own sqlite3 source package for this machine's release and
# unpacks it, with Debian's patches applied, into DIR/source; DIR/version
# then holds the package's version. Does nothing when DIR already holds one.
#
#   fetch-sqlite-source.sh DIR
#
# apt does the fetching, through a configuration of its own in DIR/apt: one
# deb-src entry for each of the Debian repositories this machine installs its
# packages from (its release, -updates and -security, from the machine's own
# mirrors), so the machine's sources stay as they are. What is checked, by
# apt: each repository's InRelease is signed by a key of Debian's archive
# keyring (the only keys these entries accept); the Sources index matches the
# SHA256 that InRelease gives it; the .dsc and each tarball match the SHA256
# that the Sources index gives them. Nothing unsigned is accepted whatever
# the machine's apt settings say.
set -euo pipefail

dir=${1:?usage: fetch-sqlite-source.sh DIR}
package=sqlite3
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

fail() {
    echo "fetch-sqlite-source: $*" >&2
    exit 1
}

[ -s "$dir/version" ] && [ -d "$dir/source" ] && exit 0
# apt runs in the download folder below: the paths given it are absolute.
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
command -v dpkg-source >/dev/null || fail "missing dpkg-source (scripts/install-deps.sh windows: dpkg-dev)"
[ -r "$keyring" ] || fail "missing $keyring (debian-archive-keyring)"

# The machine's Debian repositories for its release, as apt knows them from
# its last update: the suites named by the release's codename, without
# backports or proposed updates.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "/etc/os-release names no release codename"
mapfile -t repositories < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' 'Origin: Debian' | LC_ALL=C sort -u |
    awk -v codename="$codename" '$2 == codename || $2 == codename "-updates" || $2 == codename "-security"')
[ ${#repositories[@]} -gt 0 ] ||
    fail "apt knows no Debian repository of $codename (is there one in its sources? then run apt-get update)"

rm -rf "$dir/apt" "$dir/download" "$dir/source" "$dir/version"
mkdir -p "$dir/apt/lists/partial" "$dir/apt/cache/archives/partial" "$dir/apt/sources.list.d" "$dir/download"
for repository in "${repositories[@]}"; do
    echo "deb-src [signed-by=$keyring] $repository"
done >"$dir/apt/sources.list"

# The machine's settings (its proxy among them) with these sources and lists
# in place of its own.
apt_options=(
    -o "Dir::Etc::SourceList=$dir/apt/sources.list"
    -o "Dir::Etc::SourceParts=$dir/apt/sources.list.d"
    -o "Dir::State::Lists=$dir/apt/lists"
    -o "Dir::Cache=$dir/apt/cache"
    -o Acquire::AllowInsecureRepositories=false
    -o Acquire::AllowDowngradeToInsecureRepositories=false
    -o APT::Get::AllowUnauthenticated=false
)
apt-get "${apt_options[@]}" -q update || fail "apt-get update of $dir/apt/sources.list failed"

# As root apt downloads as its own user, _apt, which must be able to write
# the files. apt-get source then has dpkg-source unpack them without
# checks of its own (--no-check): the files' hashes are apt's, and the
# signature of the .dsc by its uploader is not checked, which would take
# the keys of every Debian developer (debian-keyring).
[ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1 && chown _apt "$dir/download"
(cd "$dir/download" && apt-get "${apt_options[@]}" -q --only-source source "$package") ||
    fail "apt-get source $package failed"

dsc=$(find "$dir/download" -maxdepth 1 -name "${package}_*.dsc")
[ "$(echo "$dsc" | wc -l)" -eq 1 ] && [ -n "$dsc" ] || fail "no single .dsc in $dir/download"
version=$(sed -n 's/^Version: //p' "$dsc")
tree=$(find "$dir/download" -mindepth 1 -maxdepth 1 -type d -name "$package-*")
[ -n "$tree" ] && [ -d "$tree" ] || fail "apt-get source unpacked no $package-* folder"
mv "$tree" "$dir/source"
echo "$version" >"$dir/version.part"
mv "$dir/version.part" "$dir/version"
echo "fetch-sqlite-source: $package $version, $(sha256sum "$dsc" | cut -d' ' -f1) $(basename "$dsc")"
