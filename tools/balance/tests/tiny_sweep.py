#!/usr/bin/python3
"""One tiny sweep of the real game (two seeds of chapter 1 on two workers): every job's game ends, the
table holds both runs with what ended them, and the plots are drawn. Usage: tiny_sweep.py FURROW OUT."""
import csv
import json
import pathlib
import shutil
import subprocess
import sys

furrow, out = sys.argv[1], pathlib.Path(sys.argv[2])
shutil.rmtree(out, ignore_errors=True)
sweep = pathlib.Path(__file__).resolve().parents[1] / "sweep"
subprocess.run([sys.executable, str(sweep), "run", "--chapters", "1", "--seeds", "1-2", "--furrow", furrow,
                "--out", str(out), "--jobs", "2"], check=True)
rows = list(csv.DictReader(open(out / "table.csv")))
summary = json.loads((out / "summary.json").read_text())
problems = []
if [r["job"] for r in rows] != ["c1-s1-first", "c1-s2-first"]:
    problems.append(f"rows: {[r['job'] for r in rows]}")
for r in rows:
    if r["exit"] != "0" or not r["stageReached"]:
        problems.append(f"{r['job']} did not play: exit {r['exit']}")
    if r["died"] == "True" and not r["killedBy"]:
        problems.append(f"{r['job']} died of nothing")
    if not json.loads(r["roomSeconds"]):
        problems.append(f"{r['job']} has no rooms")
if summary["failedJobs"] or [(c["chapter"], c["runs"]) for c in summary["chapters"]] != [(1, 2)]:
    problems.append(f"summary: {summary['failedJobs']} {summary['chapters']}")
for png in ["stage-reached.png", "clear-rate-by-power.png", "deaths-by-room.png", "abilities.png", "career-curve.png"]:
    if not (out / png).is_file() or (out / png).stat().st_size < 1000:
        problems.append(f"no plot {png}")
print("\n".join(problems) or "tiny sweep: both runs merged and plotted")
sys.exit(1 if problems else 0)
