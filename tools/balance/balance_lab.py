"""The balance lab: runs the game's built-in player over seeds, chapters and loadouts (or whole careers
from an empty data folder), merges the run reports into one table and sums them up for a designer: how
far runs get, how often they clear, which rooms and enemies kill, which abilities win, how many runs a
managed career needs for each chapter.

Every job is one shell line that starts the game headless and prints one JSON document,
{"job": {...}, "exit": N, "report": {...}}, to its standard output. The same lines run here on a pool of
local workers, or anywhere else (GNU parallel over ssh, say) with their output handed back to `merge`.
"""

import csv
import json
import os
import pathlib
import shlex
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor, as_completed
from dataclasses import asdict, dataclass
from typing import Optional

CHAPTERS = range(1, 6)


class SweepError(Exception):
    """A sweep asked for something that cannot be run (a bad range, a bad loadout)."""


@dataclass(frozen=True)
class Job:
    """One launch of the game: a battle of one chapter with one seed and loadout, or a career."""

    kind: str  # "battle" or "career"
    seed: int
    chapter: int = 1
    power: Optional[int] = None  # None: the first-run loadout
    health: Optional[int] = None
    runs: int = 1

    @property
    def name(self):
        if self.kind == "career":
            return f"career-s{self.seed}-r{self.runs}"
        loadout = "first" if self.power is None else f"{self.power}x{self.health}"
        return f"c{self.chapter}-s{self.seed}-{loadout}"


def parse_numbers(text, what, low=None, high=None):
    """'1-30,40' -> [1, ..., 30, 40]; refuses what is not whole numbers and ranges, or leaves [low, high]."""
    numbers = []
    for part in filter(None, (p.strip() for p in str(text).split(","))):
        ends = part.split("-")
        try:
            if len(ends) == 1:
                span = [int(ends[0])]
            elif len(ends) == 2:
                a, b = int(ends[0]), int(ends[1])
                if b < a:
                    raise SweepError(f"{what}: the range '{part}' runs backwards")
                span = list(range(a, b + 1))
            else:
                raise ValueError
        except ValueError:
            raise SweepError(f"{what}: '{part}' is not a whole number or a range like 1-30") from None
        for n in span:
            if (low is not None and n < low) or (high is not None and n > high):
                raise SweepError(f"{what}: {n} is outside {low} to {high}")
        numbers.extend(span)
    if not numbers:
        raise SweepError(f"{what}: nothing given")
    return list(dict.fromkeys(numbers))


def parse_loadouts(text):
    """'first,400x2000' -> [None, (400, 2000)]."""
    loadouts = []
    for part in filter(None, (p.strip() for p in str(text).split(","))):
        if part == "first":
            loadouts.append(None)
            continue
        try:
            power, health = (int(x) for x in part.split("x"))
        except ValueError:
            raise SweepError(f"loadout '{part}' is neither 'first' nor POWERxHEALTH like 400x2000") from None
        if not (1 <= power <= 1000000 and 1 <= health <= 1000000):
            raise SweepError(f"loadout '{part}': power and health go from 1 to 1000000")
        loadouts.append((power, health))
    if not loadouts:
        raise SweepError("loadouts: nothing given")
    return loadouts


def expand_jobs(chapters=(1,), seeds=(1,), loadouts=(None,), careers=(), career_runs=30):
    """Every battle of chapters x seeds x loadouts, then a career for each seed in `careers`."""
    jobs = [
        Job("battle", seed, chapter, *(loadout or (None, None)))
        for chapter in chapters
        for loadout in loadouts
        for seed in seeds
    ]
    jobs += [Job("career", seed, runs=career_runs) for seed in careers]
    return jobs


def game_arguments(job):
    if job.kind == "career":
        return ["--headless", "--autoplay", "--meta", "all", "--runs", str(job.runs), "--seed", str(job.seed)]
    args = ["--headless", "--autoplay", "--scene", "battle", "--chapter", str(job.chapter), "--seed", str(job.seed)]
    if job.power is not None:
        args += ["--loadout", f"{job.power},{job.health}"]
    return args


def job_command(job, furrow="furrow", assets=None):
    """The shell line (bash) of a job: a fresh data folder, the game (with the content folder `assets`
    when given, e.g. an edited copy), one JSON document on stdout."""
    extra = ["--assets", str(assets)] if assets else []
    game = " ".join(shlex.quote(a) for a in [furrow] + game_arguments(job) + extra)
    tag = shlex.quote(json.dumps(asdict(job) | {"name": job.name}, separators=(",", ":")))
    return (
        f'd=$(mktemp -d) && {{ {game} --data-dir "$d" --report "$d/r.json" --log-file /dev/null '
        f">/dev/null 2>&1; rc=$?; printf '{{\"job\":%s,\"exit\":%d,\"report\":' {tag} $rc; "
        f'if [ -s "$d/r.json" ]; then cat "$d/r.json"; else printf null; fi; printf "}}\\n"; rm -rf "$d"; }}'
    )


def parse_documents(text):
    """The JSON documents one after another in `text` (the output of many jobs)."""
    decoder = json.JSONDecoder()
    docs, i = [], 0
    while True:
        while i < len(text) and text[i].isspace():
            i += 1
        if i >= len(text):
            return docs
        doc, i = decoder.raw_decode(text, i)
        docs.append(doc)


class Progress:
    """A bar with the jobs done and an estimate of the time left, on one line of the terminal."""

    def __init__(self, total, stream=sys.stderr, width=30):
        self.total, self.done, self.stream, self.width = total, 0, stream, width
        self.start = time.monotonic()

    def line(self):
        frac = self.done / self.total if self.total else 1.0
        bar = "#" * int(frac * self.width)
        elapsed = time.monotonic() - self.start
        left = elapsed / self.done * (self.total - self.done) if self.done else 0.0
        eta = f"{int(left) // 60}:{int(left) % 60:02d}" if self.done else "?"
        return f"[{bar:<{self.width}}] {self.done}/{self.total} jobs {frac * 100:3.0f} % ETA {eta}"

    def step(self):
        self.done += 1
        self.stream.write("\r" + self.line() + ("\n" if self.done == self.total else ""))
        self.stream.flush()


def run_jobs(jobs, out_dir, furrow, workers=None, progress=True, assets=None):
    """Runs the jobs on `workers` local processes (all cores by default); each result goes to
    out_dir/reports/<job>.json. Returns the results, in job order."""
    reports = pathlib.Path(out_dir) / "reports"
    reports.mkdir(parents=True, exist_ok=True)
    bar = Progress(len(jobs)) if progress else None
    results = {}

    def one(job):
        done = subprocess.run(job_command(job, furrow, assets), shell=True, executable="/bin/bash",
                              capture_output=True, text=True)
        docs = parse_documents(done.stdout)
        result = docs[0] if docs else {"job": asdict(job) | {"name": job.name}, "exit": done.returncode, "report": None}
        (reports / f"{job.name}.json").write_text(json.dumps(result, indent=1) + "\n")
        return job, result

    with ThreadPoolExecutor(max_workers=workers or os.cpu_count() or 1) as pool:
        # Careers first: they are the long jobs, and started last they would leave the other cores idle.
        order = sorted(jobs, key=lambda j: j.kind != "career")
        for future in as_completed([pool.submit(one, j) for j in order]):
            job, result = future.result()
            results[job] = result
            if bar:
                bar.step()
    return [results[j] for j in jobs]


def read_results(paths):
    """Every result document in the given files and folders (reports/*.json of a local sweep, or the
    saved output of jobs run elsewhere, many documents to a file)."""
    results = []
    for path in map(pathlib.Path, paths):
        files = sorted(p for p in path.rglob("*") if p.is_file() and p.suffix in (".json", ".jsonl", ".out")) \
            if path.is_dir() else [path]
        for f in files:
            for doc in parse_documents(f.read_text()):
                if isinstance(doc, dict) and "job" in doc and "report" in doc:
                    results.append(doc)
    return results


COLUMNS = ["job", "kind", "loadout", "chapter", "seed", "run", "power", "health", "exit", "stageReached", "maxStage",
           "cleared", "died", "ended", "kills", "level", "gameSeconds", "killedRoom", "killedBy", "abilities",
           "damageTaken", "roomSeconds"]


def table_rows(results):
    """One row per run played: the job, the loadout the run began with, how far it got and what ended
    it. A job whose game failed gives one row with its exit status and no run."""
    rows = []
    for result in results:
        job, report = result["job"], result.get("report")
        runs = (report or {}).get("runs") or [None]
        for index, run in enumerate(runs, start=1):
            label = "career" if job["kind"] == "career" else \
                "first" if job.get("power") is None else f"{job['power']}x{job['health']}"
            row = {"job": job["name"], "kind": job["kind"], "loadout": label, "seed": job["seed"], "run": index,
                   "exit": result.get("exit", 0), "chapter": job.get("chapter")}
            if run is not None:
                loadout = run.get("loadout", {})
                killed = run.get("killed") or {}
                row |= {
                    "chapter": run["chapter"], "power": loadout.get("power"), "health": loadout.get("health"),
                    "stageReached": run["stageReached"], "maxStage": run["maxStage"], "cleared": run["cleared"],
                    "died": run["died"], "ended": run.get("ended", True), "kills": run["kills"], "level": run["level"],
                    "gameSeconds": round(run["gameSeconds"], 2), "killedRoom": killed.get("room", ""),
                    "killedBy": killed.get("by", ""), "abilities": run.get("abilities", []),
                    "damageTaken": run.get("damageTaken", {}),
                    "roomSeconds": [[r["room"], round(r["seconds"], 2)] for r in run.get("rooms", [])],
                }
            rows.append(row)
    return rows


def _rate(n, d):
    return round(n / d, 3) if d else None


def summarise(rows):
    """The figures a designer reads first (see the README for each)."""
    played = [r for r in rows if "stageReached" in r]
    battles = [r for r in played if r["kind"] == "battle"]
    out = {"jobs": len({r["job"] for r in rows}), "runs": len(played),
           "failedJobs": sorted({r["job"] for r in rows if r["exit"] != 0 or "stageReached" not in r}),
           # Runs the game stopped before they ended (a stall: the safety limit of an hour of play).
           "unendedRuns": [f"{r['job']} run {r['run']} (chapter {r['chapter']}, stage {r['stageReached']})"
                           for r in played if not r["ended"]]}

    # Per chapter and loadout ("first", "400x2000"): the first-run loadout first.
    chapters = []
    order = lambda label: (label != "first", label)  # noqa: E731
    for c, label in sorted({(r["chapter"], r["loadout"]) for r in battles}, key=lambda k: (k[0], order(k[1]))):
        runs = [r for r in battles if r["chapter"] == c and r["loadout"] == label]
        stages = [r["stageReached"] for r in runs]
        chapters.append({"chapter": c, "loadout": label, "runs": len(runs),
                         "clearRate": _rate(sum(r["cleared"] for r in runs), len(runs)),
                         "medianStage": statistics.median(stages), "stages": sorted(stages)})
    out["chapters"] = chapters

    by_power = {}
    for r in battles:
        key = f"{r['chapter']}:{r['power']}"
        d = by_power.setdefault(key, {"chapter": r["chapter"], "power": r["power"], "runs": 0, "cleared": 0})
        d["runs"] += 1
        d["cleared"] += bool(r["cleared"])
    out["clearRateByPower"] = sorted(
        ({**d, "clearRate": _rate(d["cleared"], d["runs"])} for d in by_power.values()),
        key=lambda d: (d["chapter"], d["power"] or 0))

    deaths = [r for r in played if r["died"]]
    out["deathsByRoom"] = _counts(r["killedRoom"] or "(unknown)" for r in deaths)
    out["deathsByEnemy"] = _counts(r["killedBy"] or "(unknown)" for r in deaths)
    damage = {}
    for r in played:
        for source, amount in r["damageTaken"].items():
            damage[source] = damage.get(source, 0) + amount
    out["damageBySource"] = dict(sorted(damage.items(), key=lambda kv: (-kv[1], kv[0])))

    abilities = {}
    for r in battles:
        for name in set(r["abilities"]):
            a = abilities.setdefault(name, {"picked": 0, "cleared": 0})
            a["picked"] += 1
            a["cleared"] += bool(r["cleared"])
    out["abilities"] = {
        name: {"pickRate": _rate(a["picked"], len(battles)), "clearRateWhenPicked": _rate(a["cleared"], a["picked"])}
        for name, a in sorted(abilities.items(), key=lambda kv: (-kv[1]["picked"], kv[0]))}

    room_times = {}
    for r in played:
        for room, seconds in r["roomSeconds"]:
            room_times.setdefault(room, []).append(seconds)
    out["medianSecondsByRoom"] = {room: round(statistics.median(t), 1) for room, t in sorted(room_times.items())}

    out["career"] = career_curve(played)
    return out


def _counts(items):
    counts = {}
    for i in items:
        counts[i] = counts.get(i, 0) + 1
    return dict(sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])))


def career_curve(rows):
    """For each chapter, the runs a career needed to clear it (the run of its first clear, counted from
    the first run of the career): per career and the median over careers that cleared it."""
    careers = {}
    for r in rows:
        if r["kind"] == "career":
            careers.setdefault(r["job"], []).append(r)
    per_career = {}
    for name, runs in sorted(careers.items()):
        runs.sort(key=lambda r: r["run"])
        firsts = {}
        for r in runs:
            if r["cleared"] and r["chapter"] not in firsts:
                firsts[r["chapter"]] = r["run"]
        per_career[name] = {"runs": len(runs), "runsToClear": {str(c): firsts.get(c) for c in CHAPTERS}}
    median = {}
    for c in CHAPTERS:
        needed = [p["runsToClear"][str(c)] for p in per_career.values() if p["runsToClear"][str(c)]]
        median[str(c)] = {"median": statistics.median(needed) if needed else None,
                          "cleared": len(needed), "careers": len(per_career)}
    return {"careers": per_career, "runsToClear": median}


def write_table(rows, out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    (out / "table.json").write_text(json.dumps(rows, indent=1) + "\n")
    with open(out / "table.csv", "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS)
        w.writeheader()
        for r in rows:
            flat = dict(r)
            flat["abilities"] = ";".join(r.get("abilities", []))
            for key in ("damageTaken", "roomSeconds"):
                flat[key] = json.dumps(r.get(key, {} if key == "damageTaken" else []), separators=(",", ":"))
            w.writerow({k: flat.get(k, "") for k in COLUMNS})


def write_summary(summary, out_dir):
    out = pathlib.Path(out_dir)
    (out / "summary.json").write_text(json.dumps(summary, indent=1) + "\n")
    lines = [f"# Balance sweep: {summary['runs']} runs in {summary['jobs']} jobs", ""]
    if summary["failedJobs"]:
        lines += [f"Jobs whose game failed: {', '.join(summary['failedJobs'])}", ""]
    if summary.get("unendedRuns"):
        lines += [f"Runs that did not end: {', '.join(summary['unendedRuns'])}", ""]
    if summary["chapters"]:
        lines += ["| chapter | loadout | runs | clear rate | median stage |", "|---|---|---|---|---|"]
        lines += [f"| {d['chapter']} | {d['loadout']} | {d['runs']} | {d['clearRate']:.0%} | {d['medianStage']} |"
                  for d in summary["chapters"]]
        lines.append("")
    if summary["deathsByRoom"]:
        lines += ["Deaths by room: " + ", ".join(f"{k} {v}" for k, v in list(summary["deathsByRoom"].items())[:8]), ""]
    if summary["deathsByEnemy"]:
        lines += ["Last blows by: " + ", ".join(f"{k} {v}" for k, v in summary["deathsByEnemy"].items()), ""]
    curve = summary["career"]["runsToClear"]
    if summary["career"]["careers"]:
        lines += ["| chapter | careers that cleared it | median runs to clear |", "|---|---|---|"]
        lines += [f"| {c} | {d['cleared']} of {d['careers']} | {d['median'] if d['median'] else '—'} |"
                  for c, d in curve.items()]
    (out / "summary.md").write_text("\n".join(lines) + "\n")
    return "\n".join(lines)
