"""What the catalogue tests share: audio fixtures, a Dask cluster of separate processes on
127.0.0.1, and the runs of the two programs."""

import concurrent.futures
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

ANALYZER = os.environ["VYR_ANALYZE_PATH"]
CATALOGUE = os.environ["VYR_CATALOGUE_PATH"]
DASK = os.environ.get("VYR_DASK", "/usr/bin/dask")
STARTUP_SECONDS = 60
RUN_SECONDS = 240

# Chord roots in Hz: each fixture a different chord, so a mix-up of results shows.
ROOTS = [220.0 * 2 ** (step / 12.0) for step in range(12)]
FORMATS = ["wav", "flac", "aiff", "mp3", "ogg"]


def _render(folder, index, seconds):
    root = ROOTS[index % len(ROOTS)]
    third = 2 ** ((3 if index % 2 else 4) / 12.0)
    fifth = 2 ** (7 / 12.0)
    base = os.path.join(folder, "%02d-source.wav" % index)
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", base, "synth", str(seconds),
                    "sine", "%.2f" % root, "sine", "%.2f" % (root * third), "sine", "%.2f" % (root * fifth),
                    "gain", "-6"], check=True, capture_output=True)
    kind = FORMATS[index % len(FORMATS)]
    target = os.path.join(folder, "%02d-chord.%s" % (index, kind))
    if kind == "wav":
        os.rename(base, target)
        return target
    if kind == "mp3":
        subprocess.run(["lame", "--quiet", "-b", "96", base, target], check=True, capture_output=True)
    else:
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-i", base, target], check=True,
                       capture_output=True)
    os.remove(base)
    return target


def make_fixtures(folder, count, seconds):
    """count short chords, the formats taking turns; their paths in name order."""
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        return sorted(pool.map(lambda i: _render(folder, i, seconds), range(count)))


def json_lines(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def by_file(results):
    """Each file's result; fails the caller's check when a file appears twice."""
    table = {}
    for result in results:
        assert result["file"] not in table, "twice in the results: " + result["file"]
        table[result["file"]] = result
    return table


def single_run(paths):
    run = subprocess.run([ANALYZER, "--json"] + paths, capture_output=True, text=True, timeout=RUN_SECONDS)
    assert run.returncode == 0, run.stderr
    return by_file(json_lines(run.stdout))


def catalogue(arguments, **popen):
    """Starts the command in a session of its own, so that all it starts can be found."""
    popen.setdefault("stdout", subprocess.PIPE)
    return subprocess.Popen([CATALOGUE, "--analyzer", ANALYZER] + arguments, stderr=subprocess.PIPE, text=True,
                            start_new_session=True, **popen)


def finish(process):
    out, err = process.communicate(timeout=RUN_SECONDS)
    assert_session_ended(process.pid)
    return process.returncode, out, err


def session_alive(pid):
    try:
        os.killpg(pid, 0)
        return True
    except ProcessLookupError:
        return False


def assert_session_ended(pid, seconds=15):
    deadline = time.monotonic() + seconds
    while session_alive(pid) and time.monotonic() < deadline:
        time.sleep(0.05)
    alive = session_alive(pid)
    if alive:
        os.killpg(pid, signal.SIGKILL)
    assert not alive, "processes of session %d were left running" % pid


def children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


class DaskCluster:
    """A scheduler and separate worker processes (no nanny: a killed worker stays dead),
    each in its own session, all listening on 127.0.0.1 on ports the system picks."""

    def __init__(self, workers):
        self.folder = tempfile.TemporaryDirectory(prefix="vyr-catalogue-cluster-")
        self.processes = []
        self.logs = []
        self.workers = []
        address_file = os.path.join(self.folder.name, "scheduler.json")
        self._start([DASK, "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                     "--scheduler-file", address_file], "scheduler")
        self.address = self._wait_for_address(address_file)
        self.names = {}
        for number in range(workers):
            self.workers.append(self._start([DASK, "worker", self.address, "--host", "127.0.0.1", "--nthreads", "1",
                                             "--no-nanny", "--no-dashboard", "--name", "worker-%d" % number,
                                             "--local-directory", self.folder.name], "worker-%d" % number))
            self.names[self.workers[-1].pid] = "worker-%d" % number
        self._wait_for_workers(workers)

    def _start(self, command, name):
        log = open(os.path.join(self.folder.name, name + ".log"), "w")
        self.logs.append(log)
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        self.processes.append(process)
        return process

    def _wait_for_address(self, address_file):
        deadline = time.monotonic() + STARTUP_SECONDS
        while time.monotonic() < deadline:
            try:
                with open(address_file) as file:
                    return json.load(file)["address"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.1)
        raise AssertionError("the scheduler did not start: " + self.log("scheduler"))

    def _wait_for_workers(self, count):
        probe = ("import distributed, sys; c = distributed.Client(sys.argv[1], timeout='30s'); "
                 "c.wait_for_workers(int(sys.argv[2]), timeout=%d); c.close()" % STARTUP_SECONDS)
        run = subprocess.run([sys.executable, "-c", probe, self.address, str(count)], capture_output=True,
                             text=True, timeout=STARTUP_SECONDS + 30)
        assert run.returncode == 0, "the workers did not join: " + run.stderr

    def log(self, name):
        with open(os.path.join(self.folder.name, name + ".log")) as file:
            return file.read()

    def close(self):
        for process in self.processes:
            if session_alive(process.pid):
                os.killpg(process.pid, signal.SIGTERM)
        for process in self.processes:
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        for log in self.logs:
            log.close()
        for process in self.processes:
            assert_session_ended(process.pid)
        self.folder.cleanup()
