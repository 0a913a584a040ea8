"""SQLite FTS5 as a benchmark peer, driven from Python in-process.

Run as a program it builds the index in a process of its own, so that the harness can take
that process's peak memory:  python3 fts5_peer.py build <database> <documents root> <max bytes>
and prints "build <documents> <wall s> <CPU s>" (tab-separated).
"""

import html
import os
import re
import sqlite3
import sys
import time

_SCRIPT_OR_STYLE = re.compile(r"<(script|style)\b.*?</\1\s*>", re.S | re.I)
_TAG = re.compile(r"<[^>]*>")


def html_text(markup):
    """The text of an HTML page: scripts, styles and tags dropped, entities decoded."""
    return html.unescape(_TAG.sub(" ", _SCRIPT_OR_STYLE.sub(" ", markup)))


def documents(root, max_bytes):
    """(path, text) of the .txt, .text, .htm and .html files below root of at most max_bytes,
    in walk order, the kinds and size limit Quorbix indexes."""
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            kind = os.path.splitext(name)[1].lower()
            if kind not in (".txt", ".text", ".htm", ".html"):
                continue
            path = os.path.join(folder, name)
            if os.path.getsize(path) > max_bytes:
                continue
            with open(path, "rb") as f:
                text = f.read().decode("utf-8", errors="replace")
            yield path, html_text(text) if kind in (".htm", ".html") else text


def build(database, root, max_bytes):
    """A fresh FTS5 index of the documents below root in database; the documents' number."""
    if os.path.exists(database):
        os.remove(database)
    connection = sqlite3.connect(database)
    connection.execute("CREATE VIRTUAL TABLE docs USING fts5(path UNINDEXED, body)")
    connection.execute("CREATE VIRTUAL TABLE vocab USING fts5vocab(docs, 'row')")
    with connection:
        connection.executemany("INSERT INTO docs(path, body) VALUES (?, ?)",
                               documents(root, max_bytes))
    count = connection.execute("SELECT count(*) FROM docs").fetchone()[0]
    connection.close()
    return count


class Fts5Index:
    """An open FTS5 index for searches and proposals."""

    def __init__(self, database):
        self._connection = sqlite3.connect(database)

    def search(self, query, all_words):
        """Every document holding any word of query (all_words: every word), ranked; the
        first page of twenty is fetched with its paths. The number of results."""
        match = (" " if all_words else " OR ").join('"' + w + '"' for w in query.split())
        rows = self._connection.execute(
            "SELECT rowid FROM docs WHERE docs MATCH ? ORDER BY rank", (match,)).fetchall()
        page = [row[0] for row in rows[:20]]
        if page:
            marks = ",".join("?" * len(page))
            self._connection.execute(f"SELECT path FROM docs WHERE rowid IN ({marks})",
                                     page).fetchall()
        return len(rows)

    def proposals(self, prefix):
        """Every indexed term that begins with prefix, fetched; their number."""
        if prefix:
            upper = prefix[:-1] + chr(ord(prefix[-1]) + 1)
            rows = self._connection.execute(
                "SELECT term FROM vocab WHERE term >= ? AND term < ?", (prefix, upper)).fetchall()
        else:
            rows = self._connection.execute("SELECT term FROM vocab").fetchall()
        return len(rows)

    def close(self):
        self._connection.close()


def fts5_available():
    try:
        connection = sqlite3.connect(":memory:")
        connection.execute("CREATE VIRTUAL TABLE t USING fts5(a)")
        connection.close()
        return True
    except sqlite3.OperationalError:
        return False


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] != "build":
        sys.exit("usage: fts5_peer.py build <database> <documents root> <max bytes>")
    wall, cpu = time.perf_counter(), time.process_time()
    indexed = build(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    print(f"build\t{indexed}\t{time.perf_counter() - wall:.6f}\t{time.process_time() - cpu:.6f}")
