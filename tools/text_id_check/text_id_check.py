#!/usr/bin/env python3
"""Checks the text ids and formats that the code uses against the language text table.

The build runs it over the sources of the logic side. It collects
  - the literal text ids of HmiTextGet (id, ...) and HmiTextFormat (id, ...) calls,
  - every HmiTextId (<number>), the mark of a text id kept in a table of the code,
  - for each HmiTextFormat call with a literal id, the conversions it passes
    (its fourth argument, a string literal such as "%lu %lu") and the number of
    arguments in its braced list,
and fails, naming the file and line, when
  - an id has no entry in the text source,
  - an id is missing from call_sites.csv, so that its field limit is not checked,
  - a text that the code fills as a format does not carry exactly the conversions
    the call passes (same types and length modifiers, in order) in a language that
    uses it as a format, or carries any conversion in a language that shows it as
    it stands, or its entry declares no format or another one,
  - a call's conversions are not a string literal of number conversions, or do not
    match its argument count.
Calls whose id is not a literal (declarations, ids from variables) are left to the
HmiTextId marks of the tables the ids come from.

Source files under tests/ and test_support/ folders and files named *_test.* are not
read: tests pass ids of their own tables.
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # nothing written into the compiler's folder
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'text_compiler'))
import text_compiler as tc  # noqa: E402

CODE_EXTENSIONS = ('.cpp', '.cc', '.c', '.h', '.hpp')
SKIP_DIRS = {'tests', 'test_support', '.git'}
CALL = re.compile(r'\b(HmiTextGet|HmiTextFormat|HmiTextId)\s*\(')
NUMBER = re.compile(r"(0[xX][0-9a-fA-F']+|0|[1-9][0-9']*)[uUlL]*")
MARKED = re.compile(r'HmiTextId\s*\(\s*(' + NUMBER.pattern + r')\s*\)')


class Use:
    def __init__(self, path, line, kind, tid, conversions=None, arg_count=None):
        self.path, self.line, self.kind, self.id = path, line, kind, tid
        self.conversions, self.arg_count = conversions, arg_count

    @property
    def where(self):
        return '%s:%d' % (self.path, self.line)


def number(text):
    m = NUMBER.fullmatch(text.strip())
    if not m:
        return None
    return int(m.group(1).replace("'", ''), 0)


def identifier_char(ch):
    return ch.isalnum() or ch == '_'


def raw_prefix(source, i):
    """Whether the R at i begins a raw string literal (alone or after u8, u, U, L)."""
    j = i
    for prefix in ('u8', 'u', 'U', 'L'):
        if source.startswith(prefix, i - len(prefix)):
            j = i - len(prefix)
            break
    return j == 0 or not identifier_char(source[j - 1])


def mask(source):
    """Two views of the source, character for character: comments blanked in both;
    in the second also the contents of string and character literals."""
    plain, masked = list(source), list(source)
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith('//', i):
            j = source.find('\n', i)
            j = n if j < 0 else j
            for k in range(i, j):
                plain[k] = masked[k] = ' '
            i = j
        elif source.startswith('/*', i):
            j = source.find('*/', i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if source[k] != '\n':
                    plain[k] = masked[k] = ' '
            i = j
        elif c == 'R' and source.startswith('R"', i) and raw_prefix(source, i):
            open_paren = source.find('(', i + 2)
            delim = source[i + 2:open_paren] if open_paren >= 0 else ''
            end = source.find(')' + delim + '"', open_paren + 1) if open_paren >= 0 else -1
            end = n if end < 0 else end + len(delim) + 2
            for k in range(i + 2, end - 1):
                if source[k] != '\n':
                    masked[k] = ' '
            i = end
        elif c in '"\'':
            # A quote right after a digit can be a digit separator.
            if c == "'" and i > 0 and source[i - 1].isalnum() and i + 1 < n and source[i + 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and source[j] != c and source[j] != '\n':
                j += 2 if source[j] == '\\' else 1
            for k in range(i + 1, min(j, n)):
                masked[k] = ' '
            i = j + 1
        else:
            i += 1
    return ''.join(plain), ''.join(masked)


def arguments(plain, masked, open_at):
    """The top-level arguments of the call whose '(' is at open_at, as
    (start, end) spans, and the index behind the closing ')'; None when unbalanced."""
    depth = 0
    spans = []
    start = open_at + 1
    for i in range(open_at, len(masked)):
        ch = masked[i]
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            depth -= 1
            if depth == 0:
                spans.append((start, i))
                return spans, i + 1
        elif ch == ',' and depth == 1:
            spans.append((start, i))
            start = i + 1
    return None


STRING = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')


def string_literal(text):
    """The value of one string literal or of adjacent literals; None for anything else."""
    text = text.strip()
    pos, parts = 0, []
    while pos < len(text):
        m = STRING.match(text, pos)
        if not m:
            return None
        parts.append(m.group(1).encode('utf-8').decode('unicode_escape'))
        pos = m.end()
        while pos < len(text) and text[pos].isspace():
            pos += 1
    return ''.join(parts) if parts else None


def braced_count(plain, masked, start, end):
    """Number of top-level elements of a braced list, None when the text is no braced list."""
    text = masked[start:end]
    lead = len(text) - len(text.lstrip())
    body = text.strip()
    if not body.startswith('{') or not body.endswith('}'):
        return None
    inner_start = start + lead + 1
    inner_end = start + lead + len(body) - 1
    if not masked[inner_start:inner_end].strip():
        return 0
    depth, count = 0, 1
    for ch in masked[inner_start:inner_end]:
        if ch in '([{':
            depth += 1
        elif ch in ')]}':
            depth -= 1
        elif ch == ',' and depth == 0:
            count += 1
    return count


def first_id(text):
    """A literal id, or the id in HmiTextId (<number>); None otherwise."""
    tid = number(text)
    if tid is not None:
        return tid
    m = MARKED.fullmatch(text.strip())
    return number(m.group(1)) if m else None


def scan_file(path, shown, errors):
    with open(path, encoding='utf-8', errors='replace') as f:
        source = f.read()
    plain, masked = mask(source)
    uses = []

    def line_of(pos):
        return source.count('\n', 0, pos) + 1

    for m in CALL.finditer(masked):
        name = m.group(1)
        parsed = arguments(plain, masked, m.end() - 1)
        if parsed is None:
            continue
        spans, _ = parsed
        line = line_of(m.start())
        arg0 = plain[spans[0][0]:spans[0][1]]
        if name == 'HmiTextId':
            tid = number(arg0) if len(spans) == 1 else None
            if tid is not None:
                uses.append(Use(shown, line, 'marked', tid))
            continue
        tid = first_id(arg0)
        if tid is None:
            continue  # a declaration, or an id from a variable or a marked table
        if name == 'HmiTextGet':
            uses.append(Use(shown, line, 'get', tid))
            continue
        where = '%s:%d' % (shown, line)
        if len(spans) != 5:
            errors.append('%s: HmiTextFormat (%d, ...) takes five arguments: id, out, max, conversions, '
                          '{arguments}' % (where, tid))
            continue
        convs = string_literal(plain[spans[3][0]:spans[3][1]])
        if convs is None:
            errors.append('%s: HmiTextFormat (%d, ...): the conversions must be a string literal such as "%%u", '
                          'so that the build can check them' % (where, tid))
            continue
        count = braced_count(plain, masked, spans[4][0], spans[4][1])
        uses.append(Use(shown, line, 'format', tid, convs.split(), count))
    return uses


def scan(root, dirs):
    errors, uses = [], []
    for d in dirs:
        top = os.path.join(root, d)
        for base, subdirs, files in os.walk(top):
            subdirs[:] = sorted(s for s in subdirs if s not in SKIP_DIRS)
            for name in sorted(files):
                if not name.endswith(CODE_EXTENSIONS):
                    continue
                stem = os.path.splitext(name)[0]
                if stem.endswith('_test') or stem.startswith('test_'):
                    continue
                path = os.path.join(base, name)
                uses += scan_file(path, os.path.relpath(path, root), errors)
    return uses, errors


def check(uses, entries, sites, tags, errors):
    listed = {s.id for s in sites}
    for u in uses:
        how = {'get': 'HmiTextGet passes', 'format': 'HmiTextFormat passes', 'marked': 'HmiTextId marks'}[u.kind]
        if u.id not in entries:
            errors.append('%s: %s text id %d, which is not in the text table (logic_task/text/texts)' %
                          (u.where, how, u.id))
            continue
        if u.id not in listed:
            errors.append('%s: %s text id %d, which call_sites.csv does not list; add a row with the caller '
                          'and the character limit of its field' % (u.where, how, u.id))
        if u.kind == 'format':
            check_format(u, entries[u.id], tags, errors)


def kinds(convs):
    return [tc.conversion_kind(c) for c in convs]


def check_format(u, e, tags, errors):
    where = '%s: HmiTextFormat (%d, ...)' % (u.where, u.id)
    try:
        for conv in u.conversions:
            if tc.conversions(conv, where) != [conv]:
                raise tc.SourceError('%s: "%s" is not one conversion' % (where, conv))
    except tc.SourceError as err:
        errors.append(str(err))
        return
    if not u.conversions:
        errors.append('%s: no conversions given; show a text without numbers with HmiTextGet' % where)
        return
    if u.arg_count is not None and u.arg_count != len(u.conversions):
        errors.append('%s: passes %d arguments for the %d conversions "%s"' %
                      (where, u.arg_count, len(u.conversions), ' '.join(u.conversions)))
    if e.format is None:
        errors.append('%s: text id %d is used as a format with %s, but its entry (%s) declares no format' %
                      (where, u.id, ' '.join(u.conversions), e.where))
        return
    if kinds(e.format) != kinds(u.conversions):
        errors.append('%s: passes %s, but the entry of text id %d (%s) declares %s' %
                      (where, ' '.join(u.conversions), u.id, e.where, ' '.join(e.format)))
        return
    texts, _ = tc.variant_texts(e, tags)
    fmt_langs = tc.format_languages(e, tags)
    found = {}  # message -> languages, in language order
    for i, text in enumerate(texts):
        tag = tags[i] if e.id >= tc.FIRST_MULTI else 'every language'
        try:
            convs = tc.conversions(text, '%s, %s' % (where, tag))
        except tc.SourceError as err:
            errors.append(str(err))
            continue
        used = e.id < tc.FIRST_MULTI or tags[i] in fmt_langs
        if used and kinds(convs) != kinds(u.conversions):
            msg = 'the text "%s" carries %s, but the call passes %s' % (
                text, ' '.join(convs) or 'no conversion', ' '.join(u.conversions))
        elif not used and convs:
            msg = 'the text "%s" is shown as it stands, yet carries %s' % (text, ' '.join(convs))
        else:
            continue
        found.setdefault(msg, []).append(tag)
    for msg, langs in found.items():
        errors.append('%s: in %s %s' % (where, ' '.join(langs), msg))


def run(languages, texts, call_sites, root, dirs, words=None):
    langs = tc.parse_languages(languages)
    tags = [l.tag for l in langs]
    entries = tc.parse_texts(sorted(texts), tags)
    tc.apply_phrase_books(entries, tc.read_phrase_books(words, tags), tags, complete=False)
    sites = tc.parse_call_sites(call_sites)
    uses, errors = scan(root, dirs)
    check(uses, entries, sites, tags, errors)
    return uses, errors


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--languages', required=True)
    ap.add_argument('--texts', required=True, nargs='+')
    ap.add_argument('--call-sites', required=True)
    ap.add_argument('--words', help='folder of the phrase books, one per language')
    ap.add_argument('--source-root', required=True)
    ap.add_argument('--scan', required=True, nargs='+', help='folders under the source root to read')
    ap.add_argument('--out', help='file that lists the checked uses when all is well')
    a = ap.parse_args(argv)
    if a.out and os.path.exists(a.out):
        os.remove(a.out)  # a failed check leaves no list behind
    try:
        uses, errors = run(a.languages, a.texts, a.call_sites, a.source_root, a.scan, a.words)
    except tc.SourceError as err:
        print('text_id_check: error: %s' % err, file=sys.stderr)
        return 1
    if errors:
        for e in errors:
            print('text_id_check: error: %s' % e, file=sys.stderr)
        print('text_id_check: %d error(s); the text table is logic_task/text/texts' % len(errors), file=sys.stderr)
        return 1
    if a.out:
        lines = ['# Text ids and formats used by the code, checked against the text table.',
                 '# %d uses of %d ids.' % (len(uses), len({u.id for u in uses}))]
        for u in sorted(uses, key=lambda u: (u.id, u.path, u.line)):
            extra = ' ' + ' '.join(u.conversions) if u.kind == 'format' else ''
            lines.append('%d %s %s%s' % (u.id, u.kind, u.where, extra))
        tmp = a.out + '.tmp'
        with open(tmp, 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
        os.replace(tmp, a.out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
