"""The readers' speed on one core: the same real text as a plain text file and as each
office format that LibreOffice saves, read by the engine's readers; per byte of text
taken, each format's cost against the plain text's, reading alone and reading with the
word scanner as the build does; and for the zip packages, inflating and parsing their
XML parts with expat alone, the least that a reader on expat can cost.

  bash tools/bench.sh readers     (installs the packages, builds the timer, runs this)
  python3 bench/reader_speed.py --timer build/bench/bench/reader_timer [--work DIR]
"""

import argparse
import gzip
import os
import subprocess

import office_corpus

SOURCE = "/usr/share/debian-reference/debian-reference.fr.txt.gz"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--timer", required=True, help="the reader_timer program")
    ap.add_argument("--work", default="build/bench/readers", help="working folder")
    ap.add_argument("--rounds", type=int, default=10)
    args = ap.parse_args()
    work = os.path.abspath(args.work)
    root = os.path.join(work, "documents")
    with gzip.open(SOURCE, "rt", encoding="utf-8") as f:
        text = f.read()
    # One piece of about a megabyte of text, made into a text document of every format.
    office_corpus.PIECE_CHARS["text"] = 1 << 20
    office_corpus.PIECES_PER_SOURCE = 1
    kinds = office_corpus.KINDS
    office_corpus.KINDS = [k for k in kinds if k[0] == "text"]
    try:
        made = office_corpus.make(root, work, [("fr", text)])
    finally:
        office_corpus.KINDS = kinds
    plain = next(iter(made.values()))[1]
    files = [plain] + sorted(os.path.join(root, rel) for rel in made)
    out = subprocess.run(["taskset", "-c", "0", args.timer, str(args.rounds)] + files,
                         stdout=subprocess.PIPE, check=True, text=True).stdout
    print("| format | text taken | read: MB/s | read: cost per byte vs .txt | read and scanned: MB/s"
          " | read and scanned: cost per byte vs .txt | XML parts inflated and parsed by expat"
          " alone: cost per byte vs .txt read and scanned |")
    print("|---|---|---|---|---|---|---|")
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) < 7:
            print("| %s | %s |" % (os.path.splitext(fields[0])[1], " ".join(fields[1:])))
            continue
        print("| %s | %s bytes | %s | %s | %s | %s | %s |"
              % (os.path.splitext(fields[0])[1], *fields[1:]))


if __name__ == "__main__":
    main()
