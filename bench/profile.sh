#!/usr/bin/env bash
# Instruction counts of one refresh of the real window (offscreen, eight
# interfaces), by function, from callgrind: stable from run to run, unlike
# times on a shared machine. Modes: a scripted table whose counters move, the
# same table standing still, and the kernel's table in a private namespace
# with eight veth interfaces (needs root).
# Usage: bench/profile.sh BUILD_DIR [REFRESHES]
set -euo pipefail

build_dir=${1:-build-bench}
refreshes=${2:-200}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Where the time of a refresh goes: the handler, its parts, and the paint
# that follows it in the event loop.
parts='TForm1::Button1Click\(\)|FetchIfTable\(bool\)|InterfaceFieldLines|InterfaceFigureLines|AllPageLines|SummaryLines|TStrings::EndUpdate|QtListBoxLines::Show|TTabSheet::SetTabVisible|QWidgetRepaintManager::paintAndFlush|QListView::paintEvent|QtListBoxView::paintEvent|QStyledItemDelegate::paint|QtListBoxItemDelegate::paint|QPainter::drawStaticText|QTextEngine::shape\(|QPainter::drawText|QRasterPaintEngine::drawCachedGlyphs|QListView::doItemsLayout|QTabBar::paintEvent|QPushButton::paintEvent'

for mode in scripted idle netns; do
    if ! QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no \
        --callgrind-out-file="$out/$mode.out" \
        "$build_dir/bench/refresh_profile" "$mode" "$refreshes" 2>"$out/$mode.log" >"$out/$mode.txt"; then
        echo "== $mode: not run ($(tail -n1 "$out/$mode.log"))"
        continue
    fi
    total=$(callgrind_annotate "$out/$mode.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    echo "== $mode: $(cat "$out/$mode.txt")"
    echo "   instructions per refresh (Button1Click and the paint it causes): $((total / refreshes))"
    echo "   inclusive, per refresh:"
    callgrind_annotate --inclusive=yes --threshold=100 "$out/$mode.out" 2>/dev/null |
        awk -v n="$refreshes" -v parts="$parts" '/Auto-annotated/ {exit} /^ *[0-9,]+ +\(/ {
            count = $1; gsub(",", "", count)
            name = $0; sub(/^ *[0-9,]+ +\([^)]*\) +/, "", name); sub(/ \[.*$/, "", name); sub(/^[^:]*:/, "", name)
            if (name ~ parts && !(name in seen)) { seen[name] = 1; printf "   %10d  %s\n", count / n, substr(name, 1, 100) }
        }' || true
    echo "   most instructions of their own, per refresh:"
    callgrind_annotate --threshold=100 "$out/$mode.out" 2>/dev/null |
        awk -v n="$refreshes" '/Auto-annotated/ {exit} /^ *[0-9,]+ +\(/ && !/PROGRAM TOTALS/ && shown < 12 {
            count = $1; gsub(",", "", count)
            name = $0; sub(/^ *[0-9,]+ +\([^)]*\) +/, "", name)
            shown++; printf "   %10d  %s\n", count / n, substr(name, 1, 110)
        }' || true
done
