"""Compiles the translators' files (po/*.po) into the table the game reads.

usage: make_catalogue.py OUT.cpp PO...
       make_catalogue.py --page OUT.js PAGE.js PO...

The game's own texts are Japanese and are the message ids; each PO file
gives one language, named by the file. Untranslated and fuzzy messages are
left out, so the game shows the Japanese text for them. The table is sorted
by message id (bytewise, as strcmp compares), and the output is the same
bytes for the same files, whatever order they are named in.

With --page, the table is the one the browser's page reads before the game
has started, as a script: the translations of the texts that PAGE.js hands
to its Tr.
"""
import json
import os
import re
import sys


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        sys.exit(f"{where}: expected a quoted string")
    out = []
    i = 1
    while i < len(text) - 1:
        c = text[i]
        if c == "\\":
            i += 1
            e = text[i]
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(e))
            if out[-1] is None:
                sys.exit(f"{where}: unknown escape \\{e}")
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_po(path):
    """The (msgid, msgstr) pairs of the file that are translated."""
    entries = []
    msgid = msgstr = None
    fuzzy = False
    field = None
    flags = ""

    def finish():
        if msgid and msgstr and not fuzzy:
            entries.append((msgid, msgstr))

    with open(path, encoding="utf-8") as po:
        for number, raw in enumerate(po, 1):
            line = raw.strip()
            where = f"{path}:{number}"
            if not line:
                continue
            if line.startswith("#,"):
                flags = line
                continue
            if line.startswith("#"):
                continue
            if line.startswith("msgctxt") or line.startswith("msgid_plural"):
                sys.exit(f"{where}: contexts and plurals are not used by the game")
            if line.startswith("msgid "):
                finish()
                fuzzy = "fuzzy" in flags
                flags = ""
                msgid, msgstr, field = unquote(line[6:].strip(), where), None, "id"
            elif line.startswith("msgstr "):
                msgstr, field = unquote(line[7:].strip(), where), "str"
            elif line.startswith('"'):
                if field == "id":
                    msgid += unquote(line, where)
                elif field == "str":
                    msgstr += unquote(line, where)
                else:
                    sys.exit(f"{where}: a string outside a message")
            else:
                sys.exit(f"{where}: cannot read this line")
    finish()
    return entries


def c_string(text):
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= byte < 0x7F and c != "?":  # "?" so that "??" never forms a trigraph
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


# A call Tr("...") with one plain string, as the page's script makes it.
TR_CALL = re.compile(r'\bTr\("((?:[^"\\]|\\.)*)"\)')


def page_messages(script_path):
    """The texts the page's script hands to Tr, as the script spells them."""
    with open(script_path, encoding="utf-8") as script:
        text = script.read()
    return {re.sub(r"\\(.)", r"\1", m.group(1)) for m in TR_CALL.finditer(text)}


def page_table(languages, messages):
    """The page's script: each language's translations of `messages`."""
    table = {name: {k: v for k, v in entries if k in messages} for name, entries in languages}
    body = json.dumps(table, ensure_ascii=True, sort_keys=True, indent=2)
    return (
        "// Made by tools/catalogue/make_catalogue.py from po/*.po; not edited by hand.\n"
        "// The page's own texts in each language the game speaks besides its own,\n"
        "// by their Japanese.\n"
        f"var nightglazeTexts = {body};\n"
    )


def write_if_changed(out_path, text):
    # Written only when it changes, so that a rebuild does not recompile it.
    try:
        with open(out_path, encoding="utf-8") as old:
            if old.read() == text:
                return
    except OSError:
        pass
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(text)


def read_languages(po_paths):
    languages = []
    for path in sorted(po_paths, key=os.path.basename):
        name = os.path.splitext(os.path.basename(path))[0]
        entries = sorted(read_po(path), key=lambda e: e[0].encode("utf-8"))
        languages.append((name, entries))
    return languages


def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "--page":
        if len(sys.argv) < 4:
            sys.exit(__doc__)
        languages = read_languages(sys.argv[4:])
        write_if_changed(sys.argv[2], page_table(languages, page_messages(sys.argv[3])))
        return
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out_path = sys.argv[1]
    languages = read_languages(sys.argv[2:])

    lines = [
        "// Made by tools/catalogue/make_catalogue.py from po/*.po; not edited by hand.",
        '#include "i18n/CatalogueTable.h"',
        "",
        "namespace i18n {",
        "namespace {",
        "",
    ]
    for name, entries in languages:
        ident = "k_" + "".join(c if c.isalnum() else "_" for c in name)
        lines.append(f"const CatalogueEntry {ident}[] = {{")
        for msgid, msgstr in entries:
            lines.append(f"    {{{c_string(msgid)},\n     {c_string(msgstr)}}},")
        if not entries:
            lines.append("    {nullptr, nullptr},")
        lines.append("};")
        lines.append("")
    lines.append("const CatalogueLanguage kLanguages[] = {")
    for name, entries in languages:
        ident = "k_" + "".join(c if c.isalnum() else "_" for c in name)
        lines.append(f"    {{{c_string(name)}, {ident}, {len(entries)}}},")
    if not languages:
        lines.append("    {nullptr, nullptr, 0},")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "const CatalogueLanguage* CompiledLanguages() {",
        "    return kLanguages;",
        "}",
        "",
        f"int CompiledLanguageCount() {{",
        f"    return {len(languages)};",
        "}",
        "",
        "}  // namespace i18n",
        "",
    ]
    write_if_changed(out_path, "\n".join(lines))


if __name__ == "__main__":
    main()
