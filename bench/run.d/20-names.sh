# Auto-select plus fixed-mask rename at 10,000 and 100,000 nets, each below
# the scan of the file holding the nets; paste at 100,000 and 1,000,000
# names. Both to grow at most twelve-fold for ten times the names.
for n in 10000 100000; do
    small="$DATA/names-$n.pcb"
    [ -f "$small" ] || "$BIN/bench/lorvane_bench_generate" "$small" "$n" "$n"
    eval "rename_$n=$("$BIN/bench/lorvane_bench_names" "$small" | awk '/rename_ms/{print $2}')"
done
SMALL="$DATA/names-100000.pcb"
export SMALL
scan_small() { "$BIN/lorvane-cli" scan "$SMALL"; }
export -f scan_small
median_of scan_small
growth=$(awk "BEGIN{printf \"%.1f\", $rename_100000/$rename_10000}")
printf "rename   10k %7.1f ms  100k %7.1f ms  growth %5sx (<= 12: %s)  scan of 100k file %4.0f ms: %s\n" \
    "$rename_10000" "$rename_100000" "$growth" "$(verdict "$growth" 12)" \
    "$(awk "BEGIN{print $A_MED*1000}")" "$(verdict "$(awk "BEGIN{print $rename_100000/1000}")" "$A_MED")"
# The two paste sizes in turn, five times, each its median: with one run of
# each the growth had read anywhere from 7.2 to 13.3 from one bench run to
# the next.
p100ks=() p1ms=()
for _ in 1 2 3 4 5; do
    p100ks+=("$("$BIN/bench/lorvane_bench_names" --paste 100000 | awk '/paste_ms/{print $2}')")
    p1ms+=("$("$BIN/bench/lorvane_bench_names" --paste 1000000 | awk '/paste_ms/{print $2}')")
done
paste_100k=$(printf '%s\n' "${p100ks[@]}" | sort -g | sed -n 3p)
paste_1m=$(printf '%s\n' "${p1ms[@]}" | sort -g | sed -n 3p)
growth=$(awk "BEGIN{printf \"%.1f\", $paste_1m/$paste_100k}")
printf "paste  100k %7.1f ms    1M %7.1f ms  growth %5sx (<= 12: %s)\n" \
    "$paste_100k" "$paste_1m" "$growth" "$(verdict "$growth" 12)"
