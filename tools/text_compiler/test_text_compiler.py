"""Tests of the text compiler: placement, coding, and the build failures it reports."""
import contextlib
import io
import os
import tempfile
import unittest

import text_compiler as tc

TAGS = ['en', 'de', 'fr'] + ['x%d' % i for i in range(3, 23)]
LANGUAGES = '\n'.join('%d %s %d - language %d' % (i, t, i, i) for i, t in enumerate(TAGS)) + '\n'


def entry(tid, en, purpose='a test text', booked=(), **more):
    """An entry; from 473 on, the languages it gives no wording and that have no
    phrase book (booked) are marked the same, unless same= says otherwise."""
    lines = ['[%d]' % tid, 'for: ' + purpose]
    if tid >= 473 and 'same' not in more:
        marks = [t for t in TAGS[1:] if t not in more and t not in booked]
        if marks:
            more['same'] = ' '.join(marks)
    elif more.get('same') == '':
        del more['same']
    for key in ('format', 'args', 'format_in', 'format_not_in', 'same'):
        if key in more:
            lines.append('%s: %s' % (key.replace('_', '-'), more.pop(key)))
    lines.append('en: "%s"' % en)
    for tag, text in more.items():
        lines.append('%s: "%s"' % (tag, text))
    return '\n'.join(lines) + '\n'


class Source:
    """A text source in a temporary folder, compiled on demand."""

    def __init__(self, *entries, call_sites=None, books=None):
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        self.words = os.path.join(d, 'words')
        os.mkdir(self.words)
        for tag, lines in (books or {}).items():
            with open(os.path.join(self.words, tag + '.txt'), 'w', encoding='utf-8') as f:
                f.write('\n'.join(lines) + '\n')
        self.langs = os.path.join(d, 'languages.txt')
        self.texts = os.path.join(d, '10_texts.txt')
        self.sites = os.path.join(d, 'call_sites.csv')
        self.out = os.path.join(d, 'table.cpp')
        with open(self.langs, 'w', encoding='utf-8') as f:
            f.write(LANGUAGES)
        with open(self.texts, 'w', encoding='utf-8') as f:
            f.write('\n'.join(entries))
        with open(self.sites, 'w', encoding='utf-8') as f:
            f.write('id,caller,use,limit,format,format_languages\n')
            for row in call_sites or []:
                f.write(row + '\n')

    def run(self):
        """Exit status and error output of one compiler run."""
        err, out = io.StringIO(), io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
            rc = tc.main(['--languages', self.langs, '--texts', self.texts, '--words', self.words,
                          '--call-sites', self.sites, '--out', self.out])
        self.printed = out.getvalue()
        return rc, err.getvalue()

    def table(self):
        rc, err = self.run()
        if rc != 0:
            raise AssertionError(err)
        return tc.compile_source(self.langs, [self.texts], self.sites, self.words)[0]

    def close(self):
        self.dir.cleanup()


class CompilerCase(unittest.TestCase):
    def source(self, *entries, call_sites=None, books=None):
        s = Source(*entries, call_sites=call_sites, books=books)
        self.addCleanup(s.close)
        return s

    def assertFails(self, source, *words):
        rc, err = source.run()
        self.assertEqual(rc, 1, err)
        self.assertTrue(err.startswith('text_compiler: error: '), err)
        for w in words:
            self.assertIn(w, err)
        self.assertFalse(os.path.exists(source.out), 'no table is written when the build fails')
        return err


class Coding(unittest.TestCase):
    def test_pages(self):
        self.assertEqual(tc.encode('Ab'), bytes([2, 0x41, 0x62]))
        self.assertEqual(tc.encode('\u0410\u0441'), bytes([0x40 | 2, 0x10, 0x41]))
        self.assertEqual(tc.encode('\u0141'), bytes([0x20 | 1, 0x41]))
        self.assertEqual(tc.encode('\u0627\u0644'), bytes([0x60 | 3, 0x06, 0x27, 0x44]))
        self.assertEqual(tc.encode('a\u0416b'), bytes([0x80 | 1, 0x61, 0x80 | 0x40 | 1, 0x16, 1, 0x62]))
        self.assertEqual(tc.encode(''), bytes([0]))

    def test_long_runs_are_split(self):
        enc = tc.encode('x' * 31)
        self.assertEqual(enc[0], 0x80 | 30)
        self.assertEqual(enc[31], 1)
        han = tc.encode('\u4e00' * 30)
        self.assertEqual(han[0], 0x80 | 0x60 | 30)   # 29 codes and the page byte
        self.assertEqual(len(han), 31 + 3)

    def test_references(self):
        self.assertEqual(tc.reference(0x1234), bytes([31, 0x12, 0x34]))
        self.assertEqual(tc.reference(0x12345), bytes([0x20 | 31, 0x01, 0x23, 0x45]))


class Placement(CompilerCase):
    def test_entries_lie_at_their_ids_and_read_back(self):
        s = self.source(entry(0, 'km'), entry(3, ' '), entry(473, 'Trip A', de='Fahrt A'),
                        entry(600, 'Trip B'), entry(700, 'Last'))
        table = s.table()
        self.assertEqual(table[0:3], bytes([2]) + b'km')
        self.assertEqual(tc.get(table, 473, 30, 1)[0], 'Fahrt A')
        self.assertEqual(tc.get(table, 473, 30, 2)[0], 'Trip A')   # no own wording: variant 0
        self.assertEqual(tc.get(table, 600, 30, 22)[0], 'Trip B')
        self.assertEqual(tc.get(table, 3, 30, 5)[0], ' ')

    def test_tight_entries_take_references(self):
        # 23 variants of a 15-character text in 69 bytes: only short references fit,
        # to a copy of the text placed in free space below 64 KiB.
        s = self.source(entry(0, 'x'), entry(473, 'room for a copy'), entry(1000, 'Hold OK to reset'),
                        entry(1069, 'next'))
        table = s.table()
        for lang in range(23):
            self.assertEqual(tc.get(table, 1000, 30, lang)[0], 'Hold OK to reset')
        self.assertEqual(table[1000], 31)   # variant 0 is a reference too

    def test_entries_below_64k_give_up_their_bytes_when_tight_entries_need_them(self):
        # With the 3-byte reach cut to 1200 bytes: an entry low down fills its slot
        # with its own texts, and a tight entry above the reach needs 23 copies
        # below it; only moving the low entry's texts out makes room for them.
        self.addCleanup(setattr, tc, 'SHORT_REACH', tc.SHORT_REACH)
        tc.SHORT_REACH = 1200
        low = {t: 'A long low text in language %02d' % i for i, t in enumerate(TAGS) if i}
        tight = {t: 'Tight %02d' % i for i, t in enumerate(TAGS) if i}
        s = self.source(entry(0, 'x'), entry(3, 'f' * 240), entry(260, 'g' * 200),
                        entry(473, 'A long low text in language 00', **low),
                        entry(1100, 'y'), entry(5000, 'Tight 00', **tight), entry(5069, 'z'))
        table = s.table()
        for lang, tag in enumerate(TAGS):
            self.assertEqual(tc.get(table, 5000, 30, lang)[0], 'Tight %02d' % lang)
            self.assertEqual(tc.get(table, 473, 40, lang)[0], 'A long low text in language %02d' % lang)

    def test_a_short_slot_below_473_refers_to_an_equal_text(self):
        s = self.source(entry(100, 'Français'), entry(200, 'Français'), entry(203, ' '))
        table = s.table()
        self.assertEqual(table[200:203], bytes([31, 0, 100]))
        self.assertEqual(tc.get(table, 200, 30, 7)[0], 'Français')

    def test_an_entry_that_cannot_fit_fails_naming_its_id(self):
        s = self.source(entry(473, 'A longer text', de='Ein längerer Text'), entry(500, 'x'))
        err = self.assertFails(s, 'text id 473', 'does not fit', 'next text id 500')
        self.assertIn('27 bytes', err)
        self.assertIn('the longest are de "Ein längerer Text"', err)   # the language that does not fit

    def test_a_text_too_long_for_a_short_slot_fails(self):
        self.assertFails(self.source(entry(10, 'Heater'), entry(12, ' ')), 'text id 10', 'does not fit')

    def test_a_variant_over_255_bytes_fails(self):
        text = ''.join('\u4e00' if i % 2 else '\u0627' for i in range(90))
        self.assertFails(self.source(entry(473, 'x', de=text)), 'text id 473', '255')


class Checks(CompilerCase):
    def test_format_conversions_in_every_language(self):
        ok = entry(473, 'Oil life %u%%', format='%u', args='100', de='Ölstand %u%%')
        self.assertEqual(self.source(ok).run()[0], 0)
        self.assertFails(self.source(entry(473, 'Oil life %u%%', format='%u', args='100', fr='Huile')),
                         'text id 473, fr', 'used as a format with %u', 'no conversion')
        self.assertFails(self.source(entry(473, '%lu.%lu km', format='%lu %lu', args='9 9', de='%lu km')),
                         'text id 473, de')
        self.assertFails(self.source(entry(473, 'Speed %d', format='%u', args='9')), 'text id 473, en')

    def test_format_used_in_some_languages_only(self):
        s = self.source(entry(473, ' ', format='%u', args='255', format_in='de', de='auf %u km/h'))
        self.assertEqual(s.run()[0], 0)
        bad = self.source(entry(473, '%u km/h', format='%u', args='255', format_in='de', de='auf %u km/h'))
        self.assertFails(bad, 'text id 473, en', 'must carry no conversion')

    def test_unsafe_conversions_fail(self):
        for text in ('%s', '%*u', '%n', 'half %'):
            self.assertFails(self.source(entry(473, text, format='%u', args='1')), 'text id 473')

    def test_call_sites(self):
        ok = self.source(entry(473, 'Trip A'), call_sites=['473,HmiTripShowPage,header,30,,'])
        self.assertEqual(ok.run()[0], 0)
        self.assertFails(self.source(entry(473, 'Trip A'), call_sites=['474,HmiTripShowPage,header,30,,']),
                         'text id 474', 'HmiTripShowPage', 'not in the text source')
        self.assertFails(self.source(entry(473, 'kilometres', de='km'), call_sites=['473,HmiSysShowOdometer,units,4,,']),
                         'text id 473, en', 'HmiSysShowOdometer', 'room for 3')
        self.assertFails(self.source(entry(473, '%u keys', format='%u', args='255'),
                                     call_sites=['473,HmiStgShowPelionInfo,line 1,30,%lu,']),
                         'HmiStgShowPelionInfo', 'passes %lu')

    def test_formats_count_their_widest_arguments(self):
        s = self.source(entry(473, 'Memory %u', format='%u', args='255'),
                        call_sites=['473,HmiWrnMemorySeatPopup,line 1,10,%u,'])
        self.assertFails(s, 'shows 10 characters')

    def test_source_errors_name_the_place(self):
        self.assertFails(self.source(entry(473, 'a'), entry(473, 'b')), 'text id 473 is defined twice')
        self.assertFails(self.source('[473]\nen: "a"\n'), 'text id 473', '"for:"')
        self.assertFails(self.source(entry(10, 'a', de='b')), 'text id 10 lies below 473')
        self.assertFails(self.source('[473]\nfor: x\nen: a\n'), 'double quotes')
        self.assertFails(self.source(entry(473, 'a', xx='b')), 'unknown key or language "xx"')



class Wordings(CompilerCase):
    """Phrase books, the mark that a text is the same, and the glossary."""

    def test_phrase_books_word_every_entry_with_that_text(self):
        s = self.source(entry(473, 'Trip A', booked=('de', 'fr')), entry(600, 'Trip A', booked=('de', 'fr')),
                        entry(700, 'OK', same='all'), entry(800, 'Range', booked=('fr',), de='Reichw.'),
                        books={'de': ['"Trip A" = "Fahrt A"'], 'fr': ['"Trip A" = same', '"Range" = "Autonomie"']})
        table = s.table()
        self.assertEqual([tc.get(table, tid, 30, 1)[0] for tid in (473, 600, 700, 800)],
                         ['Fahrt A', 'Fahrt A', 'OK', 'Reichw.'])   # the entry's own wording wins
        self.assertEqual(tc.get(table, 473, 30, 2)[0], 'Trip A')
        self.assertEqual(tc.get(table, 800, 30, 2)[0], 'Autonomie')
        s.run()
        self.assertIn('de          3 of 4 texts worded,    1 marked the same', s.printed)
        self.assertIn('fr          1 of 4 texts worded,    3 marked the same', s.printed)

    def test_an_entry_without_wording_or_mark_fails(self):
        s = self.source(entry(473, 'Trip A', booked=('de',)), entry(600, 'Trip B'), books={'de': ['"Trip A" = "Fahrt A"']})
        self.assertEqual(s.run()[0], 0)
        bad = self.source(entry(473, 'Trip A', booked=('de',)), entry(600, 'Trip B', booked=('de',)),
                          books={'de': ['"Trip A" = "Fahrt A"']})
        self.assertFails(bad, 'text id 600 has no de wording', 'same: de', '"Trip B"')
        # A language with neither a phrase book nor a mark fails too.
        self.assertFails(self.source(entry(473, 'Trip A', same='')), 'text id 473 has no de wording')

    def test_phrase_book_errors(self):
        self.assertFails(self.source(entry(473, 'A', same='all'), books={'de': ['"Gone" = "Weg"']}),
                         'de.txt:1', 'no entry shows "Gone"')
        self.assertFails(self.source(entry(473, 'A', booked=('de',)), books={'de': ['"A" = "B"', '"A" = "C"']}),
                         'worded twice')
        self.assertFails(self.source(entry(473, 'A'), books={'xx': ['"A" = "B"']}), 'named by its tag')
        self.assertFails(self.source(entry(473, 'A', de='B', same='de')), 'has a wording and is marked the same')
        self.assertFails(self.source(entry(10, 'A', same='all')), 'lies below 473')

    def test_the_glossary_holds_wherever_a_term_appears(self):
        book = ['term: "trip" = "Fahrt" | "Fahrtdaten"', '"Trip A" = "Fahrt A"', '"Reset trip?" = "Strecke löschen?"',
                '"Tripod" = "Stativ"']
        texts = [entry(473, 'Trip A', booked=('de',)), entry(600, 'Reset trip?', booked=('de',)),
                 entry(700, 'Tripod', booked=('de',))]
        err = self.assertFails(self.source(*texts, books={'de': book}), 'text id 600, de', '"trip"', '"Fahrt" or "Fahrtdaten"')
        self.assertIn('de.txt:1', err)
        book[2] = '"Reset trip?" = "Fahrtdaten löschen?"'
        self.assertEqual(self.source(*texts, books={'de': book}).run()[0], 0)


if __name__ == '__main__':
    unittest.main()
