# The renumbering by position: reading the placed parts with the Comps, and
# the rule's computation over them (on one thread, and side by side as the
# CLI runs it), beside grep -c -F of the pattern key over the same file (the
# floor for a pass that must read every line). The reading is to stay within
# twice the floor; the computation is reported, as what a renumber adds to
# a rename with the same map.
grep_pattern() { grep -c -F '(pattern (patternRef "' "$BOARD"; }
export -f grep_pattern
median_of grep_pattern
grep_s=$A_MED
out=$("$BIN/bench/lorvane_bench_renumber" "$BOARD")
read_s=$(awk '/read_ms/{print $2/1000}' <<<"$out")
compute_s=$(awk '/compute_ms/{print $2/1000}' <<<"$out")
side_s=$(awk '/side_ms/{print $2/1000}' <<<"$out")
limit=$(awk "BEGIN{print 2*$grep_s}")
printf "renumber read          %6.3f s   2 x grep (1 kw)   %6.3f s   %s   (%s parts)\n" \
    "$read_s" "$limit" "$(verdict "$read_s" "$limit")" "$(awk '/^parts/{print $2}' <<<"$out")"
printf "renumber rule          %6.3f s   grep (1 kw)       %6.3f s   (%s renames)\n" \
    "$compute_s" "$grep_s" "$(awk '/^renames/{print $2}' <<<"$out")"
printf "renumber rule, threads %6.3f s   grep (1 kw)       %6.3f s\n" "$side_s" "$grep_s"

# The whole command: renumber --copy of the board beside rename --copy with
# the very map the renumbering gives (written once, untimed), so that the
# difference is what finding the places and the rule cost on top of the
# rename. The renumber is to stay within 1.5 times the rename.
RENUMBER_MAP="$DATA/renumber-map.txt"
"$BIN/lorvane-cli" renumber "$BOARD" --dry-run --map-out "$RENUMBER_MAP" >/dev/null 2>&1
export RENUMBER_MAP
renumber_copy_prep() { rm -f "$BOARD.pcb"; }
renumber_copy() { "$BIN/lorvane-cli" renumber "$BOARD" --copy; }
rename_same_prep() { rm -f "$BOARD.pcb"; }
rename_same() { "$BIN/lorvane-cli" rename "$BOARD" --map "$RENUMBER_MAP" --copy; }
export -f renumber_copy rename_same
side_by_side renumber_copy rename_same
figure "renumber --copy" "rename, same map" 1.5
printf "renumber --copy        peak %7d KB   rename, same map   peak %7d KB   (%s renames)\n" \
    "$A_KB" "$B_KB" "$(wc -l <"$RENUMBER_MAP")"
rm -f "$BOARD.pcb"
