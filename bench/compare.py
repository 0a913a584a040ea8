"""The peer benchmark: Quorbix (native and the Windows build under Wine) against SQLite FTS5,
Recoll and ripgrep on one corpus of real documentation, in one run on one machine with a
warm page cache. Prints one Markdown table and writes it, with the set-up, to
<build>/bench/results.md (raw figures in results.json). tools/bench.sh builds what this
needs and runs it."""

import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import time

import corpus
import index_files
import peers

# The fixed queries: (kind, query). Kinds name the words' frequency in the corpus.
QUERIES = [
    ("common, 1 word", "kernel"),
    ("common, 1 word", "function"),
    ("common, 2 words", "memory driver"),
    ("common, 3 words", "device memory driver"),
    ("rare, 1 word", "asyncio"),
    ("rare, 2 words", "asyncio coroutine"),
    ("rare, 3 words", "asyncio coroutine semaphore"),
    ("common and rare", "kernel asyncio"),
    ("absent, 1 word", "qzxjvw"),
    ("absent, 2 words", "kernel qzxjvw"),
    ("absent, 3 words", "memory driver qzxjvw"),
]
# Proposal prefixes of one, two and three letters, and the empty one (every word).
PREFIXES = ["", "s", "co", "int"]

ENGINES = ["native", "native4", "wine", "fts5", "recoll", "rg"]
TITLES = {"native": "Quorbix native", "native4": "Quorbix native, 4 cores",
          "wine": "Quorbix Windows build under Wine",
          "fts5": "SQLite FTS5", "recoll": "Recoll", "rg": "ripgrep"}
QUORBIX = ["native", "wine"]
PEERS = ["fts5", "recoll", "rg"]


def median(values):
    return statistics.median(values)


def p95(values):
    """The 95th percentile, nearest rank."""
    ordered = sorted(values)
    return ordered[max(0, -(-95 * len(ordered) // 100) - 1)]


def command_output(command):
    try:
        return subprocess.run(command, capture_output=True, text=True).stdout.strip()
    except OSError:
        return "not found"


def cpu_model():
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return platform.processor() or "unknown"


def warm(root):
    """Reads every document once, so that every engine meets a warm page cache."""
    for folder, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                while f.read(1 << 20):
                    pass


def log(text):
    print(text, file=sys.stderr, flush=True)


class Milliseconds:
    """Formats a time in milliseconds with the digits that mean something at its size."""

    @staticmethod
    def format(value):
        if value >= 100:
            digits = 0
        elif value >= 10:
            digits = 1
        elif value >= 1:
            digits = 2
        else:
            digits = 4
        return format(value, f".{digits}f")


class Above(float):
    """A lower bound: a run that was stopped before it was done took longer than this."""

    def __format__(self, spec):
        return "> " + format(float(self), spec)


class Run:
    """One benchmark run: the engines, their figures, and the table."""

    def __init__(self, args, root):
        self.args = args
        self.root = root
        self.work = os.path.abspath(os.path.join(args.build, "bench"))
        self.run_dir = os.path.join(self.work, "run")
        os.makedirs(self.run_dir, exist_ok=True)
        self.engines = {e: self._engine(e) for e in ENGINES if e not in args.skip}
        self.builds = {}      # engine -> [peers.Build]
        self.searches = {}    # engine -> {query: Timings}
        self.proposals = {}   # engine -> {prefix: Timings}
        self.folders = {}     # query -> folders that Quorbix's results lie in

    def _engine(self, name):
        page = os.path.join(self.run_dir, "page.rtf")
        if name in ("native", "native4"):
            program = os.path.join(self.args.build, "bench", "bench", "engine_timer")
            cores = str(self.args.core) if name == "native" else "0-3"
            return peers.Quorbix(program, os.path.join(self.run_dir, name + "-index"), page,
                                 prefix=["taskset", "-c", cores])
        if name == "wine":
            program = os.path.join(self.args.build, "windows", "bench", "engine_timer.exe")
            return peers.Quorbix(program, os.path.join(self.run_dir, "wine-index"), page,
                                 prefix=["wine"], wine_path=wine_path)
        if name == "fts5":
            return peers.Fts5(os.path.join(self.run_dir, "fts5.db"), self.args.all_words)
        if name == "recoll":
            return peers.Recoll(os.path.join(self.run_dir, "recoll"), self.args.all_words)
        return peers.Ripgrep(self.root, self.args.all_words)

    def measure(self):
        root = self.root
        for name, engine in self.engines.items():
            if name == "rg":
                continue  # nothing to build
            runs = 1 if name == "recoll" else self.args.build_runs
            self.builds[name] = []
            for n in range(runs):
                log(f"bench: {TITLES[name]}: index build {n + 1}/{runs}")
                self.builds[name].append(engine.build(root))
        queries = [q for _, q in QUERIES]
        # The folders a search's results lie in, read from a Quorbix index: each one is a
        # listing or a directory handle for the existence check of every search.
        built = [os.path.join(self.run_dir, e + "-index") for e in ("native", "native4", "wine")
                 if e in self.engines]
        if built:
            index = index_files.Index(built[0])
            self.folders = {q: index.folders(q) for q in queries}
        for name, engine in self.engines.items():
            per_process = name in ("recoll", "rg")
            runs = self.args.process_runs if per_process else self.args.runs
            log(f"bench: {TITLES[name]}: {len(queries)} searches, up to {runs} runs each")
            self.searches[name] = engine.searches(queries, runs, self.args.seconds)
            if hasattr(engine, "proposals"):
                log(f"bench: {TITLES[name]}: proposals")
                self.proposals[name] = engine.proposals(PREFIXES, self.args.runs,
                                                        self.args.seconds)

    # --- The table ---

    def _middle_build(self, name):
        builds = sorted(self.builds.get(name, []), key=lambda b: b.wall)
        return builds[len(builds) // 2] if builds else None

    def _rows(self):
        """(label, counts text, {engine: (value, ratio value)}, unit format) for each row."""
        rows = []
        build_figures = [
            ("index build, wall s", lambda b: b.wall, "{:.2f}"),
            ("index build, CPU s", lambda b: b.cpu, "{:.2f}"),
            ("index build, peak memory MB", lambda b: b.peak / 1e6, "{:.0f}"),
            ("index size MB", lambda b: b.index_bytes / 1e6, "{:.1f}"),
        ]
        documents = " / ".join(str(self._middle_build(e).documents) for e in ENGINES
                               if self._middle_build(e))
        for label, figure, fmt in build_figures:
            cells = {e: figure(self._middle_build(e)) for e in ENGINES if self._middle_build(e)}
            rows.append((label, documents, {e: (v, v) for e, v in cells.items()}, fmt))
        for kind, query in QUERIES:
            folders = self.folders.get(query)
            where = f"; Quorbix's results in {folders} folders" if folders is not None else ""
            rows.append(self._timed_row(f'search "{query}" ({kind}{where}), ms median / p95',
                                        self.searches, query))
        for prefix in PREFIXES:
            shown = f'"{prefix}"' if prefix else "the empty prefix"
            rows.append(self._timed_row(f"proposals for {shown}, generated and fetched, "
                                        "ms median / p95", self.proposals, prefix))
        return rows

    def _timed_row(self, label, figures, item):
        counts, cells = [], {}
        for engine in ENGINES:
            timings = figures.get(engine, {}).get(item)
            if timings is None:
                continue
            if timings.stopped():
                counts.append(f"{timings.count} (stopped after {timings.done})")
                cells[engine] = (Above(median(timings.ms)), Above(p95(timings.ms)))
            else:
                counts.append(str(timings.count))
                cells[engine] = (median(timings.ms), p95(timings.ms))
        return label, " / ".join(counts), cells, Milliseconds

    def table(self):
        present = [e for e in ENGINES if e in self.engines]
        quorbix = [e for e in QUORBIX if e in present]
        others = [e for e in PEERS if e in present]
        ratios = [(q, p) for q in quorbix for p in others]
        if len(quorbix) == 2:
            ratios.append(("wine", "native"))
        header = ["", "documents / results (" + " / ".join(TITLES[e] for e in present) + ")"]
        header += [TITLES[e] for e in present]
        short = {"native": "native", "wine": "Wine"}
        header += [f"{short[q]} ÷ {short.get(p, TITLES[p])}" for q, p in ratios]
        lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
        for label, counts, cells, fmt in self._rows():
            row = [label, counts]
            for e in present:
                row.append(self._pair(cells.get(e), fmt))
            for q, p in ratios:
                row.append(self._ratio(cells.get(q), cells.get(p)))
            lines.append("| " + " | ".join(row) + " |")
        return "\n".join(lines)

    @staticmethod
    def _pair(cell, fmt):
        if cell is None:
            return "—"
        first, second = cell
        if first == second:
            return fmt.format(first)
        return fmt.format(first) + " / " + fmt.format(second)

    @staticmethod
    def _ratio(quorbix, peer):
        if quorbix is None or peer is None:
            return "—"
        parts = []
        for q, p in zip(quorbix, peer):
            if isinstance(p, Above):
                parts.append("—")  # nothing to divide by
            elif p == 0:
                parts.append("∞")
            else:
                parts.append(("> " if isinstance(q, Above) else "") + Run._ratio_text(q / p))
        same = quorbix[0] == quorbix[1] and peer[0] == peer[1]
        return parts[0] if same else " / ".join(parts)

    @staticmethod
    def _ratio_text(ratio):
        if ratio < 0.001:
            return "< 0.001"
        return f"{ratio:.0f}" if ratio >= 1000 else f"{ratio:.3g}"

    def setup_text(self, root, chosen):
        parts = ", ".join(f"{part} {n}" for part, n in corpus.counts(chosen).items())
        git = command_output(["git", "-C", os.path.dirname(os.path.abspath(__file__)),
                              "describe", "--always", "--dirty"])
        load = " ".join(f"{x:.1f}" for x in os.getloadavg())
        rg = command_output(["rg", "--version"]).splitlines()[0] if "rg" in self.engines else ""
        lines = [
            "# Quorbix peer benchmark",
            "",
            f"- When: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}; commit {git}",
            f"- Machine: {cpu_model()}, {os.cpu_count()} cores, load average {load} at the end "
            "of the run",
            f"- Corpus: {len(chosen)} documents, {corpus.total_bytes(root) / 1e6:.0f} MB, "
            f"selection {corpus.digest(chosen)}: {parts}; in {root}, page cache warmed first",
            f"- Peers: SQLite {self._sqlite_version()} FTS5 from Python "
            f"{platform.python_version()}; {rg}; Recoll {self._recoll_version()}; "
            f"{command_output(['wine', '--version'])}",
            "",
            "How each figure is taken:",
        ]
        return "\n".join(lines + method_notes(self.args) + [""])

    @staticmethod
    def _sqlite_version():
        import sqlite3
        return sqlite3.sqlite_version

    @staticmethod
    def _recoll_version():
        out = command_output(["dpkg-query", "-W", "-f=${Version}", "recollcmd"])
        return out or "unknown"

    def raw(self):
        return {
            "builds": {e: [vars(b) for b in bs] for e, bs in self.builds.items()},
            "searches": {e: {q: vars(t) for q, t in f.items()} for e, f in self.searches.items()},
            "proposals": {e: {p: vars(t) for p, t in f.items()} for e, f in self.proposals.items()},
        }


def method_notes(args):
    """The method of the run, one Markdown list item a line."""
    all_words = args.all_words
    rg_words = ("one process per query word, over the corpus for the first word, then over "
                "the files found for each further word; the time is the whole chain"
                if all_words else
                "one process with one -e per query word; it lists the documents and does not "
                "rank them")
    notes = [
        "Quorbix native: bench/engine_timer (Release, clang-14) calls the engine core "
        f"in-process, pinned to one core (taskset -c {args.core}), its threads included; the "
        "4-core column pins it to cores 0-3 (no ratios: it shows what the engine's threads "
        "give). Quorbix under Wine (not pinned): the Windows build's engine_timer.exe creates "
        "\"Quorbix.Engine\" through COM, sets QUORBIX_INDEX_DIR to a private index folder first, connects "
        "the front end's event sink and calls IEngine as the front end does (index 1|4 = text "
        "and HTML). Build wall and CPU seconds are taken in-process around the build "
        "(ResetIndexPath, AddIndexPath, index); peak memory is the process's peak resident "
        "size (for Wine, of the Wine process).",
        "A search is InitSearch + ExecuteSearch + CreateRTF of the first page of 20, timed "
        "in-process (QueryPerformanceCounter under Wine); a query with a word that is not "
        "indexed ends at the failing InitSearch, as in the front end. Proposals: "
        "GenerateWordProposals and GetWordProposal for every proposal; fetching stops after "
        "20 s (the row then says after how many, and the time is a lower bound).",
        "Quorbix finds the documents holding any of the query words, ranked by how many they "
        "hold; the peers here find the documents holding "
        f"{'every one' if all_words else 'any'} of the words. Where a word is not indexed, "
        "Quorbix answers that it is unknown and lists nothing (the front end then offers "
        "proposals); the peers answer with what they find.",
        "SQLite FTS5: built in a child Python process (reading, tag stripping for HTML, "
        "inserting, commit; wall and CPU inside it, peak of that process); searched "
        f"in-process: MATCH of the words joined by {'AND' if all_words else 'OR'}, every rowid "
        "ORDER BY rank, then the paths of the first 20. Proposals: the fts5vocab terms in the "
        "prefix's range.",
        "Recoll: recollindex with a private configuration folder (text and HTML, no stemming, "
        "its default threads; wall, CPU and peak of the process and its children); per search "
        f"one recollq {'-a' if all_words else '-o'} -E -n 20 process.",
        f"ripgrep: no index, one thread: rg -l -i -w -F -j1 --no-ignore, {rg_words}.",
        "Every engine skips files over 3 MiB (Quorbix's limit: 2 here); Quorbix also stops at "
        "5,000 documents. Result counts differ where the engines' tokenising differs (ripgrep "
        "also matches inside HTML markup).",
        "The folders of a search row are those that Quorbix's results lie in, read from its "
        "index files (bench/index_files.py): the corpus keeps the packages' folder shape, and "
        "the existence check of a search asks about each result's path (on a network drive, "
        "lists each folder once).",
        f"Each search or prefix runs once as a warm-up, then up to {args.runs} times in-process "
        f"({args.process_runs} per process), at least 3, stopping early once its runs have "
        f"taken {args.seconds} s; a warm-up slower than that is the one figure. Builds: the "
        f"median wall of {args.build_runs} runs (Recoll: one).",
        "Ratios are Quorbix's figure divided by the peer's: below 1, Quorbix needs less time, "
        "memory or disk. The last column divides the Windows build's figure by the native "
        "one's.",
    ]
    return ["- " + note for note in notes]


def wine_path(host_path):
    """A host path as Wine's programs see it: drive Z: is the host's root."""
    return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", help="the build tree (default: build)")
    parser.add_argument("--runs", type=int, default=30, help="timed runs per in-process search")
    parser.add_argument("--process-runs", type=int, default=10,
                        help="timed runs per search that starts processes (Recoll, ripgrep)")
    parser.add_argument("--seconds", type=float, default=3.0,
                        help="stop a search's runs early once they have taken this long")
    parser.add_argument("--build-runs", type=int, default=3, help="index builds per engine")
    parser.add_argument("--core", type=int, default=2, help="the core Quorbix native runs on")
    parser.add_argument("--all-words", action="store_true",
                        help="peers find the documents holding every query word, not any")
    parser.add_argument("--skip", nargs="*", default=[], choices=ENGINES,
                        help="engines to leave out")
    args = parser.parse_args()

    if not peers.fts5_peer.fts5_available():
        sys.exit("bench: this Python's sqlite3 has no FTS5")
    log("bench: assembling the corpus")
    root, chosen = corpus.assemble(os.path.join(args.build, "bench", "corpus"))
    root = os.path.abspath(root)
    warm(root)
    run = Run(args, root)
    run.measure()
    table = run.table()
    print(table)
    setup = run.setup_text(root, chosen)
    with open(os.path.join(run.work, "results.md"), "w") as out:
        out.write(setup + "\n" + table + "\n")
    with open(os.path.join(run.work, "results.json"), "w") as out:
        json.dump(run.raw(), out, indent=1)
    log(f"bench: written to {os.path.join(run.work, 'results.md')}")


if __name__ == "__main__":
    main()
