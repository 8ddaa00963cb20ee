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
rename_long_prep() { rm -f "$LONG.pcb"; }
rename_long() { "$BIN/lorvane-cli" rename "$LONG" --map "$LONG_MAP" --copy; }
dd_long_prep() { rm -f "$LONG.dd"; }
dd_long() { dd if="$LONG" of="$LONG.dd" bs=1M conv=fsync status=none; }
export -f rename_long dd_long
export LONG LONG_MAP
cat "$LONG" >/dev/null
side_by_side rename_long dd_long
rm -f "$LONG.pcb" "$LONG.dd"
figure "long line" "dd conv=fsync" 3.0
printf "%-22s peak %7d KB   2 x file %d KB: %s\n" "long line" "$A_KB" $((2 * long_kb)) \
    "$(verdict "$A_KB" $((2 * long_kb)))"
