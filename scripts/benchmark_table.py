#!/usr/bin/env python3
"""Turns the editor benchmark's JSON results into the markdown table of docs/performance.md."""
import json
import sys


def main(*paths):
    # The medians of repeated runs; a benchmark run once (the start-up on X) stands as it is.
    median = {}
    for path in paths:
        with open(path) as f:
            results = json.load(f)
        for b in results["benchmarks"]:
            if b.get("error_occurred"):
                continue
            # A file named earlier wins: a benchmark measured again on its own comes first.
            if b["run_name"] in median:
                continue
            if b.get("aggregate_name") == "median" or "aggregate_name" not in b:
                median[b["run_name"]] = b

    def ms(name):
        b = median[name]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        return b["real_time"] * scale

    def counter(name, key):
        return median[name][key]

    rows = []

    def row(what, value, floor, goal):
        ratio = value / floor
        if goal is None:
            rows.append(f"| {what} | {value:.3f} | {floor:.3f} | {ratio:.2f} | — |")
            return
        verdict = "met" if ratio <= goal else "missed"
        rows.append(f"| {what} | {value:.3f} | {floor:.3f} | {ratio:.2f} | ≤ {goal} ({verdict}) |")

    gd = "BM_GenerateAndDelete/"
    for n in ("10000", "100000"):
        row(f"Generate + Delete, views included, {n} glyphs vs 10 (ms)", ms(gd + n), ms(gd + "10"), 1.2)
    for n in ("10000", "100000"):
        row(f"Generate + Delete, views included, {n} glyphs vs 30, both views full (ms)", ms(gd + n),
            ms(gd + "30"), 1.2)
    row("\"Vyčisti pole\" with 40 cells on (40 redraws) vs 40 single clicks (ms)", ms("BM_ClearFullGrid"),
        40 * ms("BM_RedrawPreviews"), 1.5)
    for n in ("10", "10000", "100000"):
        goal = 2 if n == "100000" else "—"
        value, floor = ms(f"BM_Load/{n}"), ms(f"BM_ReadAndSplitFloor/{n}")
        if goal == "—":
            rows.append(f"| Load of {n} glyphs vs reading both files and finding their line ends (ms) | "
                        f"{value:.3f} | {floor:.3f} | {value / floor:.2f} | — |")
        else:
            row(f"Load of {n} glyphs vs reading both files and finding their line ends (ms)", value, floor, goal)
    if "BM_DragAcross40Dots" in median:
        row("A stroke across all 40 dots vs 40 single clicks on the boxes (ms)", ms("BM_DragAcross40Dots"),
            ms("BM_Click40Boxes"), 1.2)
        row("One move of a stroke onto a dot, both previews repainted, vs the 2 ms goal (ms)",
            ms("BM_MoveOverOneDot"), 2.0, 1)
        row("Generate + Delete, each undone and redone, 100000 glyphs vs 10 (ms)",
            ms("BM_GenerateDeleteUndoRedo/100000"), ms("BM_GenerateDeleteUndoRedo/10"), 1.2)
        row("A click, its undo and redo with 10 000 steps of history vs none (ms)",
            ms("BM_StepWithHistoryOf/10000"), ms("BM_StepWithHistoryOf/0"), 1.2)
    for n in ("10000", "100000"):
        row(f"Load of {n} glyphs vs Qt's plain views of the same text, read included (ms)", ms(f"BM_Load/{n}"),
            ms(f"BM_ReadFloor/{n}") + ms(f"BM_ShowFloor/{n}"), 1)
    for n in ("10000", "100000"):
        row(f"Save of {n} glyphs vs plain write (ms)", ms(f"BM_Save/{n}"), ms(f"BM_WriteFloor/{n}/fsync:0"), 2)
        row(f"Save of {n} glyphs vs write + fsync (ms)", ms(f"BM_Save/{n}"), ms(f"BM_WriteFloor/{n}/fsync:1"), 2)
    for n in ("10000", "100000"):
        m = f"BM_MemoryLoaded/{n}/iterations:5/manual_time"
        row(f"Memory above an empty editor after loading {n} glyphs vs the listings' bytes (MB)",
            counter(m, "above_empty_kb") / 1024, counter(m, "listing_kb") / 1024, 2)
    generated = "BM_MemoryGenerated/10000/iterations:3/manual_time"
    loaded = "BM_MemoryLoaded/10000/iterations:5/manual_time"
    row("Memory above an empty editor after generating 10000 glyphs one by one vs loading them (MB)",
        counter(generated, "above_empty_kb") / 1024, counter(loaded, "above_empty_kb") / 1024, 1.1)
    row("\"Generuj všetky\" of 95 glyphs vs 95 clicks on \"Generuj\" (ms)", ms("BM_GenerateAll95"),
        ms("BM_Generate95Clicks"), 1.5)
    row("Opening the 5x8 font with 95 previews shown vs the 100 ms goal (ms)", ms("BM_OpenFontAndShow95Previews"),
        100.0, 1)
    editor = "BM_StartupEditor/iterations:15/manual_time"
    bare = "BM_StartupMinimalWindow/iterations:15/manual_time"
    text = "BM_StartupMinimalWindowWithText/iterations:15/manual_time"
    # The start-up goals are for a real X server (the rows below); offscreen is for comparison.
    row("Start-up (offscreen) to window shown vs minimal window with a label (ms)", ms(editor), ms(text), None)
    row("Resident memory after start-up (offscreen) vs minimal window with a label (MB)",
        counter(editor, "rss_kb") / 1024, counter(text, "rss_kb") / 1024, None)
    startup = "BM_StartupBesideOneLabel/iterations:1/manual_time"
    if startup in median:
        row("Start-up on X, launch to window mapped, vs a window of the same size with one label "
            "(ms, medians of 9 in turns)",
            counter(startup, "editor_mapped_ms"), counter(startup, "label_mapped_ms"), 1.1)
        row("Start-up on X, launch to window mapped, vs the one-label window, goal with the menu bar (ms)",
            counter(startup, "editor_mapped_ms"), counter(startup, "label_mapped_ms"), 1.3)
        row("Start-up on X, launch to window mapped, vs a window of the same size without any text (ms)",
            counter(startup, "editor_mapped_ms"), counter(startup, "bare_mapped_ms"), None)
        row("Start-up on X, launch to the whole window painted, vs the one-label window (ms)",
            counter(startup, "editor_painted_ms"), counter(startup, "label_painted_ms"), None)
        row("Resident memory at the first paint on X vs the one-label window (MB)",
            counter(startup, "editor_rss_kb") / 1024, counter(startup, "label_rss_kb") / 1024, 1.1)

    print("| Measure | Editor | Floor | Ratio | Goal |")
    print("|---|---:|---:|---:|---|")
    print("\n".join(rows))
    print()
    print("| Bad file loaded into the window (glyphs on screen: 100) | Busy for (ms) |")
    print("|---|---:|")
    names = ["50 MB of random bytes (refused: too large)", "one 10 MB line", "10 MB of NUL bytes",
             "a named pipe (refused: not a regular file)"]
    for kind, what in enumerate(names):
        print(f"| {what} | {ms(f'BM_LoadBadFile/random50MB_line10MB_nul10MB_fifo:{kind}'):.3f} |")
    print()
    print(f"Single redraw of both previews: {ms('BM_RedrawPreviews') * 1000:.1f} µs; "
          f"Generate + Delete at 10 glyphs: {ms(gd + '10'):.2f} ms.")


if __name__ == "__main__":
    main(*sys.argv[1:])
