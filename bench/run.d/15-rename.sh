# The CLI rename in place of the board: the load with its content stamp, the
# rewrite, the check that the file still holds the loaded bytes, the safe
# replace with its syncs. Beside it the floor: a copy of the file with
# dd conv=fsync, what writing the bytes durably costs at least. Each round
# renames the first net and then back, so the file stays as generated.
WORK="$DATA/rename-work.pcb"
cp "$BOARD" "$WORK"
first_net=$(grep -m1 -o '(net "[^"]*"' "$BOARD" | cut -d'"' -f2)
printf 'nets\t%s\tRENAMED_BY_BENCH\n' "$first_net" >"$DATA/rename-there.txt"
printf 'nets\tRENAMED_BY_BENCH\t%s\n' "$first_net" >"$DATA/rename-back.txt"
cli_rename=""
for _ in $(seq "$RUNS"); do
    for map in there back; do
        /usr/bin/time -f "%e" -o "$TIMING" "$BIN/lorvane-cli" rename "$WORK" \
            --map "$DATA/rename-$map.txt" >"$OUT" 2>&1
        t=$(tail -n 1 "$TIMING")
        if [ -z "$cli_rename" ] || awk "BEGIN{exit !($t < $cli_rename)}"; then cli_rename=$t; fi
    done
done
cmp -s "$WORK" "$BOARD" || echo "rename in place: the board did not come back as it was" >&2
dd_copy=$(best_of dd if="$BOARD" of="$DATA/dd-copy.pcb" bs=1M conv=fsync)
rm -f "$WORK" "$DATA/dd-copy.pcb"
limit=$(awk "BEGIN{print 3*$dd_copy}")
printf "rename in place %6.2f s   3 x dd conv=fsync %6.2f s   %s\n" "$cli_rename" "$limit" \
    "$(verdict "$cli_rename" "$limit")"
