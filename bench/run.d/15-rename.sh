# The CLI rename of the board: map, load with its content stamp, rewrite,
# the check that the file still holds the loaded bytes, the safe replace
# with its syncs. Beside it the floor: a copy of the file with
# dd conv=fsync, what writing the bytes durably costs at least. Each side
# first removes its own last output, untimed: deleting a synced file of
# this size costs as much as a good part of the copy.
first_net=$(grep -m1 -o '(net "[^"]*"' "$BOARD" | cut -d'"' -f2)
printf 'nets\t%s\tRENAMED_BY_BENCH\n' "$first_net" >"$DATA/map-1.txt"
# The first 100,000 nets of the list, each to a name of its own.
"$BIN/lorvane-cli" scan "$BOARD" | awk -F'\t' '$1 == "nets" && n < 100000 {
    printf "nets\t%s\tRENAMED_%d\n", $3, n++ }' >"$DATA/map-100k.txt"
export MAP
rename_copy_prep() { rm -f "$BOARD.pcb"; }
rename_copy() { "$BIN/lorvane-cli" rename "$BOARD" --map "$MAP" --copy; }
dd_copy_prep() { rm -f "$DATA/dd-copy.pcb"; }
dd_copy() { dd if="$BOARD" of="$DATA/dd-copy.pcb" bs=1M conv=fsync status=none; }
export -f rename_copy dd_copy
for MAP in "$DATA/map-1.txt" "$DATA/map-100k.txt"; do
    side_by_side rename_copy dd_copy
    figure "rename --copy $(wc -l <"$MAP")" "dd conv=fsync" 1.2
done
rename_100k_kb=$A_KB
rm -f "$BOARD.pcb" "$DATA/dd-copy.pcb"

# In place: each round renames the first net and then back, so the file
# stays as generated.
WORK="$DATA/rename-work.pcb"
cp "$BOARD" "$WORK"
printf 'nets\tRENAMED_BY_BENCH\t%s\n' "$first_net" >"$DATA/map-back.txt"
export WORK
rename_there() { "$BIN/lorvane-cli" rename "$WORK" --map "$DATA/map-1.txt"; }
rename_back() { "$BIN/lorvane-cli" rename "$WORK" --map "$DATA/map-back.txt"; }
export -f rename_there rename_back
side_by_side rename_there rename_back
cmp -s "$WORK" "$BOARD" || echo "rename in place: the board did not come back as it was" >&2
in_place=$(stats "$A_MED" "$B_MED" | cut -d' ' -f1)
median_of dd_copy
rm -f "$WORK" "$DATA/dd-copy.pcb"
B_MED=$A_MED B_LOW=$A_LOW B_HIGH=$A_HIGH
A_MED=$in_place A_LOW=$in_place A_HIGH=$in_place
figure "rename in place" "dd conv=fsync" 3.0
