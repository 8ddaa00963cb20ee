# The rewrite ("Save a copy") with 10 and with 100,000 nets renamed, against
# grep -c -F with the twelve rewrite keywords: at most twice grep's time, and
# the two within 20% of each other.
grep_rewrite() {
    grep -c -F -e '(net "' -e 'netNameRef "' -e '(compInst "' -e '(node "' -e '(refDesRef "' \
        -e '(attr "RefDes" "' -e 'padStyleDef "' -e 'padStyleRef "' -e 'viaStyleDef "' \
        -e 'viaStyleRef "' -e 'textStyleDef "' -e 'textStyleRef "' "$BOARD"
}
export -f grep_rewrite
median_of grep_rewrite
grep_s=$A_MED
# The two in turn, three times, each its median: with one run of each the
# ratio had read anywhere from 0.84 to 1.21 from one bench run to the next.
r10s=() r100ks=()
for _ in 1 2 3; do
    r10s+=("$("$BIN/bench/lorvane_bench_rewrite" "$BOARD" 10 | awk '{print $2/1000}')")
    r100ks+=("$("$BIN/bench/lorvane_bench_rewrite" "$BOARD" 100000 | awk '{print $2/1000}')")
done
r10=$(printf '%s\n' "${r10s[@]}" | sort -g | sed -n 2p)
r100k=$(printf '%s\n' "${r100ks[@]}" | sort -g | sed -n 2p)
rm -f "$BOARD.pcb"
limit=$(awk "BEGIN{print 2*$grep_s}")
printf "rewrite 10             %6.3f s   2 x grep (12 kw)  %6.3f s   %s\n" "$r10" "$limit" \
    "$(verdict "$r10" "$limit")"
printf "rewrite 100k           %6.3f s   2 x grep (12 kw)  %6.3f s   %s\n" "$r100k" "$limit" \
    "$(verdict "$r100k" "$limit")"
printf "rewrite 100k / 10: %s (<= 1.2: %s)\n" "$(awk "BEGIN{printf \"%.2f\", $r100k/$r10}")" \
    "$(verdict "$(awk "BEGIN{print $r100k/$r10}")" 1.2)"
