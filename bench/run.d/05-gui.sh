# The main window showing the board: scan, lists filled and sorted, nets
# auto-selected, shown; within twice the CLI scan.
gui=()
for _ in $(seq "$RUNS"); do
    gui+=("$("$BIN/bench/lorvane_bench_gui_load" "$BOARD" 2>/dev/null |
        awk '/gui_load_ms/{print $2/1000}')")
done
read -r A_MED A_LOW A_HIGH <<<"$(stats "${gui[@]}")"
B_MED=$cli_scan B_LOW=$cli_scan B_HIGH=$cli_scan
figure "gui load" "CLI scan" 2.0
