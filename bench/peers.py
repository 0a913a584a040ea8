"""The engines of the peer benchmark, each behind the same small surface: build(root) ->
Build, and, where the engine has them, searches(queries, runs, seconds) and
proposals(prefixes, runs, seconds) -> {query or prefix: Timings}.

Quorbix finds the documents that hold any of the query words, ranked by how many of them
they hold; the peers answer the same question unless told all_words, when a document must
hold every word."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

import fts5_peer

MAX_DOCUMENT_BYTES = 3145728  # Quorbix indexes no larger file; the peers get the same rule
MIN_RUNS = 3


@dataclass
class Build:
    documents: int
    wall: float        # seconds
    cpu: float         # seconds, every thread and child process
    peak: int          # bytes, the largest resident size of the process
    index_bytes: int


@dataclass
class Timings:
    count: int                             # results, or proposals
    ms: list = field(default_factory=list)  # one figure per timed run
    done: int = None                       # proposals fetched when a run stopped early

    def stopped(self):
        return self.done is not None and self.done < self.count


class PeerError(RuntimeError):
    pass


def run_child(command):
    """Runs command to its end: (completed process, wall s, CPU s of it and the children it
    waited for, peak resident bytes of the largest of them). Its error output goes to a file,
    so that reading its standard output to the end cannot block on the other pipe."""
    start = time.perf_counter()
    with tempfile.TemporaryFile("w+") as errors:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=errors, text=True)
        out = process.stdout.read()
        process.stdout.close()
        # Reaped here rather than by Popen, which would not hand over the resource use.
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        errors.seek(0)
        err = errors.read()
    wall = time.perf_counter() - start
    completed = subprocess.CompletedProcess(command, process.returncode, out, err)
    return completed, wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def folder_bytes(path, names=None):
    """Bytes of the files in the tree at path (or of the file path), or of only those named."""
    if os.path.isfile(path):
        return os.path.getsize(path)
    total = 0
    for folder, _, files in os.walk(path):
        for name in files:
            if names is None or name in names:
                total += os.path.getsize(os.path.join(folder, name))
    return total


def _timed(operation):
    start = time.perf_counter()
    count = operation()
    return count, (time.perf_counter() - start) * 1000


def repeat(operation, runs, seconds):
    """Times operation as bench/engine_timer times the engine: a warm-up run, then runs timed
    ones, or fewer (at least MIN_RUNS) once they have taken seconds together; a warm-up slower
    than seconds is the one figure. operation answers a count, which must not change."""
    count, warm_up = _timed(operation)
    timings = Timings(count)
    if warm_up > seconds * 1000:
        timings.ms.append(warm_up)
        return timings
    budget = seconds * 1000
    while len(timings.ms) < runs and (len(timings.ms) < MIN_RUNS or sum(timings.ms) < budget):
        again, ms = _timed(operation)
        if again != count:
            raise PeerError(f"the count changed from {count} to {again}")
        timings.ms.append(ms)
    return timings


def _parse_lines(kind, output):
    """The engine timer's lines of kind as {item: Timings}."""
    found = {}
    for line in output.splitlines():
        fields = line.rstrip("\r").split("\t")
        if fields[0] == "error":
            raise PeerError(fields[1] if len(fields) > 1 else "failed")
        if fields[0] == kind and len(fields) == 5:
            found[fields[1]] = Timings(int(fields[2]), [float(ms) for ms in fields[3].split(",")],
                                       int(fields[4]))
    return found


class Quorbix:
    """Quorbix through bench/engine_timer: natively (prefix is e.g. taskset) or as the Windows
    build under Wine (wine_path turns a host path into the one Windows programs see)."""

    INDEX_FILES = {"DictRoot.bin", "DictWords.bin", "FileMap.bin", "FileNames.bin",
                   "WordMap.bin", "WordPos.bin"}

    def __init__(self, program, index_dir, page, prefix=(), wine_path=None):
        self._program = program
        self._index_dir = index_dir
        self._page = page
        self._prefix = list(prefix)
        self._wine_path = wine_path

    def _path(self, host_path):
        return self._wine_path(host_path) if self._wine_path else host_path

    def _run(self, arguments):
        command = self._prefix + [self._program] + arguments
        completed, wall, cpu, peak = run_child(command)
        if completed.returncode != 0:
            raise PeerError(f"{' '.join(command)}: {completed.stdout}{completed.stderr}".strip())
        return completed.stdout, peak

    def _index_arg(self):
        separator = "\\" if self._wine_path else "/"
        return self._path(self._index_dir).rstrip(separator) + separator

    def build(self, root):
        shutil.rmtree(self._index_dir, ignore_errors=True)
        os.makedirs(self._index_dir)
        out, peak = self._run(["build", self._index_arg(), self._path(root)])
        for line in out.splitlines():
            fields = line.rstrip("\r").split("\t")
            if fields[0] == "build":
                return Build(int(fields[1]), float(fields[2]), float(fields[3]), peak,
                             folder_bytes(self._index_dir, self.INDEX_FILES))
        raise PeerError(f"no build figures in: {out}")

    def searches(self, queries, runs, seconds):
        out, _ = self._run(["search", self._index_arg(), self._path(self._page), str(runs),
                            str(seconds)] + list(queries))
        return _parse_lines("search", out)

    def proposals(self, prefixes, runs, seconds):
        out, _ = self._run(["proposals", self._index_arg(), str(runs), str(seconds)] +
                           list(prefixes))
        return _parse_lines("proposals", out)


class Fts5:
    """SQLite FTS5 from Python: built in a child process, searched in this one."""

    def __init__(self, database, all_words):
        self._database = database
        self._all_words = all_words

    def build(self, root):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fts5_peer.py")
        completed, _, _, peak = run_child(
            [sys.executable, script, "build", self._database, root, str(MAX_DOCUMENT_BYTES)])
        if completed.returncode != 0:
            raise PeerError(completed.stderr.strip())
        fields = completed.stdout.strip().split("\t")
        return Build(int(fields[1]), float(fields[2]), float(fields[3]), peak,
                     folder_bytes(self._database))

    def searches(self, queries, runs, seconds):
        index = fts5_peer.Fts5Index(self._database)
        try:
            return {q: repeat(lambda: index.search(q, self._all_words), runs, seconds)
                    for q in queries}
        finally:
            index.close()

    def proposals(self, prefixes, runs, seconds):
        index = fts5_peer.Fts5Index(self._database)
        try:
            return {p: repeat(lambda: index.proposals(p), runs, seconds) for p in prefixes}
        finally:
            index.close()


class Recoll:
    """Recoll with a private configuration folder; recollq runs once per search."""

    def __init__(self, config_dir, all_words):
        self._config_dir = config_dir
        self._all_words = all_words

    def build(self, root):
        shutil.rmtree(self._config_dir, ignore_errors=True)
        os.makedirs(self._config_dir)
        too_large = [os.path.join(folder, name) for folder, _, names in os.walk(root)
                     for name in names
                     if os.path.getsize(os.path.join(folder, name)) > MAX_DOCUMENT_BYTES]
        database = os.path.join(self._config_dir, "xapiandb")
        with open(os.path.join(self._config_dir, "recoll.conf"), "w") as conf:
            conf.write(f"topdirs = {root}\n"
                       f"dbdir = {database}\n"
                       # No stem expansion: a query word matches that word only, as in Quorbix.
                       "indexstemminglanguages =\n"
                       # The kinds Quorbix indexes here, and no folder entries.
                       "indexedmimetypes = text/plain text/html\n"
                       "noaspell = 1\n"
                       "loglevel = 1\n"
                       f"skippedPaths = {' '.join(too_large)}\n")
        completed, wall, cpu, peak = run_child(["recollindex", "-c", self._config_dir, "-z"])
        if completed.returncode != 0:
            raise PeerError(completed.stderr.strip())
        documents = self._query("mime:text/html OR mime:text/plain", [])
        return Build(documents, wall, cpu, peak, folder_bytes(database))

    def _query(self, query, mode=None):
        """Runs one recollq for the first page of twenty: the number of results. mode is
        recollq's query mode; by default the words are any or all terms, as the searches need;
        [] reads query in Recoll's query language."""
        if mode is None:
            mode = ["-a"] if self._all_words else ["-o"]
        completed = subprocess.run(
            ["recollq", "-c", self._config_dir] + mode + ["-E", "-n", "20", query],
            capture_output=True, text=True)
        for line in completed.stdout.splitlines():
            if line.endswith(" results") or " results (printing" in line:
                return int(line.split()[0])
        raise PeerError(f"recollq {query}: {completed.stdout}{completed.stderr}".strip())

    def searches(self, queries, runs, seconds):
        return {q: repeat(lambda: self._query(q), runs, seconds) for q in queries}


class Ripgrep:
    """ripgrep with no index and one thread. Any word: one process lists the documents that
    hold any of the words. All words: one process per word, the documents that hold the first
    word, then those of them that hold the next word, and so on."""

    def __init__(self, root, all_words):
        self._root = root
        self._all_words = all_words

    def _list(self, words, where):
        command = ["rg", "-l", "-i", "-w", "-F", "-j1", "--no-ignore", "--hidden",
                   "--no-messages", "--max-filesize", str(MAX_DOCUMENT_BYTES)]
        for word in words:
            command += ["-e", word]
        completed = subprocess.run(command + ["--"] + where, capture_output=True, text=True)
        if completed.returncode not in (0, 1):
            raise PeerError(completed.stderr.strip())
        return completed.stdout.split("\n")[:-1]

    def _documents(self, query):
        words = query.split()
        if not self._all_words:
            return len(self._list(words, [self._root]))
        files = [self._root]
        for word in words:
            files = self._list([word], files)
            if not files:
                break
        return len(files)

    def searches(self, queries, runs, seconds):
        return {q: repeat(lambda: self._documents(q), runs, seconds) for q in queries}
