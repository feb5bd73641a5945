"""Tests of the design compiler: the faults it refuses, naming file and line, and
the bytes it writes."""
import contextlib
import io
import os
import tempfile
import unittest

import design_compiler as dc

HERE = os.path.dirname(os.path.abspath(__file__))
DESIGNS = os.path.join(HERE, '..', '..', 'design')

HEAD = '''window width=100 height=50
font f "-hmi-HMI Linked Sans-medium-r-condensed--27-200-72-72-p-0-iso10646-1"
group g id=1
  rect r id=2 in=g rect=0,0,10,10
'''


def compile_text(text, out_dir, name='t', stage=None):
    """Exit status and error output of one run over a source held in out_dir."""
    src = os.path.join(out_dir, 'src.design')
    with open(src, 'w', encoding='utf-8') as f:
        f.write(text)
    err = io.StringIO()
    args = ['--source', src, '--name', name, '--out-dir', os.path.join(out_dir, 'gen')]
    if stage:
        args += ['--stage', stage]
    with contextlib.redirect_stderr(err):
        rc = dc.main(args)
    return rc, err.getvalue()


class Refusals(unittest.TestCase):
    # (what is wrong, source after HEAD, line of the fault, words of the reason)
    CASES = [
        ('duplicate id', 'rect r2 id=2 in=g\n', 5, 'duplicate object id 2'),
        ('duplicate object name', 'rect r id=3 in=g\n', 5, 'duplicate object name "r"'),
        ('duplicate animation name', 'anim a\nanim a\n', 6, 'duplicate animation name "a"'),
        ('built-in name', 'anim sceneSetObj\n', 5, 'name of a built-in function'),
        ('states out of order', 'anim a\n  state g\n    at 5\n    at 5\n', 8, 'must ascend'),
        ('states too far apart', 'anim a\n  state g\n    at 0\n    at 131072\n', 8, 'more than 131071 apart'),
        ('child run broken', 'group h id=3\nrect s id=4 in=g\n', 6, 'non-contiguous child run of "g"'),
        ('deck run broken', 'group d id=3 in=g\n  rect c1 id=4 in=d card=a\n  rect c2 id=5 in=d card=b\n'
                            '  rect c3 id=6 in=d card=a\n', 8, 'non-contiguous deck run'),
        ('custom run broken', 'clip c id=3 in=g\nanim w\n  int c attr=width\nanim x\n  state g\n    at 0\n'
                              'anim h\n  int c attr=height\n', 12, 'non-contiguous custom run of "c"'),
        ('coordinate too big', 'rect big id=3 in=g rect=0,0,40000,1\n', 5, 'does not fit'),
        ('layer out of range', 'rect lay id=3 in=g layer=6\n', 5, 'layer 6 does not fit'),
        ('custom value too big', 'clip c id=3 in=g\nanim w start=131072\n  int c attr=width\n', 7,
         'value 131072 does not fit'),
        ('unknown parent', 'rect o id=3 in=nowhere\n', 5, 'unknown object "nowhere"'),
        ('unknown animated object', 'anim a\n  state nothing\n', 6, 'unknown object "nothing"'),
        ('unknown font', 'label l id=3 in=g font=none\n', 5, 'unknown font "none"'),
        ('absolute path', 'image i id=3 in=g path="/images/a.png"\n', 5, 'not a plain relative ASCII path'),
        ('path going up', 'image i id=3 in=g path="images/../../a.png"\n', 5, 'not a plain relative ASCII path'),
        ('path not ASCII', 'image i id=3 in=g path="images/\u00e4.png"\n', 5, 'not a plain relative ASCII path'),
        ('8-bit raster without palette', 'raster p id=3 in=g place=0,0,4,4 depth=8 art=bars\n', 5,
         'an 8-bit raster needs a palette'),
        ('art of another depth', 'raster p id=3 in=g place=0,0,4,4 depth=24 art=disc:#ffffff\n', 5,
         'unknown art "disc:#ffffff" for depth 24'),
        ('pattern bits short', 'pattern p kind=bitmap bits=1,2,3\n', 5, 'bits takes 8 numbers'),
        ('asset path', 'asset ../secret.txt\n', 5, 'not a plain relative ASCII path'),
    ]

    def test_each_fault_names_file_line_and_reason(self):
        for what, tail, line, reason in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                rc, err = compile_text(HEAD + tail, d)
                self.assertEqual(rc, 1)
                self.assertIn('src.design:%d: ' % line, err)
                self.assertIn(reason, err)
                self.assertFalse(os.path.exists(os.path.join(d, 'gen')), 'nothing is written on a refusal')

    def test_good_source_compiles(self):
        with tempfile.TemporaryDirectory() as d:
            rc, err = compile_text(HEAD + 'anim a\n  state g\n    at 0\n    at 131071\n', d)
            self.assertEqual((rc, err), (0, ''))


class Bank(unittest.TestCase):
    def test_palettes_pixels_and_patterns_lie_in_the_bank_at_their_image_words(self):
        src = ('window width=100 height=50\npalette p colours=#102030,#405060\n'
               'pattern h kind=bitmap bits=0x80,0,0,0,0,0,0,1\n'
               'group g id=1\n  raster b id=2 in=g place=0,0,2,2 depth=8 palette=p art=bars\n'
               '  raster c id=3 in=g place=0,0,1,2 depth=24 art=gradient:#ff0000,#0000ff\n')
        d = dc.parse(self._write(src))
        dc.layout(d)
        pal, pat = d.palettes['p'], d.patterns['h']
        self.assertEqual(d.bank[pal.image:pal.image + 6], bytes((0x10, 0x20, 0x30, 0x40, 0x50, 0x60)))
        b, c = d.objects['b'], d.objects['c']
        self.assertEqual(d.bank[b.art['image']:b.art['image'] + 4], bytes((0, 1, 0, 1)))
        self.assertEqual(d.bank[c.art['image']:c.art['image'] + 6], bytes((255, 0, 0, 0, 0, 255)))
        self.assertEqual(d.bank[pat.image:pat.image + 8], bytes((255, 0, 0, 0, 0, 0, 0, 0)))
        self.assertEqual(d.bank[pat.image + 63], 255)
        for word in (pal.image, pat.image, b.art['image'], c.art['image']):
            self.assertEqual(word % 64, 0)

    def _write(self, text):
        d = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__('shutil').rmtree(d))
        path = os.path.join(d, 'src.design')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return path


class Output(unittest.TestCase):
    def compile_design(self, name, out):
        err = io.StringIO()
        src = os.path.join(DESIGNS, name, name + '.design')
        with contextlib.redirect_stderr(err):
            rc = dc.main(['--source', src, '--name', name, '--out-dir', out, '--stage', os.path.join(out, 'stage')])
        self.assertEqual(rc, 0, err.getvalue())
        files = {}
        for root, _, names in os.walk(out):
            for n in names:
                p = os.path.join(root, n)
                with open(p, 'rb') as f:
                    files[os.path.relpath(p, out)] = f.read()
        return files

    def test_same_source_same_bytes(self):
        for name in ('feat', 'micro'):
            with self.subTest(name), tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
                first, second = self.compile_design(name, a), self.compile_design(name, b)
                self.assertEqual(first, second)
                self.assertIn('hmi_design_tables.cpp', first)
                self.assertIn('design_%s_ids.h' % name, first)

    def test_names_sorted_by_code_point_and_assets_staged(self):
        with tempfile.TemporaryDirectory() as d:
            source = HEAD + 'asset a.txt\nanim b\nanim \u00e9\nanim B\nanim a_\nanim z\\\n'
            rc, err = compile_text(source, d, stage=os.path.join(d, 's'))
            self.assertEqual(rc, 1)  # the asset is not there yet
            self.assertIn('src.design:5: asset "a.txt" is not a file', err)
            with open(os.path.join(d, 'a.txt'), 'w') as f:
                f.write('x\n')
            rc, err = compile_text(source, d, stage=os.path.join(d, 's'))
            self.assertEqual((rc, err), (0, ''))
            with open(os.path.join(d, 'gen', 'hmi_design_tables.cpp'), encoding='utf-8') as f:
                text = f.read()
            order = [text.index(w) for w in ('L"B"', 'L"a_"', 'L"b"', 'L"z\\\\"', 'L"\\U000000E9"')]
            self.assertEqual(order, sorted(order))
            # A name ending in a backslash does not continue its comment onto the next row.
            self.assertIn('0,  // z?\n', text)
            with open(os.path.join(d, 's', 'a.txt')) as f:
                self.assertEqual(f.read(), 'x\n')


if __name__ == '__main__':
    unittest.main()
