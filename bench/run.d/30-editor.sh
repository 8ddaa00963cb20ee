# The editor: opening the board at its last declared net within three times
# the CLI scan, with peak memory at most twice the file; replace-all of
# 10,000 and 100,000 occurrences, linear.
opens=()
for _ in $(seq "$RUNS"); do
    ed=$("$BIN/bench/lorvane_bench_editor" "$BOARD" 2>/dev/null)
    opens+=("$(awk '/open_at_last_net_ms/{print $2/1000}' <<<"$ed")")
    ed_kb=$(awk '/peak_after_open_kb/{print $2}' <<<"$ed")
done
read -r A_MED A_LOW A_HIGH <<<"$(stats "${opens[@]}")"
B_MED=$cli_scan B_LOW=$cli_scan B_HIGH=$cli_scan
figure "editor open" "CLI scan" 3.0
file_kb=$(($(stat -c %s "$BOARD") / 1024))
printf "%-22s peak %7d KB   2 x file %d KB: %s\n" "editor open" "$ed_kb" $((2 * file_kb)) \
    "$(verdict "$ed_kb" $((2 * file_kb)))"
grep replace_all <<<"$ed" | sed 's/^/  /'
