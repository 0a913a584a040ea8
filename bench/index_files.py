"""Reads a Quorbix index as its six files hold it, for figures the engine does not report:
how many folders the documents of a query lie in. The block layouts are those of
engine/store/formats.h."""

import os
import struct

WORD_ENTRIES_PER_BLOCK = 10000
TEXT_BLOCK_BYTES = 100000
FILE_ENTRIES_PER_BLOCK = 500
FILE_ENTRY_BYTES = 216
NAME_BLOCK_BYTES = 25000
POSTINGS_PER_BLOCK = 10000
END_OF_CHAIN = 0xFFFFFFFF


def _fold(byte):
    """The dictionary's case folding of one Windows-1252 byte."""
    if 0x41 <= byte <= 0x5A or (0xC0 <= byte <= 0xDE and byte != 0xD7):
        return byte + 0x20
    if byte in (0x8A, 0x8C, 0x8E):  # S, OE and Z with caron
        return byte + 0x10
    return 0xFF if byte == 0x9F else byte


def _blocks(path, block_bytes):
    with open(path, "rb") as f:
        data = f.read()
    return [data[i:i + block_bytes] for i in range(0, len(data) - block_bytes + 1, block_bytes)]


def _text(blocks, area_bytes, ref):
    """The zero-terminated text at ref: block index * area_bytes + offset in its area."""
    block = blocks[ref // area_bytes]
    start = 4 + ref % area_bytes
    return block[start:block.index(b"\0", start)]


class Index:
    def __init__(self, directory):
        join = lambda name: os.path.join(directory, name)
        texts = _blocks(join("DictWords.bin"), 4 + TEXT_BLOCK_BYTES)
        self._first_posting = {}
        for block in _blocks(join("DictRoot.bin"), 4 + 12 * WORD_ENTRIES_PER_BLOCK):
            (count,) = struct.unpack_from("<I", block)
            for k in range(count):
                text_ref, _, first = struct.unpack_from("<III", block, 4 + 12 * k)
                word = bytes(_fold(b) for b in _text(texts, TEXT_BLOCK_BYTES, text_ref))
                self._first_posting.setdefault(word, first)
        self._postings = _blocks(join("WordMap.bin"), 4 + 12 * POSTINGS_PER_BLOCK)
        names = _blocks(join("FileNames.bin"), 4 + NAME_BLOCK_BYTES)
        self._paths = {}
        for block in _blocks(join("FileMap.bin"), 4 + FILE_ENTRY_BYTES * FILE_ENTRIES_PER_BLOCK):
            (count,) = struct.unpack_from("<I", block)
            for k in range(count):
                entry = 4 + FILE_ENTRY_BYTES * k
                (number,) = struct.unpack_from("<H", block, entry)
                (name_ref,) = struct.unpack_from("<I", block, entry + 212)
                self._paths[number] = _text(names, NAME_BLOCK_BYTES, name_ref)

    def documents(self, query):
        """The paths of the documents a search for query lists (none when a word is not
        indexed)."""
        found = set()
        for word in query.encode("cp1252").split():
            index = self._first_posting.get(bytes(_fold(b) for b in word))
            if index is None:
                return set()
            while index != END_OF_CHAIN:
                block = self._postings[index // POSTINGS_PER_BLOCK]
                number, _, _, older = struct.unpack_from(
                    "<HHII", block, 4 + 12 * (index % POSTINGS_PER_BLOCK))
                found.add(self._paths[number])
                index = older
        return found

    def folders(self, query):
        """How many folders the documents of a search for query lie in."""
        return len({os.path.dirname(path) for path in self.documents(query)})
