"""The command: files in, batches out to the cluster, results streamed back."""

import argparse
import json
import logging
import os
import sys
import tempfile
import time

from . import batch as batch_module
from .database import DatabaseError, open_database
from .inputs import Inputs, make_batches
from .progress import Tally

PROGRAM = "vyr-key-catalogue"
TASK_RETRIES = 2  # a batch whose task raised (not one whose worker died: the scheduler reruns those)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description="Runs vyr-key-analyze over a catalogue in batches on a Dask cluster. A PATH is a file, "
                    "a folder (read with all its subfolders) or \"-\" for further paths on standard input, "
                    "one a line. Every worker must read the files under the same paths.",
        epilog="Exit status: 0 when every file was analysed, 1 when some failed or the results could not "
               "be written, 2 for a usage error.")
    parser.add_argument("paths", nargs="*", metavar="PATH")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="the Dask scheduler, e.g. tcp://HOST:8786; "
                        "without it a cluster of --workers processes is started on this machine")
    parser.add_argument("--workers", type=_positive, default=os.cpu_count() or 1, metavar="N",
                        help="without --scheduler: worker processes on this machine (default: the number of cores)")
    parser.add_argument("--analyzer", default="vyr-key-analyze", metavar="PATH",
                        help="the analyser, as each worker finds it (default: vyr-key-analyze on PATH)")
    parser.add_argument("--db", metavar="FILE", help="the analyser's results database: results are kept in it, "
                        "and files already in it unchanged are not analysed again")
    parser.add_argument("--profile", choices=["refined", "classic"], help="passed to the analyser")
    parser.add_argument("--source", choices=["auto", "beat", "voz"], help="passed to the analyser")
    parser.add_argument("--jobs", type=_positive, default=1, metavar="N",
                        help="files each batch's analyser analyses at once (default 1: Dask runs one batch per "
                             "worker thread, so a worker uses as many cores as it has threads)")
    parser.add_argument("--hidden", action="store_true", help="also read hidden files and folders inside folders")
    parser.add_argument("-0", "--null", action="store_true", help="the list on standard input is NUL-separated")
    parser.add_argument("--batch-files", type=_positive, default=32, metavar="N", help="most files per batch (32)")
    parser.add_argument("--batch-megabytes", type=_positive, default=1024, metavar="N",
                        help="most megabytes per batch, unless one file is larger (1024)")
    parser.add_argument("--tries", type=_positive, default=2, metavar="N",
                        help="times a file that crashes the analyser is tried before it is reported failed (2)")
    parser.add_argument("--summary", action="store_true",
                        help="print the end summary even when standard error is not a terminal")
    parser.add_argument("--timings", metavar="FILE", help="for measurements: one JSON line per batch with its times")
    options = parser.parse_args(argv)
    if not options.paths:
        parser.error("no input file given")
    return options


def _positive(text):
    if not text.isdigit() or not 1 <= int(text) <= 100000:
        raise argparse.ArgumentTypeError("invalid value: %r" % text)
    return int(text)


def _say(text):
    sys.stderr.write("%s: %s\n" % (PROGRAM, text))
    sys.stderr.flush()


def _show_path(path):
    return path.decode("utf-8", "replace")


def collect_files(options):
    def report(path, reason, problem=True):
        _say("%s: %s" % (_show_path(path), reason))
        inputs.problems += 1 if problem else 0

    inputs = Inputs(options.hidden, report)
    for path in options.paths:
        if path == "-":
            inputs.add_list(sys.stdin.buffer, b"\0" if options.null else b"\n")
        else:
            inputs.add(os.fsencode(path))
    return inputs


def analyser_arguments(options):
    arguments = []
    for name in ("profile", "source"):
        if getattr(options, name):
            arguments += ["--" + name, getattr(options, name)]
    return arguments + ["--jobs", str(options.jobs)]


class Cluster:
    """A connection to the scheduler given, or a cluster of worker processes started here."""

    def __init__(self, options):
        import distributed

        logging.getLogger("distributed").setLevel(logging.ERROR)
        self.local = None
        self.scratch = None
        if options.scheduler:
            self.client = distributed.Client(options.scheduler, timeout="30s")
        else:
            # The workers' files go with the run, not into a shared folder of the machine.
            self.scratch = tempfile.TemporaryDirectory(prefix="vyr-catalogue-")
            self.local = distributed.LocalCluster(n_workers=options.workers, threads_per_worker=1, processes=True,
                                                  host="127.0.0.1", dashboard_address=None,
                                                  local_directory=self.scratch.name, silence_logs=logging.ERROR)
            self.client = distributed.Client(self.local)
        if not self.client.scheduler_info()["workers"]:
            _say("waiting for a worker to join the scheduler")
            self.client.wait_for_workers(1)

    def threads(self):
        return sum(worker["nthreads"] for worker in self.client.scheduler_info()["workers"].values())

    def close(self):
        self.client.close()
        if self.local is not None:
            self.local.close()
            self.scratch.cleanup()


class Catalogue:
    def __init__(self, options, files, database, cluster):
        self.options = options
        self.database = database
        self.cluster = cluster
        self.tally = Tally(len(files), sys.stderr, sys.stderr.isatty())
        self.done = set()
        self.output_failed = False
        self.timings = open(options.timings, "w") if options.timings else None
        self.arguments = analyser_arguments(options)
        self.queue = make_batches(files, options.batch_files, options.batch_megabytes << 20, cluster.threads())
        self.number = 0

    def run(self):
        import distributed

        in_flight = distributed.as_completed()
        limit = max(8, 4 * self.cluster.threads())
        pending = {}
        while self.queue or pending:
            while self.queue and len(pending) < limit:
                future, files = self._submit(self.queue.pop(0))
                pending[future] = (files, time.time())
                in_flight.add(future)
            future = next(in_flight)
            files, submitted = pending.pop(future)
            self._receive(future, files, submitted)
            future.release()
        self.tally.clear()
        if self.timings:
            self.timings.close()

    def _submit(self, files):
        self.number += 1
        task = {
            "paths": [item.path for item in files],
            "in_folders": [item.path for item in files if item.in_folder],
            "folder": os.getcwd(),
            "analyzer": self.options.analyzer,
            "arguments": self.arguments,
            "tries": self.options.tries,
            "schema": self.database.schema() if self.database else None,
            "seeds": self.database.rows_for([item.path for item in files]) if self.database else [],
        }
        future = self.cluster.client.submit(batch_module.run_batch, task, key="vyr-catalogue-batch-%d-%s" % (
            self.number, os.urandom(6).hex()), pure=False, retries=TASK_RETRIES)
        return future, files

    def _receive(self, future, files, submitted):
        import distributed

        try:
            outcome = future.result()
        except distributed.KilledWorker:
            if len(files) > 1:  # one of them may be what kills the workers: each goes alone
                self.queue[:0] = [[item] for item in files]
            else:
                self._fail_all(files, "the workers analysing it died each time")
            return
        except Exception as error:  # raised by the task on each of its tries
            self._fail_all(files, "its batch could not run (%s)" % error)
            return
        self._take(outcome, files)
        if self.timings:
            record = {key: outcome[key] for key in ("started", "ended", "worker", "processes")}
            record.update(files=len(files), submitted=submitted, received=time.time())
            self.timings.write(json.dumps(record) + "\n")

    def _take(self, outcome, files):
        stored = set()
        if self.database is not None and outcome["rows"]:
            try:
                self.database.store(outcome["rows"])
                stored = {row[self.database.columns.index("path")] for row in outcome["rows"]}
            except Exception as error:
                self._fail_all(files, "its result could not be stored in the database (%s)" % error)
                return
        for note in outcome["notes"]:
            self._message(note)
        passed_over = set(outcome["passed_over"])
        for item in files:
            if item.path in self.done or item.path in passed_over:
                continue
            self.done.add(item.path)
            if item.path in outcome["results"]:
                self._deliver(item.path, outcome["results"][item.path], stored)
            else:
                self._message("%s: %s: %s" % (PROGRAM, _show_path(item.path), outcome["failed"].get(
                    item.path, "no result")))
                self.tally.count(failed=1)
        self.tally.total -= len(passed_over)

    def _deliver(self, path, line, stored):
        analysed = self.database is None or os.fsencode(os.path.realpath(path)) in stored
        seconds = json.loads(line).get("durationSeconds") or 0.0
        self._write(line + b"\n")
        self.tally.count(analysed=1 if analysed else 0, stored=0 if analysed else 1, audio_seconds=seconds)

    def _write(self, text):
        if self.output_failed:
            return
        try:
            self.tally.clear()
            sys.stdout.buffer.write(text)
            sys.stdout.buffer.flush()
        except OSError as error:
            # As the analyser does: what is not yet sent out is not analysed.
            self.output_failed = True
            self.queue.clear()
            _say("cannot write the results: %s" % error.strerror)

    def _message(self, line):
        self.tally.clear()
        sys.stderr.write(line + "\n")
        self.tally.show()

    def _fail_all(self, files, reason):
        for item in files:
            if item.path not in self.done:
                self.done.add(item.path)
                self._message("%s: %s: %s" % (PROGRAM, _show_path(item.path), reason))
                self.tally.count(failed=1)


def main(argv):
    options = parse_arguments(argv)
    inputs = collect_files(options)
    database = None
    if options.db:
        try:
            database = open_database(options.db, options.analyzer)
        except (DatabaseError, OSError) as error:
            _say("%s" % error)
            return 1

    try:
        cluster = Cluster(options)
    except (OSError, TimeoutError) as error:
        _say("cannot reach the scheduler %s: %s" % (options.scheduler or "started here", error))
        return 1
    try:
        import cloudpickle

        cloudpickle.register_pickle_by_value(batch_module)
        catalogue = Catalogue(options, inputs.files, database, cluster)
        catalogue.run()
    except KeyboardInterrupt:
        sys.stderr.write("\n")
        _say("interrupted; the results received so far are kept" + (" in " + options.db if options.db else ""))
        return 130
    finally:
        cluster.close()
        if database is not None:
            database.close()

    if options.summary or sys.stderr.isatty():
        sys.stderr.write(catalogue.tally.summary())
    failed = catalogue.tally.failed + inputs.problems
    return 1 if failed or catalogue.output_failed else 0
