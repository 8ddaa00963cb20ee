# Peak memory of the scan (tsv and JSON) and of the rename with 100,000
# names, on the board and on one of about a gigabyte: at most 64 MiB plus
# twice the bytes of the names the lists hold and of the map.
names=$(name_bytes "$BOARD")
map_bytes=$(stat -c %s "$DATA/map-100k.txt")
memory "scan, $(($(stat -c %s "$BOARD") / 1000000)) MB" "$scan_kb" "$names"
memory "scan json, $(($(stat -c %s "$BOARD") / 1000000)) MB" "$scan_json_kb" "$names"
memory "rename 100k, $(($(stat -c %s "$BOARD") / 1000000)) MB" "$rename_100k_kb" \
    $((names + map_bytes))
# The gigabyte board takes a while to write and a gigabyte of disk: only
# with BIG=1, and removed again afterwards.
if [ "${BIG:-0}" = 1 ]; then
    BIG_BOARD=$(board 7.3)
    big_mb=$(($(stat -c %s "$BIG_BOARD") / 1000000))
    cat "$BIG_BOARD" >/dev/null
    run_once "$BIN/lorvane-cli" scan "$BIG_BOARD"
    big_scan_kb=$LAST_KB
    printf "%-22s %6.3f s\n" "scan, $big_mb MB" "$LAST_S"
    names=$(name_bytes "$BIG_BOARD")
    rm -f "$BIG_BOARD.pcb"
    run_once "$BIN/lorvane-cli" rename "$BIG_BOARD" --map "$DATA/map-100k.txt" --copy
    printf "%-22s %6.3f s\n" "rename 100k, $big_mb MB" "$LAST_S"
    rm -f "$BIG_BOARD" "$BIG_BOARD.pcb"
    memory "scan, $big_mb MB" "$big_scan_kb" "$names"
    memory "rename 100k, $big_mb MB" "$LAST_KB" $((names + map_bytes))
else
    echo "1 GB board: not measured (BIG=1 bench/run measures it)"
fi
