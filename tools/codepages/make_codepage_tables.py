#!/usr/bin/env python3
"""Writes the archive's code page tables as a C++ header.

The tables are read from the build machine's iconv (the C library's own
converters), so that the game and the packer decode and encode archive names
on every platform exactly as the Linux build always has, without a converter
of the platform's at run time.

For each page: the decode table maps every byte, and for double-byte pages
every lead and trail pair, that iconv accepts to its character; the encode
table maps every character of the Basic Multilingual Plane that iconv can
write to its bytes (one to three: a few single-byte pages write a
precomposed letter as its letter and a combining mark). ASCII stays itself on every page and is left
out of both tables.

Usage: make_codepage_tables.py OUTPUT.h
"""

import ctypes
import ctypes.util
import sys

# The Windows ANSI code pages: the pages an archive's names are written in.
SINGLE_BYTE = [874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]
DOUBLE_BYTE = [932, 936, 949, 950]

libc = ctypes.CDLL(ctypes.util.find_library("c") or None, use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p,
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
FAILED = ctypes.c_size_t(-1).value


class Converter:
    def __init__(self, to, frm):
        self.handle = libc.iconv_open(to.encode(), frm.encode())
        if self.handle is None or self.handle == FAILED:
            sys.exit(f"iconv has no converter from {frm} to {to}")
        self.out = ctypes.create_string_buffer(64)

    def __call__(self, data):
        """The converted bytes, or None when iconv refuses the input."""
        libc.iconv(self.handle, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        src = ctypes.c_char_p(ctypes.addressof(source))
        src_left = ctypes.c_size_t(len(data))
        dst = ctypes.c_char_p(ctypes.addressof(self.out))
        dst_left = ctypes.c_size_t(len(self.out))
        if libc.iconv(self.handle, ctypes.byref(src), ctypes.byref(src_left),
                      ctypes.byref(dst), ctypes.byref(dst_left)) == FAILED:
            return None
        if libc.iconv(self.handle, None, None, ctypes.byref(dst), ctypes.byref(dst_left)) == FAILED:
            return None
        return self.out.raw[:len(self.out) - dst_left.value]


def single_character(utf8):
    """The code point of UTF-8 text of exactly one BMP character, else None."""
    if utf8 is None:
        return None
    text = utf8.decode("utf-8")
    if len(text) != 1 or ord(text) > 0xFFFF:
        return None
    return ord(text)


def tables(page):
    decode = Converter("UTF-8", f"CP{page}")
    encode = Converter(f"CP{page}", "UTF-8")
    for b in range(0x80):
        if decode(bytes([b])) != bytes([b]) or encode(bytes([b])) != bytes([b]):
            sys.exit(f"CP{page} does not keep ASCII {b:#04x}")

    decoded = {}
    for b in range(0x80, 0x100):
        code = single_character(decode(bytes([b])))
        if code is not None:
            decoded[b] = code
        elif page in DOUBLE_BYTE:
            for trail in range(0x100):
                code = single_character(decode(bytes([b, trail])))
                if code is not None:
                    decoded[(b << 8) | trail] = code

    encoded = {}
    for code in range(0x80, 0x10000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        out = encode(chr(code).encode("utf-8"))
        if not out:
            continue
        if len(out) > 3:
            sys.exit(f"CP{page} writes U+{code:04X} in {len(out)} bytes")
        encoded[code] = out
    return decoded, encoded


def decode_table(name, mapping):
    lines = [f"inline constexpr DecodePair {name}[] = {{"]
    items = [f"{{0x{k:04X}, 0x{v:04X}}}" for k, v in sorted(mapping.items())]
    return rows(lines, items)


def encode_table(name, mapping):
    lines = [f"inline constexpr EncodePair {name}[] = {{"]
    items = []
    for k, v in sorted(mapping.items()):
        padded = ", ".join(f"0x{b:02X}" for b in v.ljust(3, b"\0"))
        items.append(f"{{0x{k:04X}, {{{padded}}}, {len(v)}}}")
    return rows(lines, items)


def rows(lines, items):
    for i in range(0, len(items), 6):
        lines.append("    " + ", ".join(items[i:i + 6]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    parts = [
        "// Written by tools/codepages/make_codepage_tables.py at build time; not edited by hand.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "#include <cstdint>",
        "#include <iterator>",
        "",
        "namespace archive::codepages {",
        "",
        "// Bytes to a character, in ascending order of `code`: a single byte, or",
        "// lead byte * 256 + trail byte.",
        "struct DecodePair {",
        "    uint16_t code;",
        "    uint16_t character;",
        "};",
        "",
        "// A character to its bytes (one to three), in ascending order of",
        "// `character`.",
        "struct EncodePair {",
        "    uint16_t character;",
        "    uint8_t bytes[3];",
        "    uint8_t length;",
        "};",
        "",
    ]
    pages = []
    for page in SINGLE_BYTE + DOUBLE_BYTE:
        decoded, encoded = tables(page)
        parts.append(decode_table(f"kDecode{page}", decoded))
        parts.append(encode_table(f"kEncode{page}", encoded))
        parts.append("")
        pages.append(page)
    parts += [
        "struct CodePageTable {",
        "    uint32_t page;",
        "    const DecodePair* decode;",
        "    size_t decodeCount;",
        "    const EncodePair* encode;",
        "    size_t encodeCount;",
        "};",
        "",
        "inline constexpr CodePageTable kCodePages[] = {",
    ]
    for page in pages:
        parts.append(f"    {{{page}, kDecode{page}, std::size(kDecode{page}), "
                     f"kEncode{page}, std::size(kEncode{page})}},")
    parts += ["};", "", "}  // namespace archive::codepages", ""]
    text = "\n".join(parts)
    try:
        with open(sys.argv[1], encoding="utf-8") as old:
            if old.read() == text:
                return
    except OSError:
        pass
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
