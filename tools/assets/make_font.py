"""Makes the game's font: the face "しねきゃぷしょん", cut down from Klee One to the
characters the game draws, byte for byte the same on every build: those of
the texts list and of every catalogue, the game's own texts and their
translations.

usage: make_font.py SOURCE.ttf COPYRIGHT TEXTS OUT.ttf OUT-LICENSE.txt [PO...]
"""
import io
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "しねきゃぷしょん"
POSTSCRIPT_NAME = "Cinecaption227"


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue"))
from make_catalogue import read_po  # noqa: E402


def wanted_characters(texts_path, po_paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    with open(texts_path, encoding="utf-8") as texts:
        for line in texts:
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            chars.update(line)
    for path in po_paths:
        for source, text in read_po(path):
            chars.update(source)
            chars.update(text)
    return sorted(chars - {"\n", "\t"})


def rename(font):
    names = font["name"]
    # Keep the copyright, licence and version records; every name that tells
    # the family apart is replaced, in every platform and language, so that
    # no record still announces the source face.
    for record in list(names.names):
        if record.nameID in (16, 17, 18, 21, 22):
            names.removeNames(nameID=record.nameID)
    for record in names.names:
        if record.nameID in (1, 4):
            record.string = FAMILY
        elif record.nameID == 3:
            record.string = "1.000;" + POSTSCRIPT_NAME
        elif record.nameID == 6:
            record.string = POSTSCRIPT_NAME
    for record in names.names:
        if record.nameID in (1, 4) and record.platformID == 1:
            # The Mac Roman records cannot hold kana; an ASCII family there
            # would give fontconfig a second family name.
            names.removeNames(nameID=record.nameID, platformID=1)
    if not any(r.nameID == 1 and r.platformID == 3 for r in names.names):
        names.setName(FAMILY, 1, 3, 1, 0x409)
    if not any(r.nameID == 4 and r.platformID == 3 for r in names.names):
        names.setName(FAMILY, 4, 3, 1, 0x409)
    if not any(r.nameID == 6 for r in names.names):
        names.setName(POSTSCRIPT_NAME, 6, 3, 1, 0x409)
    font["post"].formatType = 3.0  # no glyph names: smaller, nothing relies on them


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    source, copyright_path, texts_path, out_font, out_licence = sys.argv[1:6]
    chars = wanted_characters(texts_path, sys.argv[6:])

    font = TTFont(source, recalcTimestamp=False)
    cmap = font.getBestCmap()
    missing = [c for c in chars if ord(c) not in cmap]
    if missing:
        sys.exit("the font source lacks: " + " ".join(f"U+{ord(c):04X} {c}" for c in missing))

    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.hinting = True
    options.drop_tables += ["DSIG", "vhea", "vmtx"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    rename(font)
    # The source's own dates: the same bytes on every build.
    font["head"].modified = font["head"].created

    buffer = io.BytesIO()
    font.save(buffer, reorderTables=True)
    with open(out_font, "wb") as out:
        out.write(buffer.getvalue())

    with open(copyright_path, encoding="utf-8") as text:
        copyright_text = text.read()
    with open(out_licence, "w", encoding="utf-8") as out:
        out.write(
            "cinecaption227.ttf (the face \"しねきゃぷしょん\") is a renamed subset of\n"
            "Klee One SemiBold by The Klee Project Authors, under the SIL Open Font\n"
            "License 1.1. The renamed face is a Modified Version in the licence's\n"
            "sense and carries no Reserved Font Name. The copyright notice and\n"
            "licence of the source follow.\n\n")
        out.write(copyright_text)


if __name__ == "__main__":
    main()
