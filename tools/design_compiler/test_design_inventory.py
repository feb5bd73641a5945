"""Tests of the design inventory: the faults its check finds in a unit's
bound-name list, and the table it writes into a document."""
import contextlib
import io
import os
import tempfile
import unittest

import design_inventory as di
from test_design_compiler import SEVEN_FONTS

SOURCE = '''window width=100 height=50
''' + SEVEN_FONTS + '''group g id=1
  group d id=2 in=g layer=2
    rect d1 id=3 in=d card=one rect=0,0,10,10
    rect d2 id=4 in=d card=two rect=0,0,10,10
  textfield t id=5 in=g font=f text="x"
  rect m id=6 in=g rect=0,0,4,4
anim a_deck start=0
  deck d
    card 1 one
    card 2 two
anim a_fade start=0
  state m
    at 0 hide clamp
    at 100 clamp
anim a_span start=0
  state m
    at 0
    at 50
anim a_text
  string t attr=text text="x"
anim a_free start=0
'''


class Inventory(unittest.TestCase):
    def run_tool(self, names, doc=None, source=SOURCE):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, 'src.design')
            with open(src, 'w', encoding='utf-8') as f:
                f.write(source)
            os.mkdir(os.path.join(tmp, 'unit'))
            with open(os.path.join(tmp, 'unit', 'pages.names'), 'w', encoding='utf-8') as f:
                f.write(names)
            args = ['--source', src, '--names', tmp, '--check']
            if doc is not None:
                path = os.path.join(tmp, 'doc.md')
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(doc)
                args += ['--doc', path]
            err, out = io.StringIO(), io.StringIO()
            with contextlib.redirect_stderr(err), contextlib.redirect_stdout(out):
                rc = di.main(args)
            text = None
            if doc is not None:
                with open(path, encoding='utf-8') as f:
                    text = f.read()
            return rc, err.getvalue(), text

    def test_a_matching_list_passes(self):
        rc, err, _ = self.run_tool('unit page unit\na_deck deck 1,2\na_fade range 0..100\n'
                                   'a_span range 0..50\na_text text\na_free value\n')
        self.assertEqual((rc, err), (0, ''))

    def test_each_fault_is_named_with_its_line(self):
        cases = [
            ('a_missing value', 'is not in the design'),
            ('a_text value', 'is a text in the design'),
            ('a_deck text', 'is no text in the design'),
            ('a_deck deck 1..3', 'shows nothing for 3'),
            ('a_span range 0..60', 'does not take 0..60'),
        ]
        for line, reason in cases:
            with self.subTest(line=line):
                rc, err, _ = self.run_tool('# a unit\n' + line + '\n')
                self.assertEqual(rc, 1)
                self.assertIn('pages.names:2:', err)
                self.assertIn(reason, err)
        # A clamped end row takes everything beyond it.
        self.assertEqual(self.run_tool('a_fade range -5..400\n')[0], 0)

    def test_a_state_on_an_aligned_text_field_is_a_fault_and_on_its_group_is_not(self):
        aligned = SOURCE.replace('text="x"\n', 'text="x" justify=3\n', 1)
        on_text = aligned + 'anim a_grey start=0\n  state t\n    at 0 fg=#ffffff clamp\n    at 1 fg=#808080 clamp\n'
        rc, err, _ = self.run_tool('a_deck deck 1,2\n', source=on_text)
        self.assertEqual(rc, 1)
        self.assertIn('src.design:%d: the state animation "a_grey" acts on the aligned text field "t"'
                      % (on_text.count('\n') - 3), err)
        on_group = on_text.replace('  state t\n', '  state g\n')
        self.assertEqual(self.run_tool('a_deck deck 1,2\n', source=on_group)[:2], (0, ''))
        # A state on a text field that is not aligned keeps its place anyway.
        self.assertEqual(self.run_tool('a_deck deck 1,2\n', source=SOURCE + on_text[len(aligned):])[:2], (0, ''))

    def test_the_table_goes_between_its_marks(self):
        doc = 'before\n<!-- inventory begin -->\nold\n<!-- inventory end -->\nafter\n'
        rc, _, text = self.run_tool('unit pages\na_deck deck 1,2\n', doc)
        self.assertEqual(rc, 0)
        self.assertTrue(text.startswith('before\n<!-- inventory begin -->\n| name |'))
        self.assertTrue(text.endswith('<!-- inventory end -->\nafter\n'))
        self.assertNotIn('old', text)
        self.assertIn('| `a_deck` | deck | 1,2 | 2 | pages (deck 1,2) |', text)
        self.assertIn('| `a_free` | value | — | — | — |', text)
        # The text field's own animations are left out unless bound.
        self.assertNotIn('t_justify_mode', text)


if __name__ == '__main__':
    unittest.main()
