# The renumbering by position: reading the placed parts, and the rule's
# computation over them, beside grep -c -F of the pattern key over the same
# file (the floor for a pass that must read every line). The reading is to
# stay within twice the floor; the computation is reported, as what a
# renumber adds to a rename with the same map.
grep_pattern() { grep -c -F '(pattern (patternRef "' "$BOARD"; }
export -f grep_pattern
median_of grep_pattern
grep_s=$A_MED
out=$("$BIN/bench/lorvane_bench_renumber" "$BOARD")
read_s=$(awk '/read_ms/{print $2/1000}' <<<"$out")
compute_s=$(awk '/compute_ms/{print $2/1000}' <<<"$out")
limit=$(awk "BEGIN{print 2*$grep_s}")
printf "renumber read          %6.3f s   2 x grep (1 kw)   %6.3f s   %s   (%s parts)\n" \
    "$read_s" "$limit" "$(verdict "$read_s" "$limit")" "$(awk '/^parts/{print $2}' <<<"$out")"
printf "renumber rule          %6.3f s   grep (1 kw)       %6.3f s   (%s renames)\n" \
    "$compute_s" "$grep_s" "$(awk '/^renames/{print $2}' <<<"$out")"
