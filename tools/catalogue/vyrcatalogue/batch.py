"""One batch on a worker: one analyser process over a list of files.

This module travels to the workers with each task (pickled by value), so the workers
need only Dask and the analyser, not this tool; it therefore imports nothing of its own.
"""

import ctypes
import json
import os
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

# Lives in sys.modules, so it outlives the copies of this module each task brings along:
# the analyser's --help is read once per worker process and analyser.
_CACHE_NAME = "vyrcatalogue_worker_cache"

_PR_SET_PDEATHSIG = 1


def analyser_takes_null_lists(analyzer, here):
    cache = sys.modules.setdefault(_CACHE_NAME, type(sys)(_CACHE_NAME))
    answers = cache.__dict__.setdefault("null_lists", {})
    if (analyzer, here) not in answers:
        usage = subprocess.run([analyzer, "--help"], stdin=subprocess.DEVNULL, capture_output=True, check=False,
                               cwd=here).stdout
        answers[(analyzer, here)] = b"--null" in usage
    return answers[(analyzer, here)]


def _die_with_worker():
    # A worker killed outright must not leave its analyser running on the machine.
    try:
        ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def _scratch_folder():
    # The worker's own folder, which Dask clears should the worker be killed mid-batch.
    try:
        from distributed import get_worker

        return get_worker().local_directory
    except (ImportError, ValueError, AttributeError):
        return None


def _listed_name(path):
    # In a list on stdin "-" alone means "read a further list"; the same file named "./-" is not.
    return b"./-" if path == b"-" else path


def _path_of_result(result):
    if "fileBytes" in result:
        return bytes.fromhex(result["fileBytes"])
    return os.fsencode(result["file"])


def insert_statement(schema):
    """INSERT OR REPLACE of whole rows of the results table. Text goes in as bytes cast to
    text, so a path that is not valid UTF-8 keeps its bytes and its type (a key of another
    type would be another row)."""
    values = ["CAST(? AS TEXT)" if text else "?" for text in schema["text_columns"]]
    return "INSERT OR REPLACE INTO results (%s) VALUES (%s)" % (",".join(schema["columns"]), ",".join(values))


def read_rows(db, schema, where="", parameters=()):
    db.text_factory = bytes
    query = "SELECT %s FROM results %s" % (",".join(schema["columns"]), where)
    return [list(row) for row in db.execute(query, parameters)]


class _Seeds:
    """A database of the analyser's schema holding the stored rows of this batch's files,
    so the analyser itself decides, by its own rules, which files it may skip."""

    def __init__(self, folder, schema, rows):
        self.file = os.path.join(folder, "batch.db")
        self.schema = schema
        self.columns = schema["columns"]
        self.before = {self._key(row): row for row in rows}
        with sqlite3.connect(self.file, isolation_level=None) as db:
            db.execute("BEGIN")
            for statement in schema["statements"]:
                db.execute(statement)
            db.execute("PRAGMA application_id = %d" % schema["application_id"])
            db.execute("PRAGMA user_version = %d" % schema["user_version"])
            db.executemany(insert_statement(schema), rows)
            db.execute("COMMIT")
        db.close()

    def _key(self, row):
        return (row[self.columns.index("path")], row[self.columns.index("profile")])

    def new_rows(self):
        """The rows the analyser wrote or changed: the results of files it analysed."""
        db = sqlite3.connect(self.file)
        try:
            rows = read_rows(db, self.schema)
        finally:
            db.close()
        return [row for row in rows if self.before.get(self._key(row)) != row]


def _run_analyser(command, paths, separator, folder):
    listing = b"".join(_listed_name(path) + separator for path in paths)
    process = subprocess.run(command, input=listing, capture_output=True, check=False, cwd=folder,
                             preexec_fn=_die_with_worker)
    results = {}
    for line in process.stdout.splitlines():
        try:
            result = json.loads(line)
        except ValueError:
            continue
        path = _path_of_result(result)
        results[b"-" if path == b"./-" else path] = line
    return process.returncode, results, process.stderr


def _error_lines(stderr, paths):
    """The analyser's one-line reasons, by file; its other lines are notes for the user."""
    reasons, notes = {}, []
    for line in stderr.splitlines():
        for path in paths:
            prefix = b"vyr-key-analyze: " + _listed_name(path) + b": "
            if line.startswith(prefix):
                reasons[path] = line[len(prefix):].decode("utf-8", "replace")
                break
        else:
            notes.append(line.decode("utf-8", "replace"))
    return reasons, notes


def run_batch(batch):
    """Analyses batch["paths"]; returns each file's JSON line or reason for failing, the
    database rows of the files analysed, and the times the work took."""
    started = time.time()
    paths = batch["paths"]
    analyzer = batch["analyzer"]
    # Relative paths name the same files as for the command, where its folder is shared.
    here = batch["folder"] if os.path.isdir(batch["folder"]) else None
    null_lists = analyser_takes_null_lists(analyzer, here)
    separator = b"\0" if null_lists else b"\n"
    outcome = {"results": {}, "failed": {}, "rows": [], "notes": [], "passed_over": [], "processes": 0}

    if not null_lists:
        for path in paths:
            if b"\n" in path or b"\r" in path:
                outcome["failed"][path] = "its name holds a line break, which this analyser's lists cannot carry"
    todo = [path for path in paths if path not in outcome["failed"]]

    with tempfile.TemporaryDirectory(prefix="vyr-catalogue-", dir=_scratch_folder()) as scratch:
        folder = os.path.abspath(scratch)
        seeds = _Seeds(folder, batch["schema"], batch["seeds"]) if batch["schema"] else None
        command = [analyzer, "--json"] + (["--null"] if null_lists else []) + batch["arguments"]
        command += (["--db", seeds.file] if seeds else []) + ["-"]
        _analyse(command, todo, separator, here, batch["tries"], outcome)
        if seeds:
            outcome["rows"] = seeds.new_rows()
        _pass_over_files_without_audio(analyzer, batch["in_folders"], folder, here, outcome)

    outcome["started"], outcome["ended"] = started, time.time()
    outcome["worker"] = "%s:%d" % (socket.gethostname(), os.getpid())
    return outcome


def _analyse(command, paths, separator, here, tries, outcome):
    """Runs the list in one process; after a crash, each file not yet done alone, each at
    most `tries` times, so one file that crashes the analyser fails alone."""
    groups = [(paths, 1)] if paths else []
    while groups:
        group, attempt = groups.pop(0)
        status, results, stderr = _run_analyser(command, group, separator, here)
        outcome["processes"] += 1
        left = [path for path in group if path not in results]
        reasons, notes = _error_lines(stderr, left)
        if status == 1 and not left:
            # Every file has its result, yet the run failed: its database could not be
            # written (a full disk?). Raised, so that Dask runs the batch again elsewhere.
            raise RuntimeError("; ".join(notes) or "the analyser failed")
        outcome["results"].update(results)
        outcome["notes"] += notes
        crashed = status < 0 or status > 2
        for path in left:
            if not crashed or path in reasons:
                outcome["failed"][path] = reasons.get(path, _no_result(status, notes))
        left = [path for path in left if path not in outcome["failed"]]
        if not left:
            continue
        if len(group) > 1:
            groups += [([path], 1) for path in left]
        elif attempt < tries:
            groups.append((left, attempt + 1))
        else:
            outcome["failed"][left[0]] = "the analyser crashed on it %d times (%s)" % (attempt, _exit_text(status))


def _no_result(status, notes):
    # Exit status 2: the analyser refused its command line (an older one, say); its reason.
    return notes[0] if status == 2 and notes else "the analyser gave no result for it"


def _exit_text(status):
    if status < 0:
        try:
            return signal.Signals(-status).name
        except ValueError:
            return "signal %d" % -status
    return "exit status %d" % status


def _pass_over_files_without_audio(analyzer, in_folders, folder, here, outcome):
    """The analyser passes over files without audio (covers, notes) that it finds in a
    folder, but reports them when named. Files of ours that were found in folders and
    failed are shown to it again inside a folder, so it decides by its own rule."""
    failed = [path for path in in_folders if path in outcome["failed"]]
    if not failed:
        return
    links = os.path.join(os.fsencode(folder), b"in-folder")
    os.mkdir(links)
    named = {}
    for index, path in enumerate(failed):
        # A leading number: never hidden, never taken for a copy left by tagging.
        name = os.path.join(links, b"%06d-" % index + os.path.basename(path))
        os.symlink(os.path.join(os.fsencode(here or os.getcwd()), path), name)
        named[name] = path
    process = subprocess.run([analyzer, "--json", links], stdin=subprocess.DEVNULL, capture_output=True,
                             check=False, cwd=here, preexec_fn=_die_with_worker)
    if process.returncode < 0 or process.returncode > 1:
        return
    analysed = set()
    for line in process.stdout.splitlines():
        try:
            analysed.add(_path_of_result(json.loads(line)))
        except ValueError:
            pass
    reasons, _ = _error_lines(process.stderr, list(named))
    for name, path in named.items():
        if name not in analysed and name not in reasons:
            del outcome["failed"][path]
            outcome["passed_over"].append(path)
