#!/usr/bin/python3
"""Throughput of vyr-key-catalogue with 1, 2 and 4 workers on this machine, beside the
analyser alone, and the cost Dask adds per batch. Run by hand:

    bench/catalogue/throughput.py --analyzer build/tools/analyze/vyr-key-analyze

Each worker's analyser analyses one file at a time (--jobs 1), so N workers use N cores.
"""

import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "..", "tools", "catalogue", "vyr-key-catalogue")


def render(folder, index, seconds):
    """A stereo 44.1 kHz MP3 of a drifting chord: the usual kind of catalogue file."""
    wav = os.path.join(folder, "%03d.wav" % index)
    root = 110.0 * 2 ** ((index % 12) / 12.0)
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", wav, "synth", str(seconds), "sine", "%.2f" % root,
                    "sine", "%.2f" % (root * 1.26), "sine", "%.2f" % (root * 1.5), "tremolo", "2", "40", "gain", "-6"],
                   check=True, capture_output=True)
    subprocess.run(["lame", "--quiet", "-b", "192", wav, wav[:-3] + "mp3"], check=True)
    os.remove(wav)


def timed(command):
    start = time.monotonic()
    run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
    if run.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), run.stderr))
    return time.monotonic() - start


def batch_costs(timings_file, workers, wall):
    with open(timings_file) as file:
        batches = [json.loads(line) for line in file]
    busy = sum(batch["ended"] - batch["started"] for batch in batches)
    by_worker = {}
    for batch in batches:
        by_worker.setdefault(batch["worker"], []).append(batch)
    gaps = []
    for runs in by_worker.values():
        runs.sort(key=lambda batch: batch["started"])
        gaps += [later["started"] - earlier["ended"] for earlier, later in zip(runs, runs[1:])]
    return {
        "batches": len(batches),
        "idle_per_batch": (workers * wall - busy) / len(batches),
        "gap_per_batch": statistics.median(gaps) if gaps else float("nan"),
        "return_per_batch": statistics.median(batch["received"] - batch["ended"] for batch in batches),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--analyzer", required=True)
    parser.add_argument("--files", type=int, default=96)
    parser.add_argument("--seconds", type=int, default=60, help="length of each file")
    parser.add_argument("--batch-files", type=int, default=8)
    options = parser.parse_args()
    analyzer = os.path.abspath(options.analyzer)

    with tempfile.TemporaryDirectory(prefix="vyr-catalogue-bench-") as folder:
        music = os.path.join(folder, "music")
        os.mkdir(music)
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
            list(pool.map(lambda i: render(music, i, options.seconds), range(options.files)))
        hours = options.files * options.seconds / 3600.0

        alone = timed([analyzer, "--json", "--jobs", "1", music])
        print("%d MP3 files of %d s (%.2f audio hours), batches of %d files" % (
            options.files, options.seconds, hours, options.batch_files))
        print("analyser alone, --jobs 1: %.1f s, %.0fx real time" % (alone, hours * 3600 / alone))
        print("| workers | wall s | files/s | x real time | efficiency | batches | idle s/batch | gap s/batch "
              "| return s/batch |")
        print("|---|---|---|---|---|---|---|---|---|")
        one = None
        for workers in (1, 2, 4):
            timings = os.path.join(folder, "timings-%d.jsonl" % workers)
            wall = timed([CATALOGUE, "--analyzer", analyzer, "--workers", str(workers), "--jobs", "1",
                          "--batch-files", str(options.batch_files), "--timings", timings, music])
            one = one or wall
            costs = batch_costs(timings, workers, wall)
            print("| %d | %.1f | %.2f | %.0f | %.0f %% | %d | %.3f | %.4f | %.4f |" % (
                workers, wall, options.files / wall, hours * 3600 / wall, 100 * one / (workers * wall),
                costs["batches"], costs["idle_per_batch"], costs["gap_per_batch"], costs["return_per_batch"]))
        print("efficiency: the 1-worker wall time over (workers x wall time); idle: worker time outside batches "
              "(start-up and end included) per batch; gap: median time a worker waits between two batches; "
              "return: median time from a batch's end on its worker to its result at the command")


if __name__ == "__main__":
    main()
