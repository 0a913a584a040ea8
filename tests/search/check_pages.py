#!/usr/bin/env python3
"""Reads the result pages that engine_tests left in a folder with readers from
outside the project: the HTML pages with html5lib, the RTF pages with unrtf.

Each page NAME comes as NAME.rtf, NAME.html and NAME.expect; the last holds one
fact a line, in the ANSI code page (Windows-1252):
    query <the query words, separated by single spaces>
    found <number of documents found>
    path <full path of a shown document>     (one per block, in rank order)

Usage: check_pages.py FOLDER UNRTF NAME...
Exits 0 when every page reads as expected; prints each fault otherwise.
"""

import subprocess
import sys

import html5lib

ENCODING = "windows-1252"
# The page's fixed texts start without a doctype; that is the one complaint allowed.
ALLOWED_HTML_ERRORS = {"expected-doctype-but-got-start-tag"}
PAGE_SIZE = 20  # the page engine_tests writes: first 0, count 20


class Expectation:
    def __init__(self, path):
        self.query = ""
        self.found = None
        self.paths = []
        with open(path, "rb") as f:
            for raw in f.read().split(b"\n"):
                if not raw:
                    continue
                key, _, value = raw.decode(ENCODING).partition(" ")
                if key == "query":
                    self.query = value
                elif key == "found":
                    self.found = int(value)
                elif key == "path":
                    self.paths.append(value)
                else:
                    raise ValueError("unknown line in %s: %r" % (path, raw))
        if self.found is None:
            raise ValueError("%s names no count" % path)

    def shown(self):
        return "1 - %d" % min(PAGE_SIZE, self.found)


def text_of(element):
    return "".join(element.itertext())


def check_html(name, page, expect, faults):
    if b"\n" in page or b"\r" in page:
        faults.append("%s.html: holds a line break" % name)
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    document = parser.parse(page, useChardet=False)
    if parser.documentEncoding != ENCODING:
        faults.append("%s.html: read as %s" % (name, parser.documentEncoding))
    for position, code, data in parser.errors:
        if code not in ALLOWED_HTML_ERRORS:
            faults.append("%s.html: parse error %s %r at %s" % (name, code, data, position))

    links = document.findall(".//a")
    hrefs = [a.get("href") for a in links]
    texts = [text_of(a) for a in links]
    if hrefs != expect.paths:
        faults.append("%s.html: link targets %r, expected %r" % (name, hrefs, expect.paths))
    if texts != expect.paths:
        faults.append("%s.html: link texts %r, expected %r" % (name, texts, expect.paths))
    for a in links:
        if a.get("target") != "_blank":
            faults.append("%s.html: link %r opens in %r" % (name, a.get("href"), a.get("target")))

    body = " ".join(text_of(document.find("body")).split())
    wanted = [
        "You searched for : %s" % expect.query if expect.query else "You searched for :",
        "Documents found : %d" % expect.found,
        "Documents shown : %s" % expect.shown(),
    ]
    for text in wanted:
        if text not in body:
            faults.append("%s.html: no %r in %r" % (name, text, body))
    blocks = body.count("Words in document:")
    if blocks != len(expect.paths):
        faults.append("%s.html: %d blocks, expected %d" % (name, blocks, len(expect.paths)))


def check_rtf(name, page, expect, unrtf, faults, path):
    if not page.startswith(b"{\\rtf1"):
        faults.append("%s.rtf: does not start as RTF" % name)
    if page.count(b"\n") != page.count(b"\r\n"):
        faults.append("%s.rtf: a line feed without carriage return" % name)
    run = subprocess.run([unrtf, "--text", path], capture_output=True)
    if run.returncode != 0 or run.stderr:
        faults.append("%s.rtf: unrtf failed (%d): %r" % (name, run.returncode, run.stderr))
        return
    output = run.stdout.decode(ENCODING, errors="replace")
    # unrtf starts with a banner of "###" lines and a rule.
    lines = [line.strip() for line in output.split("-----------------", 1)[-1].splitlines()]
    lines = [line for line in lines if line]
    wanted = [
        ("You searched for: " + expect.query).strip(),
        "Documents found : %d" % expect.found,
        "Documents shown : %s" % expect.shown(),
    ]
    if lines[: len(wanted)] != wanted:
        faults.append("%s.rtf: header reads %r, expected %r" % (name, lines[:3], wanted))
    # Each block ends in its statistics; a brace in a path that opened or closed a group
    # would swallow the blocks after it.
    counts = [line for line in lines if line.startswith("Words in document: ")]
    statistics = [line for line in lines if line.startswith("Search statistics:")]
    if len(counts) != len(expect.paths) or len(statistics) != len(expect.paths):
        faults.append("%s.rtf: %d word counts and %d statistics for %d blocks: %r"
                      % (name, len(counts), len(statistics), len(expect.paths), lines))
    words = expect.query.split()
    for line in statistics:
        shown = [part.split("(")[0] for part in line[len("Search statistics:"):].split()]
        if shown != words:
            faults.append("%s.rtf: statistics %r, expected the words %r" % (name, line, words))


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    folder, unrtf, names = argv[1], argv[2], argv[3:]
    faults = []
    for name in names:
        base = "%s/%s" % (folder, name)
        try:
            expect = Expectation(base + ".expect")
            with open(base + ".html", "rb") as f:
                html = f.read()
            with open(base + ".rtf", "rb") as f:
                rtf = f.read()
        except (OSError, ValueError) as error:
            faults.append("%s: %s" % (name, error))
            continue
        check_html(name, html, expect, faults)
        check_rtf(name, rtf, expect, unrtf, faults, base + ".rtf")
        print("%s: %d links, %d documents found" % (name, len(expect.paths), expect.found))
    for fault in faults:
        print("FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
