#!/usr/bin/env bash
# Checks every #include "lib/..." of the files under src/ against the library edges that the
# fenced "layering" block of ARCHITECTURE.md allows, and fails on any other edge. A file's
# library is its folder under src/, and a toolkit subfolder src/X/qt/ is the library X_qt; an
# include of "X/qt/..." counts as one of X_qt.
set -euo pipefail
cd "$(dirname "$0")/.."

edges="$(awk '/^```layering$/ { inside = 1; next } inside && /^```$/ { exit } inside' ARCHITECTURE.md)"
if [ -z "$edges" ]; then
    echo "check_layering: ARCHITECTURE.md has no layering block" >&2
    exit 1
fi

find src \( -name '*.h' -o -name '*.cpp' \) | sort | awk -v edges="$edges" '
function libraryOf(path) {
    if (path ~ /^[A-Za-z0-9_]+\/qt\//) {
        sub(/\/qt\/.*/, "_qt", path)
        return path
    }
    sub(/\/.*/, "", path)
    return path
}
BEGIN {
    count = split(edges, lines, "\n")
    for (i = 1; i <= count; ++i) {
        if (split(lines[i], parts, ":") < 2) {
            continue
        }
        library = parts[1]
        gsub(/[ \t]/, "", library)
        known[library] = 1
        deps = split(parts[2], uses, " ")
        for (j = 1; j <= deps; ++j) {
            allowed[library, uses[j]] = 1
        }
    }
}
{
    file = $0
    path = file
    sub(/^src\//, "", path)
    own = libraryOf(path)
    if (!(own in known)) {
        printf "%s: library %s has no entry in the layering block of ARCHITECTURE.md\n", file, own
        failed = 1
        next
    }
    number = 0
    while ((getline text < file) > 0) {
        ++number
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*"[A-Za-z0-9_]+\//) {
            continue
        }
        target = text
        sub(/^[^"]*"/, "", target)
        target = libraryOf(target)
        if (target != own && !((own, target) in allowed)) {
            printf "%s:%d: %s may not include %s\n", file, number, own, target
            failed = 1
        }
    }
    close(file)
}
END {
    exit failed
}'
