"""Recall benchmark: which words a reader sees in real documents a search finds.

Documents: current documentation installed from Debian packages, UTF-8, in English and
ten Western European languages, as HTML and plain text, and a share of the plain text
saved again the ways Windows editors save it (UTF-8 with a byte-order mark, UTF-16 of
either byte order, Windows-1252). With --code-page, the engine runs under that ANSI code
page instead, over the Debian handbook (and the installation guide where it has the
language) in the languages of the code page: every page in UTF-8 and saved in the code
page, every fourth page's text as a text file both ways (65001: all those languages, in
UTF-8). The reference is written here, apart from the engine: each file is decoded as an
editor or a browser would (mark, declared charset, UTF-8, else the code page), HTML
reduced to the text a browser shows (no scripts or styles, entities resolved, every
element's text a run of its own: the stylesheets of these pages put inline elements such
as the navigation's on lines of their own, which a reading without styles cannot tell),
and words are cut from it as the engine's scanner cuts them (its word characters, the
letters, marks, numbers and currency signs with "$", "@", "^" and "~"; digits join words,
a period does not, digits around one period make a number), those that hold a letter
counted; control characters separate, as the readers make them spaces. A (document,
word) pair is found when a search for the word, typed in the ANSI code page, lists the
document. Words with a character outside the code page cannot be typed into this
system's index at all and are only counted.
Under Windows-1252, every European and every 20th English plain text is also saved by
LibreOffice (headless) as a Word 97-2003 document and as RTF; their reference words are
those of the text they were made from.
Pieces of the European plain texts are also made into office documents there (bench/
office_corpus.py: text documents with headers, footers, footnotes, a table and a text
box; spreadsheets; presentations with notes) that LibreOffice (headless) saves in every
office format; their reference words are those of the text put into them.

PDF documents come in two sets: text files of the same documentation written as PDF by
LibreOffice (headless), whose reference is the source text, and the PDF files that
Debian's packages ship (R's manuals, TeX Live's documentation, gnuplot's and Asymptote's
manuals, and those of the documentation above), whose reference is the text that
poppler's pdftotext takes from them (used here only to measure). The engine reads at most
3 MiB of text from one document: words of a reference beyond that are counted missed.

  bash tools/bench.sh recall      (installs the packages, builds the probe, runs this)
  python3 bench/recall.py --probe build/bench/bench/recall_probe [--work build/bench/recall] [--code-page N]
"""

import argparse
import codecs
import collections
import gzip
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

import office_corpus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import unicode_word_tables  # noqa: E402  the engine's own table of the characters that join words

HANDBOOK = "/usr/share/doc/debian-handbook/html"
HANDBOOK_LANGUAGES = ["ca-ES", "da-DK", "de-DE", "es-ES", "fr-FR", "it-IT", "nb-NO", "nl-NL",
                      "pt-BR", "sv-SE"]
REFERENCE = "/usr/share/debian-reference"
DEVELOPERS = "/usr/share/developers-reference"
MAINT_GUIDE = "/usr/share/doc"
LINUX_DOC = "/usr/share/doc/linux-doc-6.1"
PYTHON_DOC = "/usr/share/doc/python3.11/html"
PACKAGES = (["debian-handbook", "linux-doc-6.1", "python3.11-doc"] +
            ["debian-reference-" + l for l in ("de", "es", "fr", "it", "pt")] +
            ["developers-reference-" + l for l in ("de", "fr", "it")] +
            ["maint-guide-" + l for l in ("de", "es", "fr", "it")])
ENCODED_FORMS = ["utf-8-bom", "utf-16le-bom", "utf-16be-bom", "windows-1252"]
SHIPPED_PDF_FOLDERS = ["/usr/share/doc", "/usr/share/R/doc", "/usr/share/debian-reference",
                       "/usr/share/developers-reference"]
LIBREOFFICE_TEXTS = 40  # text files of the English part written as PDF
# LibreOffice's export filters for the formats that the text is saved in again.
OFFICE_FORMATS = [("doc", "doc:MS Word 97"), ("rtf", "rtf")]
INSTALL_GUIDE = "/usr/share/doc/installation-guide-amd64"
# The languages of each code page in the handbook and the installation guide.
CODE_PAGE_LANGUAGES = {
    1250: [("cs-CZ", "cs"), ("hr-HR", None), ("pl-PL", None), ("ro-RO", "ro")],
    1251: [("ru-RU", "ru")],
    1253: [("el-GR", "el")],
    1254: [("tr-TR", None)],
    1258: [("vi-VN", "vi")],
}
CODE_PAGE_LANGUAGES[65001] = [pair for cp in sorted(CODE_PAGE_LANGUAGES) for pair in CODE_PAGE_LANGUAGES[cp]]


def files_below(top, suffix):
    found = []
    for folder, dirs, names in os.walk(top):
        dirs.sort()
        found += [os.path.join(folder, n) for n in sorted(names) if n.endswith(suffix)]
    return found


def selection():
    """(part, source, target relative path, gzip) for every document, in a fixed order."""
    chosen = []
    for lang in HANDBOOK_LANGUAGES:
        for src in files_below(os.path.join(HANDBOOK, lang), ".html"):
            chosen.append(("european html", src, "handbook/%s/%s" % (lang, os.path.basename(src)), False))
    for src in files_below(REFERENCE, ".html"):
        chosen.append(("european html", src, "reference/" + os.path.basename(src), False))
    for src in files_below(DEVELOPERS, ".html"):
        chosen.append(("european html", src, "developers/" + os.path.relpath(src, DEVELOPERS).replace(os.sep, "-"), False))
    for lang in ("de", "es", "fr", "it"):
        for src in files_below(os.path.join(MAINT_GUIDE, "maint-guide-" + lang, "html"), ".html"):
            chosen.append(("european html", src, "maint-guide/" + os.path.basename(src), False))
    texts = files_below(REFERENCE, ".txt.gz")
    texts += [os.path.join(MAINT_GUIDE, "maint-guide-%s/maint-guide.%s.txt.gz" % (l, l))
              for l in ("de", "es", "fr", "it")]
    for src in texts:
        chosen.append(("european text", src, "text/" + os.path.basename(src)[:-3], True))
    for src in files_below(os.path.join(LINUX_DOC, "html"), ".html")[:700]:
        chosen.append(("english html", src, "linux-html/" + os.path.relpath(src, LINUX_DOC).replace(os.sep, "-"), False))
    pages = [p for p in files_below(PYTHON_DOC, ".html") if "/_sources/" not in p]
    for src in pages[:400]:
        chosen.append(("english html", src, "python-html/" + os.path.relpath(src, PYTHON_DOC).replace(os.sep, "-"), False))
    for src in files_below(os.path.join(PYTHON_DOC, "_sources"), ".txt")[:400]:
        chosen.append(("english text", src, "python-text/" + os.path.relpath(src, PYTHON_DOC).replace(os.sep, "-"), False))
    rst = files_below(os.path.join(LINUX_DOC, "Documentation"), ".rst.gz")[:400]
    for src in rst:
        chosen.append(("english text", src, "kernel-text/" + os.path.relpath(src, LINUX_DOC).replace(os.sep, "-")[:-7] + ".txt", True))
    return chosen


def office_sources(chosen):
    """(name, text) of the European plain texts, the sources of the office documents."""
    sources = []
    for part, src, rel, unpack in chosen:
        if part == "european text":
            name = os.path.basename(rel).replace(".txt", "").replace(".", "-")
            sources.append((name, read_source(src, unpack).decode("utf-8")))
    return sources


def read_source(src, unpack):
    with (gzip.open(src, "rb") if unpack else open(src, "rb")) as f:
        return f.read()


def encode_as(text, form, is_html):
    """text saved in form, or None when it cannot be."""
    if is_html:
        label = form if form.startswith("windows-") else "utf-8"
        text = re.sub(r"charset=[\"']?utf-8", "charset=" + label, text, count=1, flags=re.I)
        if form.startswith("windows-") and form != "windows-1252":
            text = re.sub(r"(<\?xml[^>]*encoding=[\"'])utf-8", r"\g<1>" + label, text, count=1, flags=re.I)
    if form == "utf-8-bom":
        return codecs.BOM_UTF8 + text.encode("utf-8")
    if form == "utf-16le-bom":
        return codecs.BOM_UTF16_LE + text.encode("utf-16-le")
    if form == "utf-16be-bom":
        return codecs.BOM_UTF16_BE + text.encode("utf-16-be")
    if form == "utf-8":
        return text.encode("utf-8")
    if form != "windows-1252":
        # Saved in the language's own code page as an editor does: '?' for what it lacks.
        return text.encode("cp" + form[len("windows-"):], "replace")
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return None


def assemble(root, pdf_only=False):
    """Writes the documents below root; returns {relative path: part}."""
    if os.path.isdir(root):
        shutil.rmtree(root)
    parts = {}
    chosen = selection()
    if pdf_only:
        assemble_pdfs(root, chosen, parts)
        return parts
    for part, src, rel, unpack in chosen:
        data = read_source(src, unpack)
        if len(data) > 3 * 1024 * 1024:
            continue
        dest = os.path.join(root, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        with open(dest, "wb") as f:
            f.write(data)
        parts[rel] = part
    # Every text file and every 25th page, saved again as Windows editors save text.
    european = [(p, s, r, u) for p, s, r, u in chosen if p.startswith("european")]
    for i, (part, src, rel, unpack) in enumerate(european):
        is_html = rel.endswith(".html")
        if is_html and i % 25 != 0:
            continue
        text = read_source(src, unpack).decode("utf-8")
        for form in ENCODED_FORMS:
            data = encode_as(text, form, is_html)
            if data is None or len(data) > 3 * 1024 * 1024:
                continue
            target = os.path.join("encoded", form, rel.replace("/", "-"))
            dest = os.path.join(root, target)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, "wb") as f:
                f.write(data)
            parts[target] = "saved as " + form
    assemble_pdfs(root, chosen, parts)
    return parts


def assemble_pdfs(root, chosen, parts):
    """The two PDF sets: LibreOffice's from text files (their sources kept beside them as
    .source, which no build reads) and the ones Debian's packages ship."""
    texts = [(src, rel, unpack) for part, src, rel, unpack in chosen if part.endswith("text")]
    european = [t for t in texts if t[1].startswith("text/")]
    english = [t for t in texts if not t[1].startswith("text/")][:LIBREOFFICE_TEXTS]
    staging = os.path.join(root, "pdf-libreoffice")
    os.makedirs(staging, exist_ok=True)
    sources = []
    for src, rel, unpack in european + english:
        name = rel.replace("/", "-")
        if not name.endswith(".txt"):
            name += ".txt"
        path = os.path.join(staging, name[:-4] + ".source")
        with open(path, "wb") as f:
            f.write(read_source(src, unpack))
        text_path = os.path.join(staging, name)
        shutil.copyfile(path, text_path)
        sources.append(text_path)
    for start in range(0, len(sources), 20):
        subprocess.run(["soffice", "--headless", "--infilter=Text (encoded):UTF8,LF,,,",
                        "--convert-to", "pdf", "--outdir", staging] + sources[start:start + 20],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    for text_path in sources:
        os.remove(text_path)
        pdf = text_path[:-4] + ".pdf"
        if os.path.exists(pdf):
            parts[os.path.relpath(pdf, root)] = "pdf by libreoffice"
    seen = set()
    for top in SHIPPED_PDF_FOLDERS:
        for src in files_below(top, ".pdf"):
            real = os.path.realpath(src)
            size = os.path.getsize(real)
            if real in seen or size > 64 * 1024 * 1024:
                continue
            seen.add(real)
            rel = "pdf-shipped/" + os.path.relpath(src, "/usr/share").replace(os.sep, "-")
            dest = os.path.join(root, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copyfile(real, dest)
            parts[rel] = "pdf shipped"


def pdf_reference_words(path):
    """The reference words of a PDF of either set."""
    source = path[:-4] + ".source"
    if os.path.exists(source):
        with open(source, "rb") as f:
            return reference_words(f.read(), False)
    text = subprocess.run(["pdftotext", "-q", "-enc", "UTF-8", path, "-"],
                          stdout=subprocess.PIPE, check=False).stdout.decode("utf-8", "replace")
    return words_of(text)


def office_copies(root, work, chosen):
    """Saves every European and every 20th English text file again through LibreOffice in
    each office format below root; returns {relative path: (part, source text file)}."""
    staging = os.path.join(work, "office-sources")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    sources = []
    texts = [(p, s, r, u) for p, s, r, u in chosen if p.endswith(" text")]
    for i, (part, src, rel, unpack) in enumerate(texts):
        if part.startswith("english") and i % 20 != 0:
            continue
        path = os.path.join(staging, rel.replace("/", "-"))
        if not path.endswith(".txt"):
            path += ".txt"
        with open(path, "wb") as f:
            f.write(read_source(src, unpack))
        sources.append(path)
    copies = {}
    profile = tempfile.mkdtemp(prefix="quorbix-recall-lo-")
    try:
        for ext, export in OFFICE_FORMATS:
            outdir = os.path.join(root, "office", ext)
            os.makedirs(outdir, exist_ok=True)
            subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile,
                            "--infilter=Text (encoded):UTF8", "--convert-to", export, "--outdir", outdir]
                           + sources, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for source in sources:
                rel = os.path.join("office", ext, os.path.basename(source)[:-4] + "." + ext)
                if os.path.exists(os.path.join(root, rel)):
                    copies[rel] = ("saved as ." + ext, source)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return copies
def code_page_documents():
    """(language, source, target name) of the pages of each code page's languages."""
    chosen = []
    for cp in sorted(CODE_PAGE_LANGUAGES):
        if cp == 65001:
            continue
        for handbook, guide in CODE_PAGE_LANGUAGES[cp]:
            for src in sorted(glob_html(os.path.join(HANDBOOK, handbook))):
                chosen.append((handbook, src, "handbook-" + os.path.basename(src)))
            if guide:
                for src in sorted(glob_html(os.path.join(INSTALL_GUIDE, guide))):
                    chosen.append((handbook, src, "install-" + os.path.basename(src)))
    return chosen


def glob_html(folder):
    return [os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".html")] if os.path.isdir(folder) else []


def assemble_code_page(root, code_page):
    """The documents of code_page's languages below root, each page saved in UTF-8 and in the
    code page (UTF-8 alone for 65001), and every fourth page's text as a text file the same
    two ways; returns {relative path: part}."""
    if os.path.isdir(root):
        shutil.rmtree(root)
    languages = {h for h, _ in CODE_PAGE_LANGUAGES[code_page]}
    forms = ["utf-8"] if code_page == 65001 else ["utf-8", "windows-%d" % code_page]
    parts = {}
    pages = [d for d in code_page_documents() if d[0] in languages]
    for i, (language, src, name) in enumerate(pages):
        html_text = read_source(src, False).decode("utf-8")
        plain = visible_text(html_text) if i % 4 == 0 else None
        for form in forms:
            for is_html, text, suffix in ((True, html_text, ""), (False, plain, ".txt")):
                if text is None:
                    continue
                data = encode_as(text, form, is_html)
                if len(data) > 3 * 1024 * 1024:
                    continue
                rel = os.path.join(form, language, name + suffix)
                dest = os.path.join(root, rel)
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                with open(dest, "wb") as f:
                    f.write(data)
                parts[rel] = "%s %s, %s" % (language, "page" if is_html else "text", form)
    return parts


# ---- the reference: what a reader sees ----

DECLARED = re.compile(rb"""<meta[^>]*charset\s*=\s*["']?([A-Za-z0-9_:.-]+)|<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9_:.-]+)""", re.I)


def decode_like_an_editor(data, is_html, code_page=1252):
    if data.startswith(codecs.BOM_UTF8):
        return data[3:].decode("utf-8", "replace")
    if data.startswith(codecs.BOM_UTF16_LE):
        return data[2:].decode("utf-16-le", "replace")
    if data.startswith(codecs.BOM_UTF16_BE):
        return data[2:].decode("utf-16-be", "replace")
    if is_html:
        m = DECLARED.search(data[:1024])
        if m:
            label = (m.group(1) or m.group(2)).decode("ascii").lower()
            try:
                return data.decode(codecs.lookup(label).name, "replace")
            except LookupError:
                pass
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode(codec_of(code_page), "replace")


def codec_of(code_page):
    return "utf-8" if code_page == 65001 else "cp%d" % code_page


class VisibleText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []
        self.hidden = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.hidden += 1
        self.parts.append(" ")

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.hidden:
            self.hidden -= 1
        self.parts.append(" ")

    def handle_data(self, data):
        if not self.hidden:
            self.parts.append(data)


def scanner_tokens():
    """The tokens of the engine's scanner: a number of digits around one period, a period
    and digits, else the longest run of word characters and digits."""
    starts = unicode_word_tables.join_starts() + [(unicode_word_tables.LAST + 1, None)]
    joining = "".join("\\U%08X-\\U%08X" % (first, after - 1)
                      for (first, joins), (after, _) in zip(starts, starts[1:]) if joins)
    return re.compile(r"[0-9]+\.[0-9]+|\.[0-9]+|[A-Za-z0-9$@^~\x7f%s]+" % joining)


TOKEN = scanner_tokens()


def words_of(text):
    """The words of text a search can find: the scanner's tokens that hold a letter."""
    return {w for w in TOKEN.findall(text) if any(c.isalpha() for c in w)}


def visible_text(text):
    parser = VisibleText()
    parser.feed(text)
    parser.close()
    return "".join(parser.parts)


def reference_words(data, is_html, code_page=1252):
    text = decode_like_an_editor(data, is_html, code_page)
    if is_html:
        text = visible_text(text)
    return words_of(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--probe", required=True, help="the recall_probe program")
    ap.add_argument("--work", default="build/bench/recall", help="working folder")
    ap.add_argument("--keep-corpus", action="store_true", help="reuse the documents already there")
    ap.add_argument("--misses", type=int, default=0, help="also list the N words missed most often")
    ap.add_argument("--code-page", type=int, default=1252,
                    help="the ANSI code page to run the engine under; 1252 takes the Western European "
                         "documents, another their own languages' (65001: all of them, in UTF-8)")
    ap.add_argument("--worst", type=int, default=0, help="also list the N PDFs read worst")
    ap.add_argument("--pdf-only", action="store_true", help="the two PDF sets alone")
    args = ap.parse_args()
    cp = args.code_page
    work = os.path.abspath(args.work if cp == 1252 else "%s-%d" % (args.work, cp))
    root = os.path.join(work, "documents")
    parts_file = os.path.join(work, "parts.tsv")
    if args.keep_corpus and os.path.exists(parts_file):
        rows = [line.rstrip("\n").split("\t") for line in open(parts_file, encoding="utf-8")]
    else:
        os.makedirs(work, exist_ok=True)
        if cp == 1252:
            parts = assemble(root, args.pdf_only)
            copies = {} if args.pdf_only else office_copies(root, work, selection())
            made = {} if args.pdf_only else office_corpus.make(root, work, office_sources(selection()))
        else:
            parts = assemble_code_page(root, cp)
            copies = {}
            made = {}
        rows = [[rel, part, os.path.join(root, rel)] for rel, part in sorted(parts.items())]
        rows += [[rel, part, source] for rel, (part, source) in sorted(copies.items())]
        rows += [[rel, part, source] for rel, (part, source) in sorted(made.items())]
        with open(parts_file, "w", encoding="utf-8") as f:
            for row in rows:
                f.write("\t".join(row) + "\n")
    parts = {rel: part for rel, part, _ in rows}
    sources = {rel: source for rel, _, source in rows}

    pairs = {}  # rel -> words, those of the text a document was made from
    for rel in sorted(parts):
        if rel.endswith(".pdf"):
            pairs[rel] = pdf_reference_words(sources[rel])
            continue
        with open(sources[rel], "rb") as f:
            pairs[rel] = reference_words(f.read(), sources[rel].endswith(".html"), cp)
    typable = sorted({w for ws in pairs.values() for w in ws if can_type(w, cp)})
    words_file = os.path.join(work, "words.txt")
    with open(words_file, "wb") as f:
        for w in typable:
            f.write(w.encode(codec_of(cp)) + b"\n")
    index_dir = os.path.join(work, "index") + os.sep
    shutil.rmtree(index_dir, ignore_errors=True)
    os.makedirs(index_dir)
    env = dict(os.environ, QUORBIX_ANSI_CODE_PAGE=str(cp))
    out = subprocess.run([args.probe, index_dir, root, words_file], stdout=subprocess.PIPE, check=True,
                         env=env).stdout
    docs = {}
    found = collections.defaultdict(set)
    for line in out.split(b"\n"):
        fields = line.split(b"\t")
        if fields[0] == b"doc":
            docs[int(fields[1])] = (int(fields[2]), os.path.relpath(fields[3].decode(codec_of(cp)), root))
        elif fields[0] == b"word":
            found[typable[int(fields[1])]] = {int(n) for n in fields[2:]}
        elif fields[0] == b"error":
            sys.exit("recall_probe: " + fields[1].decode())
    number = {rel: n for n, (_, rel) in docs.items()}
    indexed_words = {rel: count for count, rel in docs.values()}

    table = collections.OrderedDict()
    for rel in sorted(parts, key=lambda r: parts[r]):
        row = table.setdefault(parts[rel], {"docs": 0, "unread": 0, "ascii": [0, 0], "other": [0, 0], "outside": 0})
        row["docs"] += 1
        if pairs[rel] and indexed_words.get(rel, 0) == 0:
            row["unread"] += 1
        n = number.get(rel)
        for w in pairs[rel]:
            if not can_type(w, cp):
                row["outside"] += 1
                continue
            cell = row["ascii"] if w.isascii() else row["other"]
            cell[0] += 1
            cell[1] += n is not None and n in found[w]
    if args.misses:
        missed = collections.Counter()
        where = {}
        for rel, words in pairs.items():
            n = number.get(rel)
            for w in words:
                if can_type(w, cp) and not (n is not None and n in found[w]):
                    missed[w] += 1
                    where.setdefault(w, rel)
        for w, count in missed.most_common(args.misses):
            print("missed\t%d\t%s\t%s" % (count, w, where[w]))
    if args.worst:
        scores = []
        for rel, words in pairs.items():
            if not rel.endswith(".pdf") or not words:
                continue
            n = number.get(rel)
            typed = [w for w in words if can_type(w)]
            hit = sum(1 for w in typed if n is not None and n in found[w])
            scores.append((hit / max(1, len(typed)), len(typed), rel))
        for score, count, rel in sorted(scores)[:args.worst]:
            print("worst\t%.3f\t%d\t%s" % (score, count, rel))
    for rel in sorted(parts):
        if rel.endswith(".pdf") and pairs[rel] and indexed_words.get(rel, 0) == 0:
            print("not read\t%s" % rel)
    total = {"docs": 0, "unread": 0, "ascii": [0, 0], "other": [0, 0], "outside": 0}
    for row in table.values():
        for k in ("docs", "unread", "outside"):
            total[k] += row[k]
        for k in ("ascii", "other"):
            total[k][0] += row[k][0]
            total[k][1] += row[k][1]
    table["all"] = total

    def pct(cell):
        return "%.2f %% of %d" % (100.0 * cell[1] / cell[0], cell[0]) if cell[0] else "-"

    print("Under code page %d:" % cp)
    print("| part | documents | not read | pairs found, ASCII words | pairs found, non-ASCII words | pairs outside the code page |")
    print("|---|---|---|---|---|---|")
    for name, row in table.items():
        print("| %s | %d | %d | %s | %s | %d |" % (name, row["docs"], row["unread"], pct(row["ascii"]),
                                                pct(row["other"]), row["outside"]))


def can_type(word, code_page=1252):
    try:
        spelt = word.encode(codec_of(code_page))
    except UnicodeEncodeError:
        return False
    return len(spelt) < 256


if __name__ == "__main__":
    main()
