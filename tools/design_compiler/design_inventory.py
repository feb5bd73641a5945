#!/usr/bin/env python3
"""The name inventory of a design: every animation name of the source with its
kind, the values it reacts to and the layers it draws on, beside the names the
screen units bind (their ".names" lists).

  design_inventory.py --source design/cluster/cluster.design \\
      --names display/hmi_view/screens [--check] [--doc docs/cluster-design.md]

--check  stops with a list of faults when a unit binds a name the design lacks,
         a text name the design takes as a number (or the other way round), or
         a value the design shows nothing for; or when a state animation acts
         on an aligned text field (a state puts its object back at its design
         place, and a text sent again unchanged is not aligned anew: colour
         and visibility of such a text belong to the group around it);
--doc    rewrites the table between the lines "<!-- inventory begin -->" and
         "<!-- inventory end -->" of that Markdown file.

A ".names" list (anywhere below the --names folders) holds one bound name a
line: NAME KIND [VALUES], with a line "unit LABEL..." naming the unit of the
names after it (default: the file name) and "#" comments. KIND is
  text   a text the unit sets (the design needs a string record);
  deck   values that each select a picture: VALUES like 1,2 or 1..13, each a
         card of one of the animation's decks or inside its state rows;
  range  values moved over time or scaled, VALUES lo..hi: the state rows or
         the custom record of the design must take that range (a clamped end
         row takes everything beyond it);
  value  a number the design takes (bound, free in meaning or unused).
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import design_compiler as dc  # noqa: E402

KINDS = ('text', 'deck', 'range', 'value')
BEGIN, END = '<!-- inventory begin -->', '<!-- inventory end -->'


def load_design(source):
    """The parsed source; rasters are not read (the inventory needs no pixels)."""
    dc.read_art_file = lambda d, name, w, h, where: bytes(w * h * 4)
    return dc.parse(source, art_dir=os.path.dirname(os.path.abspath(source)))


def field_animation(d, name, anim):
    """True for the per-attribute animations the compiler gives text fields."""
    for o in d.objects.values():
        if o.type == 16 and name.startswith(o.name + '_') and anim['where'] is o.where:
            return True
    return False


def layer_of(o):
    while o is not None:
        if o.layer >= 0:
            return o.layer
        o = o.parent
    return 0


def describe(d, anim):
    """(kind, values, layers) of a design animation."""
    kinds, values, layers = [], [], set()
    for kind, row in anim['rows']:
        if kind == 1:
            kinds.append('when')
            values.append('computed by %s' % d.when_rows[row])
            continue
        f = d.funcs[row]
        layers.add(layer_of(f['object']))
        t = f['type']
        if t == 1:
            kinds.append('state')
            if f['rows']:
                values.append('%d..%d' % (f['rows'][0]['value'], f['rows'][-1]['value']))
        elif t == 2:
            kinds.append('deck')
            values.append(','.join(str(v) for v in sorted(r['value'] for r in f['rows'])))
        elif t == 3:
            kinds.append('text')
        else:
            kinds.append('int' if t == 5 else 'float')
            values.append('%d..%d' % (f['min'], f['max']))
    kind = '+'.join(sorted(set(kinds))) if kinds else 'value'
    seen = []
    for v in values:
        if v not in seen:
            seen.append(v)
    return kind, '; '.join(seen), sorted(layers)


def parse_values(listed, where):
    """'1,2' or '1..13' or '-100..100' (a list may mix both) -> list of (lo, hi)."""
    out = []
    for part in filter(None, listed.split(',')):
        m = re.fullmatch(r'(-?\d+)(?:\.\.(-?\d+))?', part)
        if not m:
            raise SystemExit('%s: bad values "%s"' % (where, listed))
        lo = int(m.group(1))
        hi = int(m.group(2)) if m.group(2) is not None else lo
        out.append((lo, hi))
    return out


def read_names(folders):
    """[(unit, name, kind, values, file:line)] of every .names list below the folders."""
    out = []
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for fn in sorted(files):
                if not fn.endswith('.names'):
                    continue
                path = os.path.join(root, fn)
                unit = fn[:-len('.names')]
                with open(path, encoding='utf-8') as f:
                    for lineno, line in enumerate(f, 1):
                        line = line.split('#', 1)[0].strip()
                        if not line:
                            continue
                        words = line.split()
                        where = '%s:%d' % (path, lineno)
                        if words[0] == 'unit':
                            unit = ' '.join(words[1:])
                            continue
                        if len(words) not in (2, 3) or words[1] not in KINDS:
                            raise SystemExit('%s: expected NAME KIND [VALUES], KIND one of %s'
                                             % (where, ', '.join(KINDS)))
                        if words[1] in ('deck', 'range') and len(words) != 3:
                            raise SystemExit('%s: a %s name lists its values' % (where, words[1]))
                        values = parse_values(words[2], where) if len(words) == 3 else []
                        out.append((unit, words[0], words[1], values, where))
    return out


def takes(d, anim, kind, values):
    """The faults of binding the animation as that kind with those values."""
    funcs = [d.funcs[row] for k, row in anim['rows'] if k == 0]
    whens = [row for k, row in anim['rows'] if k == 1]
    texts = [f for f in funcs if f['type'] == 3]
    if kind == 'text':
        return [] if texts else ['is no text in the design']
    if texts:
        return ['is a text in the design, bound as a %s' % kind]
    faults = []
    if kind == 'deck':
        for lo, hi in values:
            for v in range(lo, hi + 1):
                ok = any(f['type'] == 2 and any(r['value'] == v for r in f['rows']) for f in funcs) or \
                    any(f['type'] == 1 and f['rows'] and f['rows'][0]['value'] <= v <= f['rows'][-1]['value']
                        for f in funcs)
                if not ok:
                    faults.append('shows nothing for %d' % v)
    elif kind == 'range':
        for lo, hi in values:
            ok = bool(whens)
            for f in funcs:
                if f['type'] == 1 and f['rows']:
                    first, last = f['rows'][0], f['rows'][-1]
                    low = first['value'] <= lo or first['flags'] & dc.STATE_FLAGS['clamp']
                    high = last['value'] >= hi or last['flags'] & dc.STATE_FLAGS['clamp']
                    ok = ok or bool(low and high)
                elif f['type'] in (4, 5):
                    ok = ok or (f['min'] <= lo and f['max'] >= hi)
            if not ok:
                faults.append('does not take %d..%d' % (lo, hi))
    return faults


def check(d, bound):
    faults = []
    for unit, name, kind, values, where in bound:
        anim = d.anims.get(name)
        if anim is None:
            faults.append('%s: "%s" (%s) is not in the design' % (where, name, unit))
            continue
        for fault in takes(d, anim, kind, values):
            faults.append('%s: "%s" (%s) %s' % (where, name, unit, fault))
    for name in sorted(d.anims):
        for k, row in d.anims[name]['rows']:
            o = d.funcs[row]['object'] if k == 0 and d.funcs[row]['type'] == 1 else None
            if o is not None and o.type == 16 and o.textio['justify'] in (1, 3, 4, 5, 6, 7):
                w = d.anims[name]['where']
                faults.append('%s:%d: the state animation "%s" acts on the aligned text field "%s": give it to the '
                              'group around the text' % (os.path.relpath(w.path), w.line, name, o.name))
    return faults


def table(d, bound):
    by_name = {}
    for unit, name, kind, values, where in bound:
        sent = ','.join('%d' % lo if lo == hi else '%d..%d' % (lo, hi) for lo, hi in values)
        by_name.setdefault(name, []).append('%s (%s%s)' % (unit, kind, ' ' + sent if sent else ''))
    rows = ['| name | kind | values the design shows | layer | bound by (kind, values sent) |',
            '|---|---|---|---|---|']
    for name in sorted(d.anims):
        anim = d.anims[name]
        if name.startswith('scene') or (field_animation(d, name, anim) and name not in by_name):
            continue
        kind, values, layers = describe(d, anim)
        rows.append('| `%s` | %s | %s | %s | %s |' % (
            name, kind, values.replace('|', '\\|') or '—', ', '.join(map(str, layers)) or '—',
            '; '.join(by_name.get(name, [])) or '—'))
    missing = sorted(n for n in by_name if n not in d.anims)
    for name in missing:
        rows.append('| `%s` | **missing** | — | — | %s |' % (name, '; '.join(by_name[name])))
    return '\n'.join(rows)


def write_doc(path, text):
    with open(path, encoding='utf-8') as f:
        doc = f.read()
    if BEGIN not in doc or END not in doc:
        raise SystemExit('%s has no lines %s and %s' % (path, BEGIN, END))
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    new = head + BEGIN + '\n' + text + '\n' + END + tail
    if new != doc:
        with open(path, 'w', encoding='utf-8') as f:
            f.write(new)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--source', required=True)
    ap.add_argument('--names', action='append', default=[], help='a folder searched for .names lists')
    ap.add_argument('--check', action='store_true')
    ap.add_argument('--doc')
    args = ap.parse_args(argv)
    try:
        d = load_design(args.source)
    except dc.SourceError as e:
        print(str(e), file=sys.stderr)
        return 1
    bound = read_names(args.names)
    if args.check:
        faults = check(d, bound)
        for fault in faults:
            print(fault, file=sys.stderr)
        if faults:
            return 1
        print('%d bound names of %d units in the design' % (len(bound), len({b[0] for b in bound})))
    if args.doc:
        write_doc(args.doc, table(d, bound))
    return 0


if __name__ == '__main__':
    sys.exit(main())
