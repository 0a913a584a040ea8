"""The benchmark corpus: real documentation from two Debian packages, copied into one folder
under the build tree, the same selection of files every time.

  linux-html/      the first 3,185 HTML pages, sorted by path, of linux-doc-6.1's html/
  python-html/     python3.11-doc's HTML pages outside _sources
  python-sources/  python3.11-doc's _sources .txt files
  kernel-rst/      the first 800 .rst.gz files, sorted by path, of linux-doc-6.1's
                   Documentation/, unpacked, each as <name>.txt
"""

import gzip
import hashlib
import os
import shutil
import sys

LINUX_DOC = "/usr/share/doc/linux-doc-6.1"
PYTHON_DOC = "/usr/share/doc/python3.11/html"
LINUX_HTML_PAGES = 3185
KERNEL_RST_FILES = 800
MANIFEST = "manifest.txt"
# What the two packages (Debian 12) hold: documents per corpus part.
EXPECTED = {"linux-html": 3185, "python-html": 530, "python-sources": 497, "kernel-rst": 800}


def _files_below(top, keep):
    """Paths relative to top of the files below it that keep accepts, sorted by path."""
    found = []
    for folder, dirs, names in os.walk(top):
        dirs.sort()
        for name in names:
            relative = os.path.relpath(os.path.join(folder, name), top)
            if keep(relative):
                found.append(relative)
    return sorted(found)


def selection():
    """(source path, corpus path relative to the corpus folder, unpack) for every document."""
    chosen = []
    linux_html = _files_below(os.path.join(LINUX_DOC, "html"), lambda p: p.endswith(".html"))
    for rel in linux_html[:LINUX_HTML_PAGES]:
        source = os.path.join(LINUX_DOC, "html", rel)
        chosen.append((source, os.path.join("linux-html", rel), False))
    in_sources = lambda p: p.split(os.sep)[0] == "_sources"
    for rel in _files_below(PYTHON_DOC, lambda p: p.endswith(".html") and not in_sources(p)):
        chosen.append((os.path.join(PYTHON_DOC, rel), os.path.join("python-html", rel), False))
    for rel in _files_below(PYTHON_DOC, lambda p: p.endswith(".txt") and in_sources(p)):
        target = os.path.join("python-sources", os.path.relpath(rel, "_sources"))
        chosen.append((os.path.join(PYTHON_DOC, rel), target, False))
    rst = _files_below(os.path.join(LINUX_DOC, "Documentation"), lambda p: p.endswith(".rst.gz"))
    for rel in rst[:KERNEL_RST_FILES]:
        target = os.path.join("kernel-rst", rel[: -len(".rst.gz")] + ".txt")
        chosen.append((os.path.join(LINUX_DOC, "Documentation", rel), target, True))
    return chosen


def counts(chosen):
    """Documents per corpus part, by the part's folder name."""
    parts = {}
    for _, target, _ in chosen:
        part = target.split(os.sep)[0]
        parts[part] = parts.get(part, 0) + 1
    return parts


def _manifest_text(chosen):
    lines = []
    for source, target, unpack in chosen:
        info = os.stat(source)
        lines.append(f"{target}\t{source}\t{info.st_size}\t{int(info.st_mtime)}\t{int(unpack)}")
    return "\n".join(lines) + "\n"


def assemble(folder):
    """Makes folder hold exactly the selection; skips the copy when an identical selection is
    already there. Returns (documents root, selection)."""
    chosen = selection()
    found = counts(chosen)
    if any(found.get(part, 0) == 0 for part in EXPECTED):
        # A dpkg "path-exclude" for /usr/share/doc (minimal images) leaves the packages empty.
        raise SystemExit(f"corpus: a part is missing below {LINUX_DOC} or {PYTHON_DOC}: {found}")
    if found != EXPECTED:
        print(f"corpus: other counts than on Debian 12: {found}", file=sys.stderr)
    manifest = _manifest_text(chosen)
    root = os.path.join(folder, "documents")
    manifest_path = os.path.join(folder, MANIFEST)
    if os.path.isdir(root) and os.path.exists(manifest_path):
        with open(manifest_path) as existing:
            if existing.read() == manifest:
                return root, chosen
    shutil.rmtree(folder, ignore_errors=True)
    for source, target, unpack in chosen:
        destination = os.path.join(root, target)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        if unpack:
            with gzip.open(source, "rb") as packed, open(destination, "wb") as out:
                shutil.copyfileobj(packed, out)
        else:
            shutil.copyfile(source, destination)
    with open(manifest_path, "w") as out:
        out.write(manifest)
    return root, chosen


def total_bytes(root):
    return sum(os.path.getsize(os.path.join(d, n)) for d, _, names in os.walk(root) for n in names)


def digest(chosen):
    """A short fingerprint of the selection, for the report."""
    return hashlib.sha256("".join(t + "\n" for _, t, _ in chosen).encode()).hexdigest()[:12]
