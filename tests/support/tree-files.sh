# Sourced by the tests that work on a copy of the tree.
#
#   tree_files DIR   prints, separated by NUL, the paths (relative to DIR)
#                    of the files that make the tree: in a git checkout those
#                    git tracks or would track, committed or not; elsewhere
#                    (a copy of the tracked files, as on a fresh root) every
#                    file but the build and release folders'
tree_files() {
    local dir=$1
    if command -v git >/dev/null && git -C "$dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$dir" ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$dir/$file" ] && printf '%s\0' "$file"; done
    else
        (cd "$dir" && find . -mindepth 1 \( -path './build*' -o -path ./dist -o -path ./.git \) -prune -o \
            ! -type d -print0)
    fi
}
