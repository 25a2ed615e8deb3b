#!/usr/bin/env python3
"""Writes drawing files (assets/symbols/*.json) in the one formatting they are kept in.

    tools/format_drawings.py [--check] [FILE...]

With no FILE, every assets/symbols/*.json of this repository. --check writes
nothing: it names each file that is not in the formatting and exits with 1.

The formatting: two spaces of indent; a container without comments that fits
on one line within the width stands on one line, otherwise one member a line.
Numbers and strings are kept exactly as written and every comment stays before
the member it precedes (the file's leading comment block first), so the loaded
drawings are the same before and after. Running it twice changes nothing.
"""
import pathlib
import re
import sys

WIDTH = 100
INDENT = "  "

_TOKEN = re.compile(
    r'\s*(?:(?P<line>//[^\n]*)|(?P<block>/\*.*?\*/)|(?P<string>"(?:[^"\\\n]|\\.)*")'
    r'|(?P<punct>[{}\[\]:,])|(?P<word>[-+0-9A-Za-z_.]+))',
    re.S,
)


class FormatError(Exception):
    pass


def _tokens(text, name):
    pos, out = 0, []
    while True:
        m = _TOKEN.match(text, pos)
        if not m:
            if text[pos:].strip():
                line = text.count("\n", 0, pos) + 1
                raise FormatError(f"{name}:{line}: cannot read {text[pos:].strip()[:20]!r}")
            return out
        kind = m.lastgroup
        value = m.group(kind)
        out.append(("comment" if kind in ("line", "block") else kind, value))
        pos = m.end()


# A value is ("scalar", text) or ("array", [(comments, value)], trailing) or
# ("object", [(comments, key, value)], trailing); comments are the comment
# lines written before an entry, trailing those before the closing bracket.
class _Parser:
    def __init__(self, tokens, name):
        self.t, self.i, self.name = tokens, 0, name

    def comments(self):
        out = []
        while self.i < len(self.t) and self.t[self.i][0] == "comment":
            out.append(self.t[self.i][1])
            self.i += 1
        return out

    def peek(self):
        if self.i >= len(self.t):
            raise FormatError(f"{self.name}: ends too early")
        return self.t[self.i]

    def next(self):
        tok = self.peek()
        self.i += 1
        return tok

    def expect(self, value):
        tok = self.next()
        if tok != ("punct", value):
            raise FormatError(f"{self.name}: expected {value!r}, found {tok[1]!r}")

    def value(self):
        kind, text = self.next()
        if kind in ("string", "word"):
            return ("scalar", text)
        if text == "[":
            return self.entries("]", False)
        if text == "{":
            return self.entries("}", True)
        raise FormatError(f"{self.name}: unexpected {text!r}")

    def entries(self, close, keyed):
        items = []
        while True:
            before = self.comments()
            if self.peek() == ("punct", close):
                self.i += 1
                return ("object" if keyed else "array", items, before)
            if items:
                if self.peek() != ("punct", ","):
                    raise FormatError(f"{self.name}: expected ',' or {close!r}")
                self.i += 1
                before += self.comments()
            if keyed:
                kind, key = self.next()
                if kind != "string":
                    raise FormatError(f"{self.name}: a key must be a string, found {key!r}")
                before += self.comments()
                self.expect(":")
                before += self.comments()
                items.append((before, key, self.value()))
            else:
                items.append((before, self.value()))


def _has_comments(v):
    if v[0] == "scalar":
        return False
    if v[2]:
        return True
    return any(e[0] or _has_comments(e[-1]) for e in v[1])


def _inline(v):
    if v[0] == "scalar":
        return v[1]
    if v[0] == "array":
        return "[" + ", ".join(_inline(e[1]) for e in v[1]) + "]"
    if not v[1]:
        return "{}"
    return "{ " + ", ".join(f"{k}: {_inline(e)}" for _, k, e in v[1]) + " }"


def _write(v, depth, lead, out):
    """Appends v to out; lead is what stands before it on its first line."""
    pad = INDENT * depth
    if v[0] == "scalar" or (not _has_comments(v) and len(pad) + len(lead) + len(_inline(v)) + 1 <= WIDTH):
        out.append(pad + lead + _inline(v))
        return
    open_, close = ("[", "]") if v[0] == "array" else ("{", "}")
    out.append(pad + lead + open_)
    inner = INDENT * (depth + 1)
    for n, entry in enumerate(v[1]):
        for c in entry[0]:
            out.append(inner + c)
        start = len(out)
        if v[0] == "array":
            _write(entry[1], depth + 1, "", out)
        else:
            _write(entry[2], depth + 1, entry[1] + ": ", out)
        if n + 1 < len(v[1]):
            out[-1] += ","
        assert len(out) > start
    for c in v[2]:
        out.append(inner + c)
    out.append(pad + close)


def format_text(text, name="<text>"):
    tokens = _tokens(text, name)
    p = _Parser(tokens, name)
    head = p.comments()
    root = p.value()
    tail = p.comments()
    if p.i != len(tokens):
        raise FormatError(f"{name}: text after the end")
    out = list(head)
    _write(root, 0, "", out)
    out += tail
    return "\n".join(out) + "\n"


def _default_files():
    root = pathlib.Path(__file__).resolve().parent.parent
    return sorted((root / "assets" / "symbols").glob("*.json"))


def main(argv):
    check = "--check" in argv
    files = [pathlib.Path(a) for a in argv if a != "--check"] or _default_files()
    unformatted = []
    for f in files:
        text = f.read_text(encoding="utf-8")
        try:
            formatted = format_text(text, str(f))
        except FormatError as e:
            print(e, file=sys.stderr)
            return 2
        if formatted == text:
            continue
        unformatted.append(f)
        if not check:
            f.write_text(formatted, encoding="utf-8")
    for f in unformatted:
        print(f"{f}: {'not in the drawing formatting' if check else 'formatted'}")
    return 1 if check and unformatted else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
