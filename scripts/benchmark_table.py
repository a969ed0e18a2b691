#!/usr/bin/env python3
"""Turns the editor benchmark's JSON results into the markdown table of docs/performance.md."""
import json
import sys


def main(path, x_path=None):
    with open(path) as f:
        results = json.load(f)
    median = {}
    for b in results["benchmarks"]:
        if b.get("aggregate_name") == "median":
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
        verdict = "met" if ratio <= goal else "missed"
        rows.append(f"| {what} | {value:.3f} | {floor:.3f} | {ratio:.2f} | ≤ {goal} ({verdict}) |")

    gd = "BM_GenerateAndDelete/"
    for n in ("10000", "100000"):
        row(f"Generate + Delete, views included, {n} glyphs vs 10 (ms)", ms(gd + n), ms(gd + "10"), 1.5)
    row("\"Vyčisti pole\" with 40 cells on (40 redraws) vs 40 single clicks (ms)", ms("BM_ClearFullGrid"),
        40 * ms("BM_RedrawPreviews"), 1.5)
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
        floor = ms(f"BM_ReadFloor/{n}") + ms(f"BM_ShowFloor/{n}")
        row(f"Load of {n} glyphs vs read + Qt's plain views (ms)", ms(f"BM_Load/{n}"), floor, 2)
    for n in ("10000", "100000"):
        row(f"Save of {n} glyphs vs plain write (ms)", ms(f"BM_Save/{n}"), ms(f"BM_WriteFloor/{n}/fsync:0"), 2)
        row(f"Save of {n} glyphs vs write + fsync (ms)", ms(f"BM_Save/{n}"), ms(f"BM_WriteFloor/{n}/fsync:1"), 2)
    row("\"Generuj všetky\" of 95 glyphs vs 95 clicks on \"Generuj\" (ms)", ms("BM_GenerateAll95"),
        ms("BM_Generate95Clicks"), 1.5)
    row("Opening the 5x8 font with 95 previews shown vs the 100 ms goal (ms)", ms("BM_OpenFontAndShow95Previews"),
        100.0, 1)
    editor = "BM_StartupEditor/iterations:15/manual_time"
    bare = "BM_StartupMinimalWindow/iterations:15/manual_time"
    text = "BM_StartupMinimalWindowWithText/iterations:15/manual_time"
    filled = "BM_StartupMinimalWindowWith10000Glyphs/iterations:5/manual_time"
    row("Start-up to window shown vs minimal window (ms)", ms(editor), ms(bare), 1.3)
    row("Start-up to window shown vs minimal window with a label (ms)", ms(editor), ms(text), 1.3)
    row("Resident memory after start-up vs minimal window (MB)", counter(editor, "rss_kb") / 1024,
        counter(bare, "rss_kb") / 1024, 1.3)
    row("Resident memory after start-up vs minimal window with a label (MB)", counter(editor, "rss_kb") / 1024,
        counter(text, "rss_kb") / 1024, 1.3)
    row("Resident memory with 10 000 glyphs vs minimal window with the same text (MB)",
        counter(editor, "rss_after_10000_glyphs_kb") / 1024,
        counter(filled, "rss_after_10000_glyphs_kb") / 1024, 1.3)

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
    if x_path:
        with open(x_path) as f:
            for b in json.load(f)["benchmarks"]:
                if b["name"].startswith("BM_StartupAlternating"):
                    verdict = "met" if b["ratio"] <= 1.3 else "missed"
                    print(f"Start-up on an X server, taking turns with a bare window with a label: "
                          f"{b['editor_ms']:.1f} ms vs {b['bare_ms']:.1f} ms, ratio {b['ratio']:.2f} "
                          f"(goal ≤ 1.3, {verdict}).")
                    print()
    print(f"Single redraw of both previews: {ms('BM_RedrawPreviews') * 1000:.1f} µs; "
          f"Generate + Delete at 10 glyphs: {ms(gd + '10'):.2f} ms.")


if __name__ == "__main__":
    main(*sys.argv[1:3])
