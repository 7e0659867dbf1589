"""The files to analyse, read from paths as the analyser reads them, and cut into batches."""

import os
import stat

# Copies that tagging works on beside a file; never inputs, even with hidden files.
REWRITE_COPY_PREFIX = b".vyrkey-tmp-"
DEEPEST_FOLDER = 256


class InputFile:
    __slots__ = ("path", "size", "in_folder")

    def __init__(self, path, size, in_folder):
        self.path = path
        self.size = size
        self.in_folder = in_folder


class Inputs:
    def __init__(self, include_hidden, report):
        self.include_hidden = include_hidden
        self.report = report
        self.files = []
        self.problems = 0
        self._by_path = {}

    def add(self, path, in_folder=False):
        try:
            info = os.stat(path)
        except OSError:
            info = None
        if info is not None and stat.S_ISDIR(info.st_mode):
            self._walk(path, info, 0, set())
        elif path in self._by_path:  # each file once; named directly, it is reported as named
            self._by_path[path].in_folder &= in_folder
        else:
            self._by_path[path] = InputFile(path, info.st_size if info else 0, in_folder)
            self.files.append(self._by_path[path])

    def add_list(self, stream, separator):
        for entry in stream.read().split(separator):
            entry = entry[:-1] if separator == b"\n" and entry.endswith(b"\r") else entry
            if entry:
                self.add(entry)

    def _walk(self, folder, info, depth, visited):
        if (info.st_dev, info.st_ino) in visited:
            self.report(folder, "symbolic link to a folder already read (a loop?), not followed", problem=False)
            return
        if depth > DEEPEST_FOLDER:
            self.report(folder, "folders nested too deeply, not read")
            return
        visited.add((info.st_dev, info.st_ino))
        try:
            names = sorted(os.listdir(folder))
        except OSError as error:
            self.report(folder, "folder cannot be read (%s)" % error.strerror)
            return
        for name in names:
            if (not self.include_hidden and name.startswith(b".")) or name.startswith(REWRITE_COPY_PREFIX):
                continue
            self._add_entry(os.path.join(folder, name), depth, visited)

    def _add_entry(self, path, depth, visited):
        try:
            info = os.stat(path)
        except OSError:
            self.add(path, in_folder=True)  # a broken link: reported when it is opened
            return
        if stat.S_ISDIR(info.st_mode):
            self._walk(path, info, depth + 1, visited)
        elif stat.S_ISREG(info.st_mode):
            self.add(path, in_folder=True)
        # Pipes, sockets and devices inside folders are not files and are passed over.


def make_batches(files, most_files, most_bytes, workers):
    """Consecutive runs of files, each at most most_files long and most_bytes large (a
    larger file alone), and small enough that every worker gets several."""
    share = max(1, -(-len(files) // max(1, workers * 4)))
    limit = max(1, min(most_files, share))
    batches, current, size = [], [], 0
    for item in files:
        if current and (len(current) >= limit or size + item.size > most_bytes):
            batches.append(current)
            current, size = [], 0
        current.append(item)
        size += item.size
    if current:
        batches.append(current)
    return batches
