# Peak memory of the scan and of the rename with 100,000 names, on the board
# and on one of about a gigabyte: at most 64 MiB plus twice the bytes of the
# names the lists hold and of the map.
names=$(name_bytes "$BOARD")
map_bytes=$(stat -c %s "$DATA/map-100k.txt")
memory "scan, $(($(stat -c %s "$BOARD") / 1000000)) MB" "$scan_kb" "$names"
memory "rename 100k, $(($(stat -c %s "$BOARD") / 1000000)) MB" "$rename_100k_kb" \
    $((names + map_bytes))
BIG=$(board 7.3)
big_mb=$(($(stat -c %s "$BIG") / 1000000))
cat "$BIG" >/dev/null
run_once "$BIN/lorvane-cli" scan "$BIG"
big_scan_kb=$LAST_KB
printf "%-22s %6.3f s\n" "scan, $big_mb MB" "$LAST_S"
names=$(name_bytes "$BIG")
rm -f "$BIG.pcb"
run_once "$BIN/lorvane-cli" rename "$BIG" --map "$DATA/map-100k.txt" --copy
printf "%-22s %6.3f s\n" "rename 100k, $big_mb MB" "$LAST_S"
rm -f "$BIG.pcb"
memory "scan, $big_mb MB" "$big_scan_kb" "$names"
memory "rename 100k, $big_mb MB" "$LAST_KB" $((names + map_bytes))
