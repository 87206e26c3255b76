"""The balance lab's job lines, merging and summaries, on small hand-made results (fixtures/), and its
plots. The end-to-end sweep with the real game is a separate test (see tools/CMakeLists.txt)."""

import csv
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
import balance_lab as lab  # noqa: E402

FIXTURES = HERE / "fixtures"


class Selection(unittest.TestCase):
    def test_numbers_ranges_and_their_errors(self):
        self.assertEqual(lab.parse_numbers("1-3,7,2", "seeds"), [1, 2, 3, 7])
        for bad, message in [("3-1", "backwards"), ("x", "not a whole number"), ("1-2-3", "not a whole number"),
                             ("", "nothing given"), ("6", "outside 1 to 5")]:
            with self.subTest(bad=bad), self.assertRaisesRegex(lab.SweepError, message):
                lab.parse_numbers(bad, "chapters", 1, 5)

    def test_loadouts(self):
        self.assertEqual(lab.parse_loadouts("first,400x2000"), [None, (400, 2000)])
        for bad in ["400", "400x", "0x10", "strong"]:
            with self.subTest(bad=bad), self.assertRaises(lab.SweepError):
                lab.parse_loadouts(bad)

    def test_jobs_cover_every_combination_and_name_themselves_apart(self):
        jobs = lab.expand_jobs([1, 2], [5, 6], [None, (400, 2000)], careers=[9], career_runs=12)
        self.assertEqual(len(jobs), 2 * 2 * 2 + 1)
        self.assertEqual(len({j.name for j in jobs}), len(jobs))
        self.assertIn("c2-s6-400x2000", {j.name for j in jobs})
        self.assertEqual(jobs[-1].name, "career-s9-r12")

    def test_a_job_line_prints_one_document_even_when_the_game_fails(self):
        job = lab.Job("battle", 3, 2, 400, 2000)
        line = lab.job_command(job, "/bin/false")
        self.assertIn("--chapter 2 --seed 3 --loadout 400,2000", line)
        out = subprocess.run(line, shell=True, executable="/bin/bash", capture_output=True, text=True).stdout
        [doc] = lab.parse_documents(out)
        self.assertEqual(doc["job"]["name"], "c2-s3-400x2000")
        self.assertEqual(doc["exit"], 1)
        self.assertIsNone(doc["report"])
        self.assertIn("--assets '/tmp/my rooms'", lab.job_command(job, "furrow", "/tmp/my rooms"))
        career = lab.job_command(lab.Job("career", 4, runs=20), "furrow")
        self.assertIn("--meta all --runs 20 --seed 4", career)
        self.assertNotIn("--scene", career)


class Merging(unittest.TestCase):
    def setUp(self):
        self.results = lab.read_results([FIXTURES])
        self.rows = lab.table_rows(self.results)
        self.summary = lab.summarise(self.rows)

    def test_every_run_is_a_row_and_a_failed_game_is_kept_and_named(self):
        self.assertEqual(len(self.results), 5)
        self.assertEqual(len(self.rows), 4 + 4)
        self.assertEqual(self.summary["runs"], 7)
        self.assertEqual(self.summary["failedJobs"], ["c1-s3-first"])
        self.assertEqual(self.summary["unendedRuns"], ["career-s7-r3 run 4 (chapter 2, stage 9)"])

    def test_chapters_clear_rates_and_power(self):
        [first, strong] = self.summary["chapters"]
        self.assertEqual((first["chapter"], first["loadout"], first["runs"], first["clearRate"], first["medianStage"]),
                         (1, "first", 2, 0.5, 20.5))
        self.assertEqual((strong["loadout"], strong["runs"], strong["clearRate"]), ("400x2000", 1, 1.0))
        by_power = {p["power"]: p["clearRate"] for p in self.summary["clearRateByPower"]}
        self.assertEqual(by_power, {50: 0.5, 400: 1.0})

    def test_deaths_damage_and_abilities(self):
        self.assertEqual(self.summary["deathsByRoom"],
                         {"Chapter1/Level2": 1, "Chapter1/Level3": 1, "Chapter2/Level1": 1})
        self.assertEqual(self.summary["deathsByEnemy"], {"Chaser": 1, "Lunger": 1, "Sower": 1})
        self.assertEqual(self.summary["damageBySource"], {"Chaser": 310, "Sower": 150, "Lunger": 70})
        health_up = self.summary["abilities"]["Health Up"]
        self.assertEqual((health_up["pickRate"], health_up["clearRateWhenPicked"]), (0.667, 0.5))

    def test_the_career_curve_counts_runs_to_the_first_clear(self):
        curve = self.summary["career"]
        self.assertEqual(curve["careers"]["career-s7-r3"]["runsToClear"]["1"], 2)
        self.assertIsNone(curve["careers"]["career-s7-r3"]["runsToClear"]["2"])
        self.assertEqual(curve["runsToClear"]["1"], {"median": 2, "cleared": 1, "careers": 1})

    def test_table_files_and_plots(self):
        with tempfile.TemporaryDirectory() as out:
            lab.write_table(self.rows, out)
            text = lab.write_summary(self.summary, out)
            self.assertIn("| 1 | first | 2 | 50% | 20.5 |", text)
            with open(pathlib.Path(out) / "table.csv") as f:
                table = list(csv.DictReader(f))
            self.assertEqual(len(table), len(self.rows))
            died = next(r for r in table if r["job"] == "c1-s2-first")
            self.assertEqual((died["killedRoom"], died["killedBy"]), ("Chapter1/Level3", "Lunger"))
            self.assertEqual(json.loads(died["damageTaken"]), {"Chaser": 90, "Lunger": 70})
            import balance_plots

            for png in balance_plots.draw_all(self.summary, out):
                self.assertEqual(png.read_bytes()[:8], b"\x89PNG\r\n\x1a\n", png)
            # An empty sweep's pictures say so rather than fail.
            empty = lab.summarise([])
            for png in balance_plots.draw_all(empty, pathlib.Path(out) / "empty"):
                self.assertTrue(png.exists())


if __name__ == "__main__":
    unittest.main()
