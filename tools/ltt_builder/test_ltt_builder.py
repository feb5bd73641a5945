"""Tests of the linked font's build checks: every table character has a glyph, and
the components stay below the 16-bit glyph numbers."""
import argparse
import os
import tempfile
import unittest

import ltt_builder as lb


class Components(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ft = lb.font_tools()

    def build(self, chars):
        out = tempfile.TemporaryDirectory()
        self.addCleanup(out.cleanup)
        args = argparse.Namespace(fonts='/usr/share/fonts/truetype/dejavu', thai='/usr/share/fonts/truetype/tlwg/Loma.ttf',
                                  cjk='/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc', out=out.name)
        return lb.write_components(args, self.ft, chars), out.name

    def test_subsets_hold_the_table_characters_and_a_missing_glyph_fails(self):
        chars = [ord(c) for c in 'Aก่้公里트']
        glyphs, out = self.build(chars)
        thai = self.ft.ttLib.TTFont(os.path.join(out, 'HmiThai.ttf'))
        cjk = self.ft.ttLib.TTFont(os.path.join(out, 'HmiCjk.ttf'))
        self.assertTrue({0x0E01, 0x0E48, 0x0E49} <= set(thai.getBestCmap()))
        self.assertIn('GPOS', thai)   # the marks keep their positioning
        self.assertEqual(set(cjk.getBestCmap()), {ord('公'), ord('里'), ord('트')})
        self.assertLess(glyphs, lb.MAX_GLYPHS)
        with self.assertRaises(SystemExit) as err:
            self.build(chars + [0xE123])
        self.assertIn('U+E123', str(err.exception))

    def test_too_many_glyphs_fail(self):
        saved = lb.MAX_GLYPHS
        lb.MAX_GLYPHS = 1000
        self.addCleanup(setattr, lb, 'MAX_GLYPHS', saved)
        with self.assertRaises(SystemExit) as err:
            self.build([ord('A')])
        self.assertIn('glyph numbers reach only 999', str(err.exception))


if __name__ == '__main__':
    unittest.main()
