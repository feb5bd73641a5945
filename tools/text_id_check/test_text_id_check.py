"""Tests of text_id_check: a small text source and code tree per case."""
import contextlib
import io
import os
import tempfile
import textwrap
import unittest

import text_id_check

HERE = os.path.dirname(os.path.abspath(__file__))
LANGUAGES = os.path.join(HERE, '..', '..', 'logic_task', 'text', 'texts', 'languages.txt')

TEXTS = '''\
[7]
for: the blank text
en: " "

[474]
for: kilometres
en: "km"

[500]
for: a plain line
en: "Plain"

[6187]
for: distance, whole units and tenths
format: %lu %lu
args: 999999 9
en: "Distance %lu.%lu"
de: "Strecke %lu.%lu"

[7000]
for: speed on line 3 in German only
format: %u
args: 255
format-in: de
en: " "
de: "%u km/h"

[7100]
for: a format whose German wording has another conversion
format: %u
args: 255
en: "%u keys"
de: "%lu Schluessel"
'''

SITES = '''\
id,caller,use,limit,format,format_languages
7,Caller,blank,30,,
474,Caller,unit,4,,
500,Caller,line,30,,
6187,Caller,line,30,%lu %lu,
7000,Caller,line,30,%u,only in de
7100,Caller,line,30,%u,
'''

GOOD = '''\
// HmiTextGet(99999, out, 30) in a comment is no call.
#include "hmi_text.h"
/* HmiTextFormat(99998, out, 30, "%s", {1}); */
std::uint32_t HmiTextGet(std::uint32_t id, wchar_t* out, std::uint8_t max);
constexpr std::uint32_t HmiTextId(std::uint32_t id) { return id; }
static const char* kNote = "HmiTextGet(88888, x, 3)";
constexpr std::uint32_t kUnits[] = {HmiTextId(474), HmiTextId(0x1F4)};
void Show(wchar_t* out, std::uint32_t odo, std::uint32_t id) {
  HmiTextGet(7u, out, 30);
  HmiTextGet(id, out, 30);
  HmiTextGet(
      500,
      out, 30);
  HmiTextFormat(6187, out, 30, "%lu %lu",
                {static_cast<unsigned long>(odo / 10), static_cast<unsigned long>(odo % 10)});
  HmiTextFormat(HmiTextId(7000), out, 30, "%u", {odo});
  HmiTextFormat(id, out, 30, conversions, {odo});
}
'''


class Tree:
    def __init__(self, code, texts=TEXTS, sites=SITES):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.texts = os.path.join(root, '10_texts.txt')
        self.sites = os.path.join(root, 'call_sites.csv')
        with open(self.texts, 'w', encoding='utf-8') as f:
            f.write(texts)
        with open(self.sites, 'w', encoding='utf-8') as f:
            f.write(sites)
        for rel, body in code.items():
            path = os.path.join(root, 'src', rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(textwrap.dedent(body))

    def run(self, out=None):
        argv = ['--languages', LANGUAGES, '--call-sites', self.sites, '--source-root', self.dir.name,
                '--scan', 'src', '--texts', self.texts]
        if out:
            argv += ['--out', out]
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            rc = text_id_check.main(argv)
        return rc, err.getvalue()

    def close(self):
        self.dir.cleanup()


class TextIdCheck(unittest.TestCase):
    def check(self, code, **kw):
        tree = Tree(code, **kw)
        self.addCleanup(tree.close)
        return tree.run()

    def test_ids_and_formats_the_code_uses_pass(self):
        tree = Tree({'module/show.cpp': GOOD})
        self.addCleanup(tree.close)
        out = os.path.join(tree.dir.name, 'checked.txt')
        rc, err = tree.run(out)
        self.assertEqual(rc, 0, err)
        with open(out, encoding='utf-8') as f:
            listed = f.read()
        for line in ('7 get src/module/show.cpp:9', '474 marked src/module/show.cpp:7',
                     '500 marked src/module/show.cpp:7', '500 get src/module/show.cpp:11',
                     '6187 format src/module/show.cpp:14 %lu %lu', '7000 format src/module/show.cpp:16 %u'):
            self.assertIn(line, listed)
        for absent in ('99999', '99998', '88888'):
            self.assertNotIn(absent, listed)

    def test_an_id_outside_the_table_fails_with_its_place(self):
        rc, err = self.check({'a.cpp': 'void f(wchar_t* o) {\n  HmiTextGet(12345, o, 30);\n}\n',
                              'b.h': 'constexpr std::uint32_t k[] = {HmiTextId(4321)};\n'})
        self.assertEqual(rc, 1)
        self.assertIn('src/a.cpp:2: HmiTextGet passes text id 12345, which is not in the text table', err)
        self.assertIn('src/b.h:1: HmiTextId marks text id 4321, which is not in the text table', err)

    def test_an_id_without_a_call_site_row_fails(self):
        sites = '\n'.join(l for l in SITES.splitlines() if not l.startswith('500,')) + '\n'
        rc, err = self.check({'a.cpp': 'void f(wchar_t* o) { HmiTextGet(500, o, 30); }\n'}, sites=sites)
        self.assertEqual(rc, 1)
        self.assertIn('src/a.cpp:1: HmiTextGet passes text id 500, which call_sites.csv does not list', err)

    def test_tests_are_not_read(self):
        bad = 'void f(wchar_t* o) { HmiTextGet(12345, o, 30); }\n'
        rc, err = self.check({'m/tests/t.cpp': bad, 'm/test_support/s.cpp': bad, 'm/x_test.cpp': bad})
        self.assertEqual(rc, 0, err)

    def test_format_conversions_must_match_the_text_in_every_language(self):
        rows = [
            ('HmiTextFormat(6187, o, 30, "%u", {1u});',
             'passes %u, but the entry of text id 6187'),
            ('HmiTextFormat(6187, o, 30, "%lu %lu", {1ul});',
             'passes 1 arguments for the 2 conversions "%lu %lu"'),
            ('HmiTextFormat(500, o, 30, "%u", {1u});',
             'text id 500 is used as a format with %u, but its entry'),
            ('HmiTextFormat(7100, o, 30, "%u", {1u});',
             'in de the text "%lu Schluessel" carries %lu, but the call passes %u'),
            ('HmiTextFormat(6187, o, 30, kConversions, {1ul, 2ul});',
             'the conversions must be a string literal'),
            ('HmiTextFormat(6187, o, 30, "%s %s", {1ul, 2ul});',
             'is not a conversion of a number'),
            ('HmiTextFormat(6187, o, 30, "%lu %lu");',
             'takes five arguments'),
        ]
        for call, message in rows:
            with self.subTest(call=call):
                rc, err = self.check({'a.cpp': 'void f(wchar_t* o) {\n  %s\n}\n' % call})
                self.assertEqual(rc, 1, call)
                self.assertIn('src/a.cpp:2: HmiTextFormat', err)
                self.assertIn(message, err)

    def test_a_language_that_shows_the_text_as_it_stands_must_carry_no_conversion(self):
        texts = TEXTS.replace('en: " "\nde: "%u km/h"', 'en: "%u"\nde: "%u km/h"')
        rc, err = self.check({'a.cpp': 'void f(wchar_t* o) { HmiTextFormat(7000, o, 30, "%u", {1u}); }\n'},
                             texts=texts)
        self.assertEqual(rc, 1)
        # Every language without a wording of its own shows the en text.
        self.assertIn('in en it fr ', err)
        self.assertIn(' th the text "%u" is shown as it stands, yet carries %u', err)
        self.assertNotIn(' de ', err)

    def test_a_broken_text_source_is_reported(self):
        rc, err = self.check({'a.cpp': ''}, texts='[7]\nen: " "\n')
        self.assertEqual(rc, 1)
        self.assertIn('has no "for:" line', err)


if __name__ == '__main__':
    unittest.main()
