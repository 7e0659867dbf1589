"""The analyser's results database on the side of the command.

The analyser creates and checks the file, and decides on the workers which files it may
skip; here rows are only copied, column for column, between that file and the batches, so
the rules of the database live in the analyser alone.
"""

import os
import sqlite3
import subprocess

from .batch import insert_statement, read_rows

BUSY_WAIT_SECONDS = 10
SEED_QUERY_CHUNK = 500


class DatabaseError(Exception):
    pass


def open_database(file, analyzer):
    """Lets the analyser create the file or check it is one of its own in its version,
    then opens it for copying rows."""
    check = subprocess.run([analyzer, "--db", file, "-"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, check=False)
    if check.returncode != 0:
        lines = check.stderr.decode("utf-8", "replace").strip().splitlines()
        message = lines[0] if lines else "the analyser could not open it"
        raise DatabaseError(message.replace("vyr-key-analyze: ", "", 1))
    return ResultsFile(file)


class ResultsFile:
    def __init__(self, file):
        self.db = sqlite3.connect(file, timeout=BUSY_WAIT_SECONDS, isolation_level=None)
        self.db.text_factory = bytes
        info = list(self.db.execute("PRAGMA table_info(results)"))
        self.columns = [row[1].decode() for row in info]
        self.text_columns = [row[2].decode().upper() == "TEXT" for row in info]
        self._schema = self._read_schema()

    def schema(self):
        """What a batch needs to make an empty file of the same kind."""
        return self._schema

    def _read_schema(self):
        statements = [row[0].decode() for row in self.db.execute(
            "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid")]
        return {
            "statements": statements,
            "columns": self.columns,
            "text_columns": self.text_columns,
            "application_id": self.db.execute("PRAGMA application_id").fetchone()[0],
            "user_version": self.db.execute("PRAGMA user_version").fetchone()[0],
        }

    def rows_for(self, paths):
        """The stored rows, of every profile, of these files as the analyser names them."""
        keys = [os.fsencode(os.path.realpath(path)) for path in paths]
        rows = []
        for start in range(0, len(keys), SEED_QUERY_CHUNK):
            chunk = keys[start:start + SEED_QUERY_CHUNK]
            where = "WHERE path IN (%s)" % ",".join(["CAST(? AS TEXT)"] * len(chunk))
            rows += read_rows(self.db, self.schema(), where, chunk)
        return rows

    def store(self, rows):
        """Stores a batch's rows in one transaction, as the analyser's own writer does."""
        if not rows:
            return
        self.db.execute("BEGIN IMMEDIATE")
        try:
            self.db.executemany(insert_statement(self.schema()), rows)
            self.db.execute("COMMIT")
        except sqlite3.Error:
            self.db.execute("ROLLBACK")
            raise

    def close(self):
        self.db.close()

