# Sourced by the tests that make a clean Debian root with mmdebstrap.
#
#   machine_apt_sources [SUITE]   sets `sources` to this machine's own apt
#                                 repositories, one mmdebstrap sources line
#                                 per repository and suite, and
#                                 `apt_options` to the settings its downloads
#                                 need; with SUITE (e.g. trixie) the same
#                                 mirrors for that release: its suite, its
#                                 -updates and its -security in place of
#                                 this machine's
#
# Fails when the machine's apt has no sources.
machine_apt_sources() {
    local suite=${1:-} ours
    ours=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mapfile -t sources < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Identifier: Packages' | LC_ALL=C sort -u |
        awk -v ours="$ours" -v suite="$suite" '
            suite != "" && ($2 == ours || index($2, ours "-") == 1) { $2 = suite substr($2, length(ours) + 1) }
            { key = $1 " " $2; if (!(key in parts)) order[++n] = key; parts[key] = parts[key] " " $3 }
            END { for (i = 1; i <= n; i++) print "deb " order[i] parts[order[i]] }')
    [ ${#sources[@]} -gt 0 ] || { echo "this machine's apt has no package sources" >&2; return 1; }
    apt_options=()
    local check_valid_until= check_date= http_proxy=
    eval "$(apt-config shell check_valid_until Acquire::Check-Valid-Until check_date Acquire::Check-Date \
        http_proxy Acquire::http::Proxy)"
    [ -n "$check_valid_until" ] && apt_options+=(--aptopt="Acquire::Check-Valid-Until \"$check_valid_until\"")
    [ -n "$check_date" ] && apt_options+=(--aptopt="Acquire::Check-Date \"$check_date\"")
    [ -n "$http_proxy" ] && apt_options+=(--aptopt="Acquire::http::Proxy \"$http_proxy\"")
    return 0
}
