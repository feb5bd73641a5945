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

# The font layer holds seven fonts; the sources below declare them all.
SEVEN_FONTS = '''font f "-hmi-HMI Linked Sans-medium-r-condensed--27-200-72-72-p-0-iso10646-1"
font f25 "-hmi-HMI Linked Sans-medium-r-condensed--25-190-72-72-p-0-iso10646-1"
font f33 "-hmi-HMI Linked Sans-medium-r-condensed--33-250-72-72-p-0-iso10646-1"
font f29 "-hmi-HMI Linked Sans-medium-r-condensed--29-220-72-72-p-0-iso10646-1"
font f23 "-hmi-HMI Linked Sans-medium-r-condensed--23-170-72-72-p-0-iso10646-1"
font f32 "-hmi-HMI Linked Sans-medium-r-condensed--32-240-72-72-p-0-iso10646-1"
font f24 "-hmi-HMI Linked Sans-medium-r-condensed--24-180-72-72-p-0-iso10646-1"
'''
# Font lines of HEAD beyond its first: the line numbers of the cases below count without them.
FONT_LINES = len(SEVEN_FONTS.splitlines()) - 1
HEAD = '''window width=100 height=50
''' + SEVEN_FONTS + '''group g id=1
  rect r id=2 in=g rect=0,0,10,10
'''


# The fonts are measured by the build's measuring tool on the build's linked font
# (the test suite names both).
MEASURE = ['--font-measure', os.environ.get('HMI_FONT_MEASURE', ''), '--root', os.environ.get('HMI_TEST_ROOT', '')]


def measured(d):
    """A parsed design that layout() measures with the build's tool."""
    d.font_measure, d.root, d.table_texts = MEASURE[1], MEASURE[3], []
    return d


def compile_text(text, out_dir, name='t', stage=None):
    """Exit status and error output of one run over a source held in out_dir."""
    src = os.path.join(out_dir, 'src.design')
    with open(src, 'w', encoding='utf-8') as f:
        f.write(text)
    err = io.StringIO()
    args = ['--source', src, '--name', name, '--out-dir', os.path.join(out_dir, 'gen')] + MEASURE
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
                self.assertIn('src.design:%d: ' % (line + FONT_LINES), err)
                self.assertIn(reason, err)
                self.assertFalse(os.path.exists(os.path.join(d, 'gen')), 'nothing is written on a refusal')

    def test_good_source_compiles(self):
        with tempfile.TemporaryDirectory() as d:
            rc, err = compile_text(HEAD + 'anim a\n  state g\n    at 0\n    at 131071\n', d)
            self.assertEqual((rc, err), (0, ''))

    def test_transparent_layers_of_the_window(self):
        # (window words, mask in the tables or None, reason of a refusal)
        cases = [
            ('', 0x00, None),
            (' transparent=5', 0x20, None),
            (' transparent=2,5', 0x24, None),
            (' transparent=0', None, 'transparent layer 0 does not fit its field (1 .. 5)'),
            (' transparent=6', None, 'transparent layer 6 does not fit'),
            (' transparent=5,5', None, 'transparent layer 5 is given twice'),
            (' transparent=top', None, 'transparent layer must be a whole number'),
        ]
        for words, mask, reason in cases:
            with self.subTest(words), tempfile.TemporaryDirectory() as d:
                source = HEAD.replace('window width=100 height=50', 'window width=100 height=50' + words)
                rc, err = compile_text(source, d)
                if mask is None:
                    self.assertEqual(rc, 1)
                    self.assertIn('src.design:1: ', err)
                    self.assertIn(reason, err)
                    continue
                self.assertEqual((rc, err), (0, ''))
                with open(os.path.join(d, 'gen', 'hmi_design_tables.cpp'), encoding='utf-8') as f:
                    self.assertIn('const uint32_t hmi_window_transparent_layers = 0x%02Xu;' % mask, f.read())


class Includes(unittest.TestCase):
    def write(self, d, name, text):
        with open(os.path.join(d, name), 'w', encoding='utf-8') as f:
            f.write(text)

    def test_an_included_file_compiles_as_if_written_in_place(self):
        tail = 'rect r2 id=3 in=g rect=1,1,5,5\nanim a\n  state g\n    at 0\n'
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            self.assertEqual(compile_text(HEAD + tail, a), (0, ''))
            os.makedirs(os.path.join(b, 'parts'))
            self.write(b, 'parts/more.design', tail)
            self.assertEqual(compile_text(HEAD + 'include parts/more.design\n', b), (0, ''))
            for f in sorted(os.listdir(os.path.join(a, 'gen'))):
                with open(os.path.join(a, 'gen', f), 'rb') as x, open(os.path.join(b, 'gen', f), 'rb') as y:
                    self.assertEqual(x.read(), y.read(), f)

    def test_faults_in_and_of_includes_name_their_file_and_line(self):
        cases = [
            ('fault inside', {'p.design': 'rect ok id=3 in=g\nrect r id=4 in=g\n'}, 'include p.design\n',
             'p.design:2: ', 'duplicate object name "r"'),
            ('missing file', {}, 'include none.design\n', 'src.design:%d: ' % (5 + FONT_LINES), 'does not exist'),
            ('path going up', {}, 'include ../x.design\n', 'src.design:%d: ' % (5 + FONT_LINES), 'plain relative'),
            ('includes itself', {'p.design': 'include p.design\n'}, 'include p.design\n', 'p.design:1: ',
             'includes itself'),
        ]
        for what, files, tail, where, reason in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                for name, text in files.items():
                    self.write(d, name, text)
                rc, err = compile_text(HEAD + tail, d)
                self.assertEqual(rc, 1)
                self.assertIn(where, err)
                self.assertIn(reason, err)


class Fonts(unittest.TestCase):
    def test_font_count_and_faces_are_checked(self):
        fonts = SEVEN_FONTS.splitlines(True)
        other = 'font g "-hmi-HMI Linked Sans-medium-r-condensed--26-195-72-72-p-0-iso10646-1"\n'
        cases = [
            ('six fonts', fonts[:6], 7, 'the font layer holds 7 fonts; the design declares 6'),
            ('eight fonts', fonts + [other], 9, 'the font layer holds 7 fonts; the design declares 8'),
            ('no font', [], 1, 'the font layer holds 7 fonts; the design declares 0'),
            ('another family', fonts[:6] + [other.replace('HMI Linked Sans', 'Other Sans')], 8,
             'is not a face of the linked font'),
            ('no pixel size', fonts[:6] + [other.replace('--26-', '--*-')], 8, 'needs a pixel size'),
            ('short name', fonts[:6] + ['font g "-hmi-HMI Linked Sans-medium-r-condensed--26"\n'], 8,
             'is not a full XLFD name'),
        ]
        for what, lines, line, reason in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as d:
                rc, err = compile_text('window width=100 height=50\n' + ''.join(lines) + 'group g id=1\n', d)
                self.assertEqual(rc, 1)
                self.assertIn('src.design:%d: ' % line, err)
                self.assertIn(reason, err)

    def test_font_tables_and_label_boxes_are_measured(self):
        source = HEAD + ('label wide id=3 in=g font=f text="Wide WW" box=0,0,1,1\n'
                         'label narrow id=4 in=g font=f text="ii" box=0,0,90,90\n'
                         'label one id=5 in=g font=f33 text="W"\n'
                         'label none id=6 in=g font=f text=""  box=0,0,5,5\n')
        with tempfile.TemporaryDirectory() as d:
            design = measured(dc.parse(self._write(d, source)))
            dc.layout(design)
            fonts = list(design.fonts.values())
            band = 0
            for f in fonts:
                # Each band is as tall as the font's glyphs, and the bands tile the texture.
                self.assertEqual(f.band_row, band)
                self.assertTrue(0 < f.ascent < f.max_height, f.xlfd)
                self.assertTrue(f.pixels * 2 // 3 <= f.max_width <= f.pixels + 2, f.xlfd)
                band += f.max_height
            self.assertLessEqual(band, dc.FONT_TEXTURE_ROWS)
            # A larger font has the larger box.
            by_size = sorted(fonts, key=lambda f: f.pixels)
            for a, b in zip(by_size, by_size[1:]):
                self.assertLessEqual((a.max_width, a.ascent, a.max_height), (b.max_width, b.ascent, b.max_height))
            o = design.objects
            self.assertGreater(o['wide'].box[2] - o['wide'].box[0], 3 * (o['narrow'].box[2] - o['narrow'].box[0]))
            self.assertEqual(o['wide'].box[1:4:2], [0, fonts[0].max_height])
            self.assertEqual(o['one'].box[3], fonts[2].max_height)
            self.assertEqual(o['none'].box, [0, 0, 0, 0])
            tables = dc.emit_tables(design, 't', 'src.design')
            self.assertIn('{L"-hmi-HMI Linked Sans-medium-r-condensed--33-250-72-72-p-0-iso10646-1", 0},', tables)
            self.assertIn('{.slots = 75, .firstSlot = 450, .maxWidth = %d, .maxHeight = %d, .fontIndex = 6},'
                          % (fonts[6].max_width, fonts[6].max_height), tables)
            self.assertIn('{.dataSize = 85840, .xSize = 33u << 16, .ySize = 33, .ascent = %d, .bandRow = %d, '
                          '.reserved = 12, .zero = 0},' % (fonts[2].ascent, fonts[2].band_row), tables)
            self.assertIn('EglGlyphSlot hmi_fontChars[525] = {};', tables)

    def test_a_text_table_character_widens_the_box_but_leaves_the_bands(self):
        source = HEAD + 'label l id=3 in=g font=f text="A"\n'
        with tempfile.TemporaryDirectory() as d:
            plain = measured(dc.parse(self._write(d, source)))
            dc.layout(plain)
            wide = measured(dc.parse(self._write(d, source)))
            wide.table_texts = ['\u6f22\u5b57', '\u0e01\u0e34\u0e48']
            dc.layout(wide)
            for a, b in zip(plain.fonts.values(), wide.fonts.values()):
                self.assertGreater(b.max_width, a.max_width)
                self.assertEqual((b.ascent, b.max_height, b.band_row), (a.ascent, a.max_height, a.band_row))

    def test_a_measuring_tool_that_fails_stops_the_compiler(self):
        with tempfile.TemporaryDirectory() as d:
            design = measured(dc.parse(self._write(d, HEAD)))
            design.root = os.path.join(d, 'no-root')
            with self.assertRaises(dc.SourceError) as e:
                dc.layout(design)
            self.assertIn('the fonts cannot be measured', str(e.exception))

    def test_the_measuring_tool_refuses_requests_it_cannot_read(self):
        import subprocess
        tool = [MEASURE[1], '--root', MEASURE[3]]
        cases = [
            ('text 41\n', 'a text before any "font" line'),
            ('font 27\nsize 3\n', 'line 2: unknown request "size"'),
            ('font 27\ntext 4g\n', 'line 2: "4g" is not a character code'),
            ('font 27\ntext\n', 'line 2: a text without characters'),
            ('font 0\n', 'a pixel size of 0 is out of range'),
        ]
        for request, words in cases:
            with self.subTest(words):
                run = subprocess.run(tool, input=request, capture_output=True, text=True)
                self.assertEqual(run.returncode, 1)
                self.assertIn(words, run.stderr)
        run = subprocess.run(tool, input='font 27\ntext 41 42\ntext 41\nbox\n', capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        ab, a, box = [[int(v) for v in line.split()] for line in run.stdout.split('\n') if line]
        self.assertEqual(len(box), 3)
        self.assertGreater(ab[1], a[1])
        self.assertEqual(subprocess.run([MEASURE[1], '--root'], capture_output=True).returncode, 1)
        self.assertEqual(subprocess.run([MEASURE[1], '-h'], capture_output=True).returncode, 0)

    def _write(self, d, text):
        path = os.path.join(d, 'src.design')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return path


class Bank(unittest.TestCase):
    def test_palettes_pixels_and_patterns_lie_in_the_bank_at_their_image_words(self):
        src = ('window width=100 height=50\n' + SEVEN_FONTS + 'palette p colours=#102030,#405060\n'
               'pattern h kind=bitmap bits=0x80,0,0,0,0,0,0,1\n'
               'group g id=1\n  raster b id=2 in=g place=0,0,2,2 depth=8 palette=p art=bars\n'
               '  raster c id=3 in=g place=0,0,1,2 depth=24 art=gradient:#ff0000,#0000ff\n')
        d = measured(dc.parse(self._write(src)))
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

    def test_art_files_are_read_from_the_art_directory_and_checked(self):
        with tempfile.TemporaryDirectory() as art:
            pixels = bytes(range(2 * 3 * 4))
            with open(os.path.join(art, 'ok.art'), 'wb') as f:
                f.write(b'HMIA' + bytes((2, 0, 3, 0)) + pixels)
            with open(os.path.join(art, 'short.art'), 'wb') as f:
                f.write(b'HMIA' + bytes((2, 0, 3, 0)) + pixels[:-1])
            head = 'window width=100 height=50\n' + SEVEN_FONTS + 'group g id=1\n'
            d = measured(dc.parse(self._write(head + '  raster r id=2 in=g place=0,0,2,3 depth=32 art=file:ok.art\n'),
                                  art))
            dc.layout(d)
            r = d.objects['r']
            self.assertEqual(d.bank[r.art['image']:r.art['image'] + len(pixels)], pixels)
            for tail, reason in (('place=0,0,3,2 depth=32 art=file:ok.art', 'is 2 x 3, the raster 3 x 2'),
                                 ('place=0,0,2,3 depth=32 art=file:short.art', 'cut short'),
                                 ('place=0,0,2,3 depth=32 art=file:none.art', 'cannot read the art file'),
                                 ('place=0,0,2,3 depth=32 art=file:../ok.art', 'not a plain relative ASCII path'),
                                 ('place=0,0,2,3 depth=24 art=file:ok.art', 'unknown art')):
                with self.subTest(tail):
                    with self.assertRaises(dc.SourceError) as e:
                        dc.parse(self._write(head + '  raster r id=2 in=g ' + tail + '\n'), art)
                    self.assertIn(reason, str(e.exception))

    def test_rasters_with_the_same_pixels_share_one_copy(self):
        src = ('window width=100 height=50\n' + SEVEN_FONTS + 'group g id=1\n'
               '  raster a id=2 in=g place=0,0,1,2 depth=24 art=gradient:#ff0000,#0000ff\n'
               '  raster b id=3 in=g place=5,0,1,2 depth=24 art=gradient:#ff0000,#0000ff\n'
               '  raster c id=4 in=g place=9,0,1,2 depth=24 art=gradient:#00ff00,#0000ff\n')
        d = measured(dc.parse(self._write(src)))
        dc.layout(d)
        a, b, c = (d.objects[n].art['image'] for n in 'abc')
        self.assertEqual(a, b)
        self.assertNotEqual(a, c)
        self.assertEqual(d.bank[c:c + 6], bytes((0, 255, 0, 0, 0, 255)))
        self.assertEqual(len(d.bank), c + 6)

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
            rc = dc.main(['--source', src, '--name', name, '--out-dir', out, '--stage', os.path.join(out, 'stage')]
                         + MEASURE)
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
            self.assertIn('src.design:%d: asset "a.txt" is not a file' % (5 + FONT_LINES), err)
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


class FieldAnimations(unittest.TestCase):
    def test_every_attribute_gets_an_animation_and_the_records_stay_one_run(self):
        with tempfile.TemporaryDirectory() as d:
            # The field's own record comes after another object's row: the
            # generated rows join it in one run.
            source = HEAD + ('textfield t id=3 in=g font=f text="ab"\nclip c id=4 in=g\n'
                             'anim t_text\n  string t attr=text text="ab" flags=restart\n'
                             'anim w\n  int c attr=width\n')
            rc, err = compile_text(source, d)
            self.assertEqual((rc, err), (0, ''))
            design = dc.parse(os.path.join(d, 'src.design'))
            field = design.objects['t']
            rows = [f['row'] for f in field.custom_rows]
            self.assertEqual(rows, list(range(rows[0], rows[0] + 23)))
            for suffix, code in dc.ATTRIBUTES[16].items():
                self.assertIn('t_' + suffix, design.anims)
            by_attr = {f['attr']: f for f in field.custom_rows}
            self.assertEqual(by_attr[2]['flags'], dc.STRING_FLAGS['restart'])  # the source's record stays
            self.assertEqual(by_attr[1]['flags'], dc.STRING_FLAGS['direct'])
            self.assertEqual(by_attr[8192]['type'], 4)
            self.assertEqual(by_attr[1024]['flags'], dc.CUSTOM_FLAGS['always'])
            # Each animation names its own record.
            for name, a in design.anims.items():
                for kind, row in a['rows']:
                    if kind == 0 and design.funcs[row]['object'] is field:
                        code = design.funcs[row]['attr']
                        self.assertEqual(name, 't_text' if code == 2 else
                                         't_' + {v: k for k, v in dc.ATTRIBUTES[16].items()}[code])


def png_pixels(data):
    """Colour type, width, height, the PLTE and tRNS bytes and the unfiltered
    rows of a PNG written with filter 0 and bit depth 8."""
    import struct
    import zlib
    i, idat, plte, trns = 8, b'', b'', b''
    while i < len(data):
        n = struct.unpack('>I', data[i:i + 4])[0]
        kind, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT':
            idat += body
        elif kind == b'PLTE':
            plte = body
        elif kind == b'tRNS':
            trns = body
        i += 12 + n
    raw = zlib.decompress(idat)
    stride = len(raw) // h
    return ctype, w, h, plte, trns, [raw[y * stride + 1:(y + 1) * stride] for y in range(h)]


class Pictures(unittest.TestCase):
    RING = 'draw=ring:8,6,3,5,#ffb020;disc:8,6,1.5,#20c040'

    def test_every_colour_type_drawn_and_staged(self):
        lines = ''.join('picture images/p/%s.png size=16,12 colour=%s %s\n' % (t, t, self.RING)
                        for t in ('rgb', 'rgba', 'palette', 'grey', 'grey-alpha'))
        with tempfile.TemporaryDirectory() as d:
            rc, err = compile_text(HEAD + lines, d, stage=os.path.join(d, 's'))
            self.assertEqual((rc, err), (0, ''))
            with open(os.path.join(d, 's', 'ASSETS')) as f:
                self.assertIn('images/p/palette.png\n', f.read())
            got = {}
            for t, want in (('rgb', 2), ('rgba', 6), ('palette', 3), ('grey', 0), ('grey-alpha', 4)):
                with open(os.path.join(d, 's', 'images', 'p', t + '.png'), 'rb') as f:
                    ctype, w, h, plte, trns, rows = png_pixels(f.read())
                self.assertEqual((ctype, w, h), (want, 16, 12), t)
                got[t] = (plte, trns, rows)
            # The ring at (12, 6) in amber, the disc at the centre green, the corner empty.
            rows = got['rgba'][2]
            self.assertEqual(tuple(rows[6][12 * 4:12 * 4 + 4]), (0xFF, 0xB0, 0x20, 0xFF))
            self.assertEqual(tuple(rows[6][8 * 4 + 1:8 * 4 + 4]), (0xC0, 0x40, 0xFF))
            self.assertEqual(rows[0][3], 0)
            # Supersampled edges: some pixel of the ring's rim is partly covered.
            self.assertTrue(any(0 < rows[y][x * 4 + 3] < 255 for y in range(12) for x in range(16)))
            self.assertEqual(tuple(got['rgb'][2][0][0:3]), (0, 0, 0))
            plte, trns, rows = got['palette']
            index = rows[6][12]
            self.assertEqual(tuple(plte[index * 3:index * 3 + 3]), (0xFF, 0xB0, 0x20))
            self.assertEqual(trns[rows[0][0]], 0)

    def test_refusals(self):
        cases = [
            ('picture images/a.bmp size=4,4 draw=disc:2,2,1,#ffffff\n', 'must name a .png file'),
            ('picture images/a.png size=0,4 draw=disc:2,2,1,#ffffff\n', 'size'),
            ('picture images/a.png size=4,4 colour=cmyk draw=disc:2,2,1,#ffffff\n', 'colour type "cmyk"'),
            ('picture images/a.png size=4,4 draw=star:2,2,1,#ffffff\n', 'unknown shape'),
            ('picture images/a.png size=4,4 draw=disc:2,2,1,white\n', 'is not #RRGGBB'),
            ('picture images/a.png size=4,4\n', 'at least one shape'),
            ('picture ../a.png size=4,4 draw=disc:2,2,1,#ffffff\n', 'not a plain relative ASCII path'),
            ('picture images/a.png size=4,4 draw=disc:2,2,1,#ffffff\n'
             'picture images/a.png size=4,4 draw=disc:2,2,1,#ffffff\n', 'duplicate picture'),
        ]
        for source, words in cases:
            with self.subTest(words), tempfile.TemporaryDirectory() as d:
                rc, err = compile_text(HEAD + source, d, stage=os.path.join(d, 's'))
                self.assertEqual(rc, 1)
                self.assertIn(words, err)


if __name__ == '__main__':
    unittest.main()
