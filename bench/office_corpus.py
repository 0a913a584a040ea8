"""Office documents for the recall benchmark, made from real texts.

Each piece of a source text becomes a flat OpenDocument file written here: a text
document whose first paragraphs go to its header, its footer, a table, a text box and
footnotes, the rest to its body; a spreadsheet with a line a cell over two sheets; a
presentation with a few lines a slide and the next line in the slide's notes.
LibreOffice (headless) then saves each in every format of its kind. A document's
reference words are those of the text put into it, written beside it as a plain text
file, apart from any reading of the saved files.
"""

import os
import re
import shutil
import subprocess
import tempfile
from xml.sax.saxutils import escape

# Formats by kind: (extension, LibreOffice's export filter).
TEXT_FORMATS = [("docx", "docx:MS Word 2007 XML"), ("odt", "odt"),
                ("doc", "doc:MS Word 97"), ("rtf", "rtf")]
SHEET_FORMATS = [("xlsx", "xlsx:Calc MS Excel 2007 XML"), ("ods", "ods")]
SLIDE_FORMATS = [("pptx", "pptx:Impress MS PowerPoint 2007 XML"), ("odp", "odp")]

PIECE_CHARS = {"text": 60000, "sheet": 20000, "slides": 12000}
PIECES_PER_SOURCE = 3

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" '
      'office:version="1.2"')

CONTROL = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]")


def paragraphs(text):
    """The text's lines that hold something, stripped, without characters XML lacks."""
    return [CONTROL.sub(" ", line).strip() for line in text.splitlines() if line.strip()]


def pieces(lines, size):
    """Up to PIECES_PER_SOURCE runs of lines of about size characters each."""
    out, piece, length = [], [], 0
    for line in lines:
        piece.append(line)
        length += len(line) + 1
        if length >= size:
            out.append(piece)
            piece, length = [], 0
            if len(out) == PIECES_PER_SOURCE:
                break
    if piece and len(out) < PIECES_PER_SOURCE:
        out.append(piece)
    return out


def p(line):
    return "<text:p>%s</text:p>" % escape(line)


def text_document(lines):
    """A flat text document holding every line: header, footer, table, text box, notes."""
    lines = list(lines) + [""] * max(0, 12 - len(lines))
    header, footer, cells, box = lines[0], lines[1], lines[2:8], lines[8]
    rows = "".join("<table:table-row>%s</table:table-row>" % "".join(
        "<table:table-cell>%s</table:table-cell>" % p(c) for c in cells[i:i + 2])
        for i in range(0, 6, 2))
    body = ['<table:table table:name="Table1"><table:table-column table:number-columns-repeated="2"/>'
            + rows + "</table:table>",
            '<text:p>%s<draw:frame draw:name="Box1" text:anchor-type="paragraph" svg:width="6cm" '
            'svg:height="3cm"><draw:text-box>%s</draw:text-box></draw:frame></text:p>'
            % (escape(lines[9]), p(box))]
    rest = lines[10:]
    i = 0
    while i < len(rest):
        line = rest[i]
        if i % 15 == 14 and i + 1 < len(rest):
            # The next line becomes this one's footnote.
            body.append('<text:p>%s<text:note text:note-class="footnote"><text:note-citation>'
                        '%d</text:note-citation><text:note-body>%s</text:note-body></text:note>'
                        '</text:p>' % (escape(line), i, p(rest[i + 1])))
            i += 2
            continue
        body.append(p(line))
        i += 1
    return ('<?xml version="1.0" encoding="UTF-8"?><office:document %s '
            'office:mimetype="application/vnd.oasis.opendocument.text">'
            '<office:automatic-styles><style:page-layout style:name="pm1"/></office:automatic-styles>'
            '<office:master-styles><style:master-page style:name="Standard" '
            'style:page-layout-name="pm1"><style:header>%s</style:header><style:footer>%s'
            '</style:footer></style:master-page></office:master-styles>'
            '<office:body><office:text>%s</office:text></office:body></office:document>'
            % (NS, p(header), p(footer), "".join(body)))


def sheet_document(lines):
    """A flat spreadsheet: the lines a cell each, down two sheets."""
    half = (len(lines) + 1) // 2
    tables = []
    for n, part in enumerate((lines[:half], lines[half:])):
        rows = "".join('<table:table-row><table:table-cell office:value-type="string">%s'
                       "</table:table-cell></table:table-row>" % p(line) for line in part)
        tables.append('<table:table table:name="Sheet%d">%s</table:table>' % (n + 1, rows or
                      "<table:table-row><table:table-cell/></table:table-row>"))
    return ('<?xml version="1.0" encoding="UTF-8"?><office:document %s '
            'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body>'
            "<office:spreadsheet>%s</office:spreadsheet></office:body></office:document>"
            % (NS, "".join(tables)))


def slides_document(lines):
    """A flat presentation: four lines a slide in a text box, the fifth in its notes."""
    pages = []
    for n in range(0, len(lines), 5):
        shown, notes = lines[n:n + 4], lines[n + 4:n + 5]
        frame = ('<draw:frame svg:x="1cm" svg:y="1cm" svg:width="24cm" svg:height="15cm">'
                 "<draw:text-box>%s</draw:text-box></draw:frame>" % "".join(p(l) for l in shown))
        note = ('<presentation:notes><draw:frame svg:x="1cm" svg:y="14cm" svg:width="18cm" '
                'svg:height="10cm"><draw:text-box>%s</draw:text-box></draw:frame>'
                "</presentation:notes>" % "".join(p(l) for l in notes)) if notes else ""
        pages.append('<draw:page draw:name="page%d">%s%s</draw:page>' % (n // 5 + 1, frame, note))
    return ('<?xml version="1.0" encoding="UTF-8"?><office:document %s '
            'office:mimetype="application/vnd.oasis.opendocument.presentation"><office:body>'
            "<office:presentation>%s</office:presentation></office:body></office:document>"
            % (NS, "".join(pages)))


KINDS = [("text", ".fodt", text_document, TEXT_FORMATS),
         ("sheet", ".fods", sheet_document, SHEET_FORMATS),
         ("slides", ".fodp", slides_document, SLIDE_FORMATS)]


def make(root, work, sources):
    """Writes the office documents of sources ([(name, text)]) below root/office; returns
    {relative path: (part, reference text file)}."""
    staging = os.path.join(work, "office-staging")
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    made = {}
    profile = tempfile.mkdtemp(prefix="quorbix-recall-office-")
    try:
        for kind, suffix, write, formats in KINDS:
            flats = []
            for name, text in sources:
                for n, piece in enumerate(pieces(paragraphs(text), PIECE_CHARS[kind])):
                    stem = "%s-%s-%d" % (kind, name, n)
                    flat = os.path.join(staging, stem + suffix)
                    with open(flat, "w", encoding="utf-8") as f:
                        f.write(write(piece))
                    with open(os.path.join(staging, stem + ".txt"), "w", encoding="utf-8") as f:
                        f.write("\n".join(piece) + "\n")
                    flats.append(stem)
            for ext, export in formats:
                outdir = os.path.join(root, "office-made", ext)
                os.makedirs(outdir, exist_ok=True)
                subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + profile,
                                "--convert-to", export, "--outdir", outdir]
                               + [os.path.join(staging, s + suffix) for s in flats],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for stem in flats:
                    rel = os.path.join("office-made", ext, stem + "." + ext)
                    if os.path.exists(os.path.join(root, rel)):
                        made[rel] = ("office ." + ext, os.path.join(staging, stem + ".txt"))
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return made
