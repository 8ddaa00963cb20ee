# The editor: opening the board at its last declared net within three times
# the CLI scan; replace-all of 10,000 and 100,000 occurrences, linear.
ed=$("$BIN/bench/lorvane_bench_editor" "$BOARD" 2>/dev/null)
open_s=$(awk '/open_at_last_net_ms/{print $2/1000}' <<<"$ed")
limit=$(awk "BEGIN{print 3*$cli_scan}")
printf "editor open     %6.2f s   3 x CLI scan      %6.2f s   %s\n" "$open_s" "$limit" \
    "$(verdict "$open_s" "$limit")"
grep replace_all <<<"$ed" | sed 's/^/  /'
