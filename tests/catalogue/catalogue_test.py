"""vyr-key-catalogue against a real Dask cluster and the analyser itself."""

import os
import re
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest

from cluster_fixtures import (ANALYZER, RUN_SECONDS, DaskCluster, by_file, catalogue, children, finish, json_lines,
                              make_fixtures, single_run)

HERE = os.path.dirname(os.path.abspath(__file__))


def summary_counts(stderr):
    found = re.search(r"vyr-key-catalogue: (\d+) analysed, (\d+) stored, (\d+) failed", stderr)
    assert found, "no summary in: " + stderr
    return tuple(int(group) for group in found.groups())


class ClusterRuns(unittest.TestCase):
    """Three worker processes and a scheduler of their own."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="vyr-catalogue-test-")
        self.addCleanup(self.folder.cleanup)
        self.cluster = DaskCluster(workers=3)
        self.addCleanup(self.cluster.close)

    def test_results_equal_one_analyser_run_file_by_file(self):
        files = make_fixtures(self.folder.name, 60, 3)
        database = os.path.join(self.folder.name, "catalogue.db")
        status, out, err = finish(catalogue(["--scheduler", self.cluster.address, "--db", database, "--summary",
                                             self.folder.name]))

        self.assertEqual(status, 0, err)
        self.assertEqual(summary_counts(err), (60, 0, 0))
        expected = single_run(files)
        self.assertEqual(len(expected), 60)
        self.assertEqual(by_file(json_lines(out)), expected)

        # The database holds the same results, in the analyser's own export.
        export = subprocess.run([ANALYZER, "--db", database, "--export", "json"], capture_output=True, text=True,
                                timeout=RUN_SECONDS)
        self.assertEqual(export.returncode, 0, export.stderr)
        exported = by_file(json_lines(export.stdout))
        self.assertEqual(sorted(exported), sorted(os.path.realpath(path) for path in files))
        for path in files:
            stored = exported[os.path.realpath(path)]
            self.assertEqual({name: stored[name] for name in expected[path] if name != "file"},
                             {name: value for name, value in expected[path].items() if name != "file"}, path)

    def test_a_worker_killed_mid_run_loses_and_doubles_nothing(self):
        files = make_fixtures(self.folder.name, 60, 20)
        output = os.path.join(self.folder.name, "results.jsonl")
        with open(output, "w") as results:
            run = catalogue(["--scheduler", self.cluster.address, "--batch-files", "2", "--summary",
                             self.folder.name], stdout=results)
        self.addCleanup(lambda: run.poll() is None and os.killpg(run.pid, signal.SIGKILL))

        victim, analyser = self._busy_worker_once_results_flow(run, output)
        os.kill(victim.pid, signal.SIGKILL)
        status, _, err = finish(run)

        self.assertEqual(status, 0, err)
        self.assertEqual(summary_counts(err), (60, 0, 0))
        with open(output) as results:
            self.assertEqual(by_file(json_lines(results.read())), single_run(files))
        # The scheduler saw it go while it held work, so that work ran again elsewhere.
        self.assertRegex(self.cluster.log("scheduler"), r"Remove worker <WorkerState '[^']*', name: %s, status: "
                         r"running, memory: \d+, processing: [1-9]" % self.cluster.names[victim.pid])
        # The analyser the killed worker ran went with it.
        deadline = time.monotonic() + 10
        while os.path.exists("/proc/%d" % analyser) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(os.path.exists("/proc/%d" % analyser))

    def _busy_worker_once_results_flow(self, run, output):
        """A worker running the analyser, once the first results have reached the output."""
        deadline = time.monotonic() + RUN_SECONDS
        while time.monotonic() < deadline and run.poll() is None:
            if os.path.getsize(output) > 0:
                for worker in self.cluster.workers:
                    busy = children(worker.pid)
                    if busy:
                        return worker, busy[0]
            time.sleep(0.01)
        self.fail("no worker was seen running the analyser while results came in")


class LocalRuns(unittest.TestCase):
    """Without --scheduler: a cluster of worker processes started by the command."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="vyr-catalogue-test-")
        self.addCleanup(self.folder.cleanup)

    def run_catalogue(self, *arguments, analyzer=ANALYZER):
        return finish(catalogue(["--workers", "2", "--summary", "--analyzer", analyzer] + list(arguments)))

    def test_a_second_run_analyses_nothing_and_then_only_the_changed_file(self):
        # Long enough for a confirmed key: only a confirmed key is written as a tag.
        files = make_fixtures(self.folder.name, 10, 8)
        database = os.path.join(self.folder.name, "catalogue.db")

        status, first, err = self.run_catalogue("--db", database, self.folder.name)
        self.assertEqual((status, summary_counts(err)), (0, (10, 0, 0)), err)
        stamps = self.analysed_at(database)

        status, second, err = self.run_catalogue("--db", database, self.folder.name)
        self.assertEqual((status, summary_counts(err)), (0, (0, 10, 0)), err)
        self.assertEqual(by_file(json_lines(second)), by_file(json_lines(first)))
        self.assertEqual(self.analysed_at(database), stamps)

        changed = files[4]
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", changed, "synth", "8", "sine", "330", "sine", "415.3",
                        "sine", "493.88"], check=True)
        status, third, err = self.run_catalogue("--db", database, self.folder.name)
        self.assertEqual((status, summary_counts(err)), (0, (1, 9, 0)), err)
        after = self.analysed_at(database)
        self.assertNotEqual(after.pop(os.path.realpath(changed)), stamps.pop(os.path.realpath(changed)))
        self.assertEqual(after, stamps)
        self.assertEqual(by_file(json_lines(third)), single_run(files))

        # The analyser itself finds every file's result in the catalogue's database.
        own = subprocess.run([ANALYZER, "--db", database, "--summary", "--json"] + files, capture_output=True,
                             text=True, timeout=RUN_SECONDS)
        self.assertEqual(own.returncode, 0, own.stderr)
        self.assertIn("0 analysed, 10 stored, 0 skipped", own.stderr)
        tagging = subprocess.run([ANALYZER, "--db", database, "--summary", "--write-tags"] + files,
                                 capture_output=True, text=True, timeout=RUN_SECONDS)
        self.assertEqual(tagging.returncode, 0, tagging.stderr)
        self.assertIn("0 analysed, 0 stored, 0 skipped, 10 tagged, 0 untaggable, 0 failed", tagging.stderr)

    def analysed_at(self, database):
        with sqlite3.connect(database) as db:
            return dict(db.execute("SELECT path, analysed_at FROM results"))

    def test_a_file_that_crashes_the_analyser_fails_alone_after_bounded_tries(self):
        files = make_fixtures(self.folder.name, 6, 2)
        crashing = os.path.join(self.folder.name, "crash-me.wav")
        os.rename(files.pop(), crashing)
        tries_log = os.path.join(self.folder.name, "tries.log")
        wrappers = [("newline lists", "crashing-analyser.sh"), ("NUL lists", "crashing-null-analyser.sh")]

        for lists, wrapper in wrappers:
            with self.subTest(lists=lists):
                open(tries_log, "w").close()
                status, out, err = finish(catalogue(
                    ["--workers", "1", "--summary", "--tries", "3", "--analyzer",
                     os.path.join(HERE, wrapper), crashing] + files,
                    env=dict(os.environ, VYR_REAL_ANALYZER=ANALYZER, VYR_TRIES_LOG=tries_log)))

                self.assertEqual(status, 1, err)
                self.assertEqual(summary_counts(err), (5, 0, 1))
                self.assertIn("crash-me.wav: the analyser crashed on it 3 times", err)
                self.assertEqual(by_file(json_lines(out)), single_run(files))
                with open(tries_log) as log:
                    self.assertEqual(log.read().count("crash"), 1 + 3)  # the batch, then the file alone

    def test_a_batch_whose_results_cannot_be_stored_fails_rather_than_vanishes(self):
        files = make_fixtures(self.folder.name, 3, 2)
        database = os.path.join(self.folder.name, "catalogue.db")
        status, out, err = finish(catalogue(
            ["--workers", "1", "--summary", "--db", database, "--analyzer", os.path.join(HERE, "crashing-analyser.sh")]
            + files, env=dict(os.environ, VYR_REAL_ANALYZER=ANALYZER, VYR_FAIL_STORE="1")))

        self.assertEqual((status, summary_counts(err)), (1, (0, 0, 3)), err)
        self.assertIn("results could not be stored: database or disk is full", err)
        self.assertEqual(out, "")
        self.assertEqual(self.analysed_at(database), {})

    def test_names_with_line_breaks_fail_only_where_lists_are_newline_separated(self):
        files = make_fixtures(self.folder.name, 3, 2)
        odd = os.path.join(self.folder.name, "line\nbreak.wav")
        os.rename(files.pop(), odd)
        cases = [("crashing-analyser.sh", 1, (2, 0, 1)), ("crashing-null-analyser.sh", 0, (3, 0, 0))]

        for wrapper, expected_status, counts in cases:
            with self.subTest(analyser=wrapper):
                status, out, err = finish(catalogue(
                    ["--workers", "2", "--summary", "--analyzer", os.path.join(HERE, wrapper), self.folder.name],
                    env=dict(os.environ, VYR_REAL_ANALYZER=ANALYZER, VYR_TRIES_LOG=os.devnull)))
                self.assertEqual((status, summary_counts(err)), (expected_status, counts), err)
                results = by_file(json_lines(out))
                self.assertEqual(odd in results, expected_status == 0)
                self.assertEqual({name: results[name] for name in files}, single_run(files))


if __name__ == "__main__":
    unittest.main()
