#!/usr/bin/env python3
"""Writes data/znaky.dat, the collation table the contacts are sorted by.

The file has 327 bytes. Its first 268 bytes list characters in Windows-1250 in the order names
sort in; a character ranks by the position of its first occurrence. The remaining bytes are not
read for ranking and are zero.

Order: the space and the joiners that appear inside names, the digits, then the letters of the
Czech alphabet, each letter as an upper/lower case pair followed by its accented forms (Czech
ones first, in the order a a-acute ..., then the forms of neighbouring languages that
Windows-1250 holds). After the letters come the remaining printable characters of the code page
in byte order. Unused places repeat the space, which keeps its first rank.

"ch" is one letter of the Czech alphabet (between h and i) but cannot be one byte here: names
with "ch" sort by "c" followed by "h", that is between "cg..." and "ci...", not after "h".
"""
import os
import sys
import unicodedata

SIZE = 327
RANKED = 268

# Letters of the Czech alphabet as bases, in order; č ř š ž are their own letters in Czech and
# land right after c, r, s, z because they are listed first among those letters' accented forms.
BASES = "abcdefghijklmnopqrstuvwxyz"
CZECH_FORMS = {
    "a": "á", "c": "č", "d": "ď", "e": "éě", "i": "í", "n": "ň", "o": "ó", "r": "ř",
    "s": "š", "t": "ť", "u": "úů", "y": "ý", "z": "ž",
}
JOINERS = " -.'"
# Letters that do not decompose to their base letter.
OWN_BASE = {"ł": "l", "đ": "d", "ß": "s"}


def cp1250_letters():
    """Every letter Windows-1250 holds, with its base letter (None for letters without one)."""
    out = []
    for b in range(0x80, 0x100):
        try:
            ch = bytes([b]).decode("cp1250")
        except UnicodeDecodeError:
            continue
        if not ch.isalpha():
            continue
        base = OWN_BASE.get(ch.lower(), unicodedata.normalize("NFD", ch)[0].lower())
        out.append((ch, base if base in BASES else None))
    return out


def order():
    chars = list(JOINERS) + [str(d) for d in range(10)]
    foreign = cp1250_letters()
    for base in BASES:
        chars += [base.upper(), base]
        for form in CZECH_FORMS.get(base, ""):
            chars += [form.upper(), form]
        for ch, b in foreign:
            if b == base and ch.lower() not in CZECH_FORMS.get(base, ""):
                if ch.islower() and ch.upper() != ch and len(ch.upper()) == 1:
                    continue  # listed with its upper-case partner below
                chars.append(ch)
                low = ch.lower()
                if low != ch:
                    chars.append(low)
    # Letters without a Latin base and every other printable character.
    for ch, b in foreign:
        if ch not in chars:
            chars.append(ch)
    for b in range(0x20, 0x100):
        try:
            ch = bytes([b]).decode("cp1250")
        except UnicodeDecodeError:
            continue
        if ch.isprintable() and ch not in chars:
            chars.append(ch)
    data = "".join(chars).encode("cp1250")
    assert len(set(data)) == len(data), "a character is listed twice"
    assert len(data) <= RANKED, len(data)
    return data + b" " * (RANKED - len(data)) + b"\0" * (SIZE - RANKED)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "znaky.dat")
    data = order()
    assert len(data) == SIZE
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
