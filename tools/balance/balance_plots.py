"""The balance lab's pictures, drawn with matplotlib from a sweep's table and summary (PNG files)."""

import pathlib

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402

PLOTS = ["stage-reached.png", "clear-rate-by-power.png", "deaths-by-room.png", "abilities.png", "career-curve.png"]


def _save(fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def _empty(ax, what):
    ax.text(0.5, 0.5, f"no {what} in this sweep", ha="center", va="center", transform=ax.transAxes)
    ax.set_xticks([])
    ax.set_yticks([])


def stage_reached(summary, path):
    groups = summary["chapters"]
    fig, ax = plt.subplots(figsize=(max(7, 1.1 * len(groups) + 2), 4.5))
    if groups:
        labels = [f"ch {g['chapter']}\n{g['loadout']}" for g in groups]
        ax.boxplot([g["stages"] for g in groups], labels=labels, showmeans=True)
        # Every run as a dot beside its box: a few dozen seeds show their spread better than a box alone.
        for i, g in enumerate(groups, start=1):
            xs = [i + 0.25 + 0.1 * ((k * 7919) % 11 - 5) / 5 for k in range(len(g["stages"]))]
            ax.scatter(xs, g["stages"], s=10, alpha=0.5, color="#5a8f3c")
            ax.annotate(f"{g['clearRate']:.0%}", (i, max(g["stages"])), textcoords="offset points",
                        xytext=(0, 6), ha="center", fontsize=8)
        ax.set_ylabel("stage reached (clear rate above)")
    else:
        _empty(ax, "battles")
    ax.set_title("Stage reached per chapter and loadout")
    _save(fig, path)


def clear_rate_by_power(summary, path):
    fig, ax = plt.subplots(figsize=(7, 4))
    points = summary["clearRateByPower"]
    if points:
        for chapter in sorted({p["chapter"] for p in points}):
            mine = [p for p in points if p["chapter"] == chapter]
            ax.plot([p["power"] for p in mine], [p["clearRate"] for p in mine], "o-", label=f"chapter {chapter}")
        ax.set_xlabel("power at the start of the run")
        ax.set_ylabel("clear rate")
        ax.set_ylim(-0.05, 1.05)
        ax.legend()
    else:
        _empty(ax, "battles")
    ax.set_title("Clear rate against power")
    _save(fig, path)


def deaths_by_room(summary, path, top=15):
    rooms = list(summary["deathsByRoom"].items())[:top]
    fig, ax = plt.subplots(figsize=(7, max(3, 0.35 * len(rooms) + 1)))
    if rooms:
        ax.barh([r for r, _ in rooms][::-1], [n for _, n in rooms][::-1], color="#b5533c")
        ax.set_xlabel("deaths")
    else:
        _empty(ax, "deaths")
    ax.set_title("Deaths by room")
    _save(fig, path)


def abilities(summary, path):
    items = list(summary["abilities"].items())
    fig, ax = plt.subplots(figsize=(8, max(3, 0.3 * len(items) + 1)))
    if items:
        names = [n for n, _ in items][::-1]
        ys = range(len(names))
        picks = [a["pickRate"] for _, a in items][::-1]
        clears = [a["clearRateWhenPicked"] or 0 for _, a in items][::-1]
        ax.barh([y + 0.2 for y in ys], picks, height=0.4, label="picked in a run", color="#5a8f3c")
        ax.barh([y - 0.2 for y in ys], clears, height=0.4, label="clear rate when picked", color="#d9a441")
        ax.set_yticks(list(ys), names)
        ax.set_xlim(0, 1.05)
        ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.06), ncol=2, frameon=False)
    else:
        _empty(ax, "abilities")
    ax.set_title("Ability picks and their clear rates")
    _save(fig, path)


def career_curve(summary, path):
    fig, ax = plt.subplots(figsize=(7, 4))
    careers = summary["career"]["careers"]
    if careers:
        for name, career in careers.items():
            pts = [(int(c), n) for c, n in career["runsToClear"].items() if n]
            if pts:
                ax.plot([c for c, _ in pts], [n for _, n in pts], "o-", alpha=0.35, color="#3c6e8f")
        med = [(int(c), d["median"]) for c, d in summary["career"]["runsToClear"].items() if d["median"]]
        if med:
            ax.plot([c for c, _ in med], [n for _, n in med], "s-", linewidth=2.5, color="#1d3c52", label="median")
            ax.legend()
        ax.set_xticks(range(1, 6))
        ax.set_xlabel("chapter")
        ax.set_ylabel("runs until its first clear")
    else:
        _empty(ax, "careers")
    ax.set_title("Career: runs needed to clear each chapter")
    _save(fig, path)


def draw_all(summary, out_dir):
    out = pathlib.Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in zip(PLOTS, [stage_reached, clear_rate_by_power, deaths_by_room, abilities, career_curve]):
        draw(summary, out / name)
    return [out / n for n in PLOTS]
