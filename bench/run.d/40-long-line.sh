# One line of 150 MB (the board with its line ends taken out, as a netlist
# written without any): "rename --copy" within three times dd with fsync of
# the same file, peak memory at most twice the file. Each run starts without
# its output file, on both sides.
LONG="$DATA/long-line.pcb"
# (tr ends on the closed pipe once head has what it needs.)
[ -f "$LONG" ] || { tr -d '\r\n' <"$BOARD" || true; } | head -c 150000000 >"$LONG"
LONG_MAP="$DATA/long-line.map"
printf 'comps\tU1\tRENAMED_U1\n' >"$LONG_MAP"
long_kb=$(( $(stat -c %s "$LONG") / 1024 ))
rename_long() { rm -f "$LONG.pcb"; "$BIN/lorvane-cli" rename "$LONG" --map "$LONG_MAP" --copy; }
dd_long() { rm -f "$LONG.dd"; dd if="$LONG" of="$LONG.dd" bs=1M conv=fsync status=none; }
export -f rename_long dd_long
export BIN LONG LONG_MAP
cat "$LONG" >/dev/null
long_rename=$(best_of bash -c rename_long)
long_dd=$(best_of bash -c dd_long)
long_peak=$(peak_kb bash -c rename_long)
rm -f "$LONG.pcb" "$LONG.dd"
limit=$(awk "BEGIN{print 3*$long_dd}")
printf "long line       %6.2f s   3 x dd fsync      %6.2f s   %s   peak %s KB (<= 2 x %s KB: %s)\n" \
    "$long_rename" "$limit" "$(verdict "$long_rename" "$limit")" "$long_peak" "$long_kb" \
    "$(verdict "$long_peak" $((2 * long_kb)))"
