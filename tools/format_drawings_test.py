#!/usr/bin/env python3
"""The drawing formatter keeps what a file says and settles after one run."""
import json
import re
import unittest

from format_drawings import FormatError, format_text

# Comments before the root, before members and elements, after a key, and
# before a closing bracket; numbers written as 1.50 and 2e3; a long array.
SAMPLE = """// A leading block,
// two lines long.
{"symbols": {
  // before a member
  "A": {"shapes": [{"rect": [0, 0, 1.50, 2e3], "fill": "#fff"},
     /* before an element */ {"path": "M 0 0 L 1 1", "stroke": {"paint": "#000", "width": 2}}],
   "frames": ["a", "b"
     // before a closing bracket
   ]},
  "B": {"children": [], "x": -0.0,
        "polygon": [%s]}
}}
""" % ", ".join(str(i) for i in range(60))


def without_comments(text):
    tok = re.compile(r'"(?:[^"\\\n]|\\.)*"|//[^\n]*|/\*.*?\*/|.', re.S)
    return "".join(m.group(0) for m in tok.finditer(text) if not m.group(0).startswith(("//", "/*")))


def comments(text):
    return re.findall(r"//[^\n]*|/\*.*?\*/", without_strings(text), re.S)


def without_strings(text):
    return re.sub(r'"(?:[^"\\\n]|\\.)*"', '""', text)


class FormatDrawingsTest(unittest.TestCase):
    def test_keeps_values_comments_and_number_spelling(self):
        out = format_text(SAMPLE)
        self.assertEqual(json.loads(without_comments(out)), json.loads(without_comments(SAMPLE)))
        self.assertEqual(comments(out), comments(SAMPLE))
        self.assertTrue(out.startswith("// A leading block,\n// two lines long.\n{"))
        self.assertIn("1.50, 2e3", out)
        self.assertIn("-0.0", out)
        # Each comment still stands right before what it described.
        self.assertRegex(out, r'// before a member\n\s*"A"')
        self.assertRegex(out, r'/\* before an element \*/\n\s*\{ "path"')
        self.assertRegex(out, r'// before a closing bracket\n\s*\]')

    def test_settles_after_one_run(self):
        once = format_text(SAMPLE)
        self.assertEqual(format_text(once), once)

    def test_lines_stay_within_the_width_where_they_can(self):
        out = format_text(SAMPLE)
        self.assertTrue(all(len(line) <= 100 for line in out.splitlines()))
        self.assertIn('{ "rect": [0, 0, 1.50, 2e3], "fill": "#fff" }', out)

    def test_names_what_it_cannot_read(self):
        for bad in ['{"a": 1', '{"a" 1}', '{"a": 1} x', '{a: 1}', '{"a": @}']:
            with self.subTest(bad=bad), self.assertRaises(FormatError):
                format_text(bad)


if __name__ == "__main__":
    unittest.main()
