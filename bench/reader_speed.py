"""The readers' speed on one core: the same real text as a plain text file and as each
office format that LibreOffice saves, and as PDF, read by the engine's readers; per byte
of text taken, each format's cost against the plain text's, reading alone and reading
with the word scanner as the build does; and for the zip packages, inflating and parsing
their XML parts with expat alone, the least that a reader on expat can cost.

Sets against their plain text peers, each timed in the same run as its peer:
- the French Debian reference (a megabyte of it) in every text document format;
- that text and the German one written as PDF by LibreOffice;
- the PDFs that Debian's packages ship (the recall benchmark's set), all together, against
  what pdftotext (poppler-utils, used here only to measure) takes from them as .txt files.

  bash tools/bench.sh readers     (installs the packages, builds the timer, runs this)
  python3 bench/reader_speed.py --timer build/bench/bench/reader_timer [--work DIR]
"""

import argparse
import gzip
import os
import shutil
import subprocess
import tempfile

import office_corpus
import recall

SOURCE = "/usr/share/debian-reference/debian-reference.%s.txt.gz"
PIECE_CHARS = 1 << 20


def plain_piece(language, path):
    """Writes about a megabyte of the Debian reference in language to path as UTF-8."""
    with gzip.open(SOURCE % language, "rt", encoding="utf-8") as f:
        lines = office_corpus.paragraphs(f.read())
    piece = office_corpus.pieces(lines, PIECE_CHARS)[0]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(piece) + "\n")


def office_files(root, work):
    """The French piece in every text document format: (plain text, [files])."""
    with gzip.open(SOURCE % "fr", "rt", encoding="utf-8") as f:
        text = f.read()
    office_corpus.PIECE_CHARS["text"] = PIECE_CHARS
    office_corpus.PIECES_PER_SOURCE = 1
    kinds = office_corpus.KINDS
    office_corpus.KINDS = [k for k in kinds if k[0] == "text"]
    try:
        made = office_corpus.make(root, work, [("fr", text)])
    finally:
        office_corpus.KINDS = kinds
    plain = next(iter(made.values()))[1]
    return plain, sorted(os.path.join(root, rel) for rel in made)


def libreoffice_pdfs(folder):
    """The French and German pieces as text and as PDF: [(plain text, pdf)]."""
    os.makedirs(folder, exist_ok=True)
    texts = []
    for language in ("fr", "de"):
        path = os.path.join(folder, "reference-%s.txt" % language)
        plain_piece(language, path)
        texts.append(path)
    profile = tempfile.mkdtemp(prefix="quorbix-readers-office-")
    try:
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile,
                        "--infilter=Text (encoded):UTF8,LF,,,", "--convert-to", "pdf",
                        "--outdir", folder] + texts,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return [(t, t[:-4] + ".pdf") for t in texts]


def shipped_pdfs(folder):
    """Each PDF of Debian's packages that the recall benchmark takes, beside the text
    pdftotext takes from it: [(text, pdf)]."""
    os.makedirs(folder, exist_ok=True)
    pairs, seen = [], set()
    for top in recall.SHIPPED_PDF_FOLDERS:
        for src in recall.files_below(top, ".pdf"):
            real = os.path.realpath(src)
            if real in seen or os.path.getsize(real) > 64 * 1024 * 1024:
                continue
            seen.add(real)
            text = os.path.join(folder, os.path.relpath(src, "/usr/share").replace(os.sep, "-"))
            text = text[:-4] + ".txt"
            if not os.path.exists(text):
                subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", real, text], check=False)
            if os.path.exists(text) and os.path.getsize(text) > 0:
                pairs.append((text, real))
    return pairs


def time_files(timer, rounds, files):
    """{file: (bytes, read seconds, read and scanned seconds, XML parsed alone seconds or
    None)}, or a string when not read."""
    out = subprocess.run(["taskset", "-c", "0", timer, str(rounds)] + files,
                         stdout=subprocess.PIPE, check=True, text=True).stdout
    results = {}
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) < 5:
            results[fields[0]] = " ".join(fields[1:])
            continue
        alone = None if fields[4] == "-" else float(fields[4])
        results[fields[0]] = (int(fields[1]), float(fields[2]), float(fields[3]), alone)
    return results


def row(name, taken, peer):
    """A table row: name, taken (bytes, read s, scanned s, alone s) against peer's."""
    size, read, scanned, alone = taken
    peer_size, peer_read, peer_scanned, _ = peer
    floor = "-" if alone is None else "%.2f" % ((alone / size) / (peer_scanned / peer_size))
    return "| %s | %d bytes | %.1f | %.2f | %.1f | %.2f | %s |" % (
        name, size, size / read / 1e6, (read / size) / (peer_read / peer_size),
        size / scanned / 1e6, (scanned / size) / (peer_scanned / peer_size), floor)


def total(results, files):
    """The sums over files that were read."""
    taken = [results[f] for f in files if isinstance(results.get(f), tuple)]
    return tuple(sum(t[i] for t in taken) for i in range(3)) + (None,)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--timer", required=True, help="the reader_timer program")
    ap.add_argument("--work", default="build/bench/readers", help="working folder")
    ap.add_argument("--rounds", type=int, default=10)
    ap.add_argument("--shipped-rounds", type=int, default=3,
                    help="rounds for the PDFs of Debian's packages")
    ap.add_argument("--no-shipped", action="store_true",
                    help="leave out the PDFs of Debian's packages")
    args = ap.parse_args()
    work = os.path.abspath(args.work)
    root = os.path.join(work, "documents")
    plain, office = office_files(root, work)
    made = libreoffice_pdfs(os.path.join(root, "pdf-made"))
    files = [plain] + office + [f for pair in made for f in pair]
    results = time_files(args.timer, args.rounds, files)
    print("| format | text taken | read: MB/s | read: cost per byte vs .txt | read and scanned: MB/s"
          " | read and scanned: cost per byte vs .txt | XML parts inflated and parsed by expat"
          " alone: cost per byte vs .txt read and scanned |")
    print("|---|---|---|---|---|---|---|")

    def show(name, taken, peer):
        if not isinstance(taken, tuple) or not isinstance(peer, tuple):
            print("| %s | %s |" % (name, taken if not isinstance(taken, tuple) else peer))
        else:
            print(row(name, taken, peer))

    for path in [plain] + office:
        show(os.path.splitext(path)[1], results[path], results[plain])
    for text, pdf in made:
        show(".pdf (LibreOffice, %s)" % os.path.basename(text)[-6:-4], results[pdf], results[text])
    if args.no_shipped:
        return
    pairs = shipped_pdfs(os.path.join(work, "shipped-text"))
    results = time_files(args.timer, args.shipped_rounds, [f for pair in pairs for f in pair])
    pdfs = [pdf for _, pdf in pairs]
    unread = [p for p in pdfs if not isinstance(results.get(p), tuple)]
    read = [pair for pair in pairs if pair[1] not in unread]
    show(".pdf (%d shipped by Debian's packages, %d not read)" % (len(pdfs), len(unread)),
         total(results, [pdf for _, pdf in read]), total(results, [text for text, _ in read]))
    for path in unread:
        print("not read: %s" % path)


if __name__ == "__main__":
    main()
