# Scan and rename (one name, --copy) at 35, 70, 140 and 280 MB, each beside
# its floor, in milliseconds per MB: the cost per MB must not grow with the
# file.
echo "growth (ms per MB):     size    scan  wc -l   rename  dd fsync"
for scale in 0.25 0.5 1 2; do
    GROW=$(board "$scale")
    export GROW
    mb=$(awk "BEGIN{print $(stat -c %s "$GROW")/1000000}")
    cat "$GROW" >/dev/null
    grow_scan() { "$BIN/lorvane-cli" scan "$GROW"; }
    grow_wc() { wc -l "$GROW"; }
    grow_rename_prep() { rm -f "$GROW.pcb"; }
    grow_rename() { "$BIN/lorvane-cli" rename "$GROW" --map "$DATA/map-grow.txt" --copy; }
    grow_dd_prep() { rm -f "$DATA/dd-grow.pcb"; }
    grow_dd() { dd if="$GROW" of="$DATA/dd-grow.pcb" bs=1M conv=fsync status=none; }
    export -f grow_scan grow_wc grow_rename grow_dd
    printf 'nets\t%s\tRENAMED_BY_BENCH\n' \
        "$(grep -m1 -o '(net "[^"]*"' "$GROW" | cut -d'"' -f2)" >"$DATA/map-grow.txt"
    side_by_side grow_scan grow_wc
    scan_ms=$A_MED wc_ms=$B_MED
    side_by_side grow_rename grow_dd
    printf "                       %4.0f MB  %6.3f %6.3f   %6.3f %6.3f\n" "$mb" \
        "$(awk "BEGIN{print 1000*$scan_ms/$mb}")" "$(awk "BEGIN{print 1000*$wc_ms/$mb}")" \
        "$(awk "BEGIN{print 1000*$A_MED/$mb}")" "$(awk "BEGIN{print 1000*$B_MED/$mb}")"
    rm -f "$GROW.pcb" "$DATA/dd-grow.pcb"
done
