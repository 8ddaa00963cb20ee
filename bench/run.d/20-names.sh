# Auto-select plus fixed-mask rename, and paste, at 10,000 and 100,000 nets:
# growth at most 12-fold, each below the scan of the file holding the nets.
for n in 10000 100000; do
    small="$DATA/names-$n.pcb"
    [ -f "$small" ] || "$BIN/bench/lorvane_bench_generate" "$small" "$n" "$n"
    out=$("$BIN/bench/lorvane_bench_names" "$small")
    eval "rename_$n=$(awk '/rename_ms/{print $2}' <<<"$out")"
    eval "paste_$n=$(awk '/paste_ms/{print $2}' <<<"$out")"
    eval "scan_$n=$(best_of "$BIN/lorvane-cli" scan "$small")"
done
for op in rename paste; do
    a="${op}_10000"; b="${op}_100000"; s="scan_100000"
    growth=$(awk "BEGIN{printf \"%.1f\", ${!b}/(${!a}>0?${!a}:0.001)}")
    printf "%-8s 10k %7.1f ms  100k %7.1f ms  growth %5sx (<= 12: %s)  scan of 100k file %6.0f ms: %s\n" \
        "$op" "${!a}" "${!b}" "$growth" "$(verdict "$growth" 12)" \
        "$(awk "BEGIN{print ${!s}*1000}")" "$(verdict "$(awk "BEGIN{print ${!b}/1000}")" "${!s}")"
done
