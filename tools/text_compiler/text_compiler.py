#!/usr/bin/env python3
"""Compiles the text source of the language text table into the byte table HmiTextTable.

Inputs (see logic_task/text/texts/README.md for their formats):
  --languages  the 23 language indices
  --texts      the text files, one entry per text id
  --call-sites the ids the callers pass, with their field limits and format uses
Output:
  --out        a C++ source defining HmiTextTable and HmiTextTableSize

The compiler places every entry exactly at its id (ids are byte offsets). Entries
below 473 hold one variant; from 473 on, 23 variants, one per language index. Each
variant is written as direct segments or as a reference to the same text placed
elsewhere, whichever makes the entry fit into the bytes before the next id; a
language with no wording of its own shows the text of variant 0. The build fails,
naming the id, when an entry cannot fit, a variant would exceed 255 bytes, a text is
longer than a caller's field, or a format text does not carry exactly the
conversions its callers pass. The finished table is decoded again, every id in
every language, and compared with the source.
"""
import argparse
import csv
import os
import re
import sys

FIRST_MULTI = 473
LANGUAGES = 23
COMPLETE = 0xFFFFFFFF
SHORT_REACH = 0x10000   # a reference with a 2-byte offset reaches below this
MAX_VARIANT = 255       # variant lengths are summed in 8 bits by the decoder


class SourceError(Exception):
    pass


def fail(msg):
    raise SourceError(msg)


# ---------------------------------------------------------------------------
# Source files


class Language:
    def __init__(self, index, tag, status, name_ids, name):
        self.index, self.tag, self.status, self.name_ids, self.name = index, tag, status, name_ids, name


def parse_languages(path):
    langs = []
    with open(path, encoding='utf-8') as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 4)
            if len(parts) < 5:
                fail('%s:%d: expected "index tag status name-ids language"' % (path, lineno))
            try:
                index, status = int(parts[0]), int(parts[2])
                name_ids = [] if parts[3] == '-' else [int(x) for x in parts[3].split(',')]
            except ValueError:
                fail('%s:%d: index, status and name ids must be numbers' % (path, lineno))
            langs.append(Language(index, parts[1], status, name_ids, parts[4]))
    if [l.index for l in langs] != list(range(LANGUAGES)):
        fail('%s: the languages must be the indices 0 to %d in order' % (path, LANGUAGES - 1))
    tags = [l.tag for l in langs]
    if len(set(tags)) != len(tags):
        fail('%s: a language tag is used twice' % path)
    return langs


class Entry:
    def __init__(self, tid, where):
        self.id = tid
        self.where = where
        self.purpose = None
        self.texts = {}          # tag -> text
        self.format = None       # list of conversions, or None for a plain text
        self.args = None         # largest value of each argument
        self.format_in = None    # tags in which the callers use the text as a format
        self.format_not_in = None
        self.same = set()        # tags marked as showing the en text on purpose
        self.booked = {}         # tag -> wording taken from the language's phrase book


ESCAPE = re.compile(r'\\(u\{([0-9A-Fa-f]{1,6})\}|.)')


def unquote(value, where):
    if len(value) < 2 or value[0] != '"' or value[-1] != '"':
        fail('%s: a text must stand in double quotes' % where)
    body = value[1:-1]

    def repl(m):
        if m.group(2):
            return chr(int(m.group(2), 16))
        if m.group(1) in '"\\':
            return m.group(1)
        fail('%s: unknown escape \\%s' % (where, m.group(1)))
    if re.search(r'(?<!\\)"', re.sub(r'\\.', '', body)):
        fail('%s: a double quote inside a text must be written \\"' % where)
    return ESCAPE.sub(repl, body)


def parse_texts(paths, tags):
    entries = {}
    for path in paths:
        cur = None
        with open(path, encoding='utf-8') as f:
            for lineno, raw in enumerate(f, 1):
                where = '%s:%d' % (os.path.basename(path), lineno)
                line = raw.rstrip('\n').strip()
                if not line or line.startswith('#'):
                    continue
                m = re.fullmatch(r'\[(\d+)\]', line)
                if m:
                    tid = int(m.group(1))
                    if tid in entries:
                        fail('%s: text id %d is defined twice (first at %s)' % (where, tid, entries[tid].where))
                    cur = entries[tid] = Entry(tid, where)
                    continue
                if cur is None:
                    fail('%s: expected an entry header such as [3461]' % where)
                key, sep, value = line.partition(':')
                if not sep:
                    fail('%s: expected "key: value"' % where)
                key, value = key.strip(), value.strip()
                if key == 'for':
                    cur.purpose = value
                elif key == 'format':
                    cur.format = value.split()
                    for conv in cur.format:
                        if conversions(conv, where) != [conv]:
                            fail('%s: text id %d: "%s" is not one conversion' % (where, tid, conv))
                elif key == 'args':
                    try:
                        cur.args = [int(x) for x in value.split()]
                    except ValueError:
                        fail('%s: text id %d: args are the largest values of the arguments' % (where, cur.id))
                elif key == 'same':
                    lst = value.split()
                    if lst == ['all']:
                        lst = tags[1:]
                    for t in lst:
                        if t not in tags[1:]:
                            fail('%s: text id %d: "same:" names %s, which is not a language besides %s' %
                                 (where, cur.id, t, tags[0]))
                    cur.same |= set(lst)
                elif key in ('format-in', 'format-not-in'):
                    lst = value.split()
                    for t in lst:
                        if t not in tags:
                            fail('%s: text id %d: unknown language %s' % (where, cur.id, t))
                    setattr(cur, key.replace('-', '_'), lst)
                elif key in tags:
                    if key in cur.texts:
                        fail('%s: text id %d has two %s texts' % (where, cur.id, key))
                    cur.texts[key] = unquote(value, where)
                else:
                    fail('%s: text id %d: unknown key or language "%s"' % (where, cur.id, key))
    for e in entries.values():
        if e.purpose is None:
            fail('%s: text id %d has no "for:" line saying what it is for' % (e.where, e.id))
        if tags[0] not in e.texts:
            fail('%s: text id %d has no %s text (language 0)' % (e.where, e.id, tags[0]))
        if e.id < FIRST_MULTI and (len(e.texts) > 1 or e.same):
            fail('%s: text id %d lies below %d and has one text for every language' % (e.where, e.id, FIRST_MULTI))
        if (e.format is None) != (e.args is None):
            fail('%s: text id %d: "format:" and "args:" go together' % (e.where, e.id))
        if e.format is not None and len(e.args) != len(e.format):
            fail('%s: text id %d: one largest value per conversion' % (e.where, e.id))
        if e.format is None and (e.format_in or e.format_not_in):
            fail('%s: text id %d: format languages without a format' % (e.where, e.id))
        both = e.same & set(e.texts)
        if both:
            fail('%s: text id %d: %s has a wording and is marked the same' % (e.where, e.id, ' '.join(sorted(both))))
        if e.format_in and e.format_not_in:
            fail('%s: text id %d: give format-in or format-not-in, not both' % (e.where, e.id))
    return entries


# ---------------------------------------------------------------------------
# Phrase books: one per language, beside the text source


class PhraseBook:
    """A language's wordings of the en texts, and its glossary.

    Lines:
      term: "en term" = "wording" | "other accepted wording"
      "en text" = "wording"
      "en text" = same
    """

    def __init__(self, tag, path):
        self.tag, self.path = tag, path
        self.terms = []          # (en term, [accepted wordings], where)
        self.phrases = {}        # en text -> (wording or None for the same, where)
        self.used = set()


QUOTED = r'"(?:[^"\\]|\\.)*"'


def parse_phrase_book(tag, path):
    book = PhraseBook(tag, path)
    with open(path, encoding='utf-8') as f:
        for lineno, raw in enumerate(f, 1):
            where = '%s:%d' % (os.path.basename(path), lineno)
            line = raw.strip()
            if not line or line.startswith('#'):
                continue
            m = re.fullmatch(r'term:\s*(%s)\s*=\s*(%s(?:\s*\|\s*%s)*)' % (QUOTED, QUOTED, QUOTED), line)
            if m:
                words = [unquote(w, where) for w in re.findall(QUOTED, m.group(2))]
                book.terms.append((unquote(m.group(1), where), words, where))
                continue
            m = re.fullmatch(r'(%s)\s*=\s*(%s|same)' % (QUOTED, QUOTED), line)
            if not m:
                fail('%s: expected \'"en text" = "wording"\', \'"en text" = same\' or \'term: "en" = "wording"\'' % where)
            en = unquote(m.group(1), where)
            if en in book.phrases:
                fail('%s: "%s" is worded twice (first at %s)' % (where, en, book.phrases[en][1]))
            book.phrases[en] = (None if m.group(2) == 'same' else unquote(m.group(2), where), where)
    return book


def apply_phrase_books(entries, books, tags, complete=True):
    """Gives every entry from 473 on its wording in each language, and (complete)
    fails for an entry that has neither a wording nor the mark that it is the same."""
    for tid, e in sorted(entries.items()):
        if tid < FIRST_MULTI:
            continue
        en = e.texts[tags[0]]
        for tag in tags[1:]:
            if tag in e.texts or tag in e.same:
                continue
            book = books.get(tag)
            hit = book.phrases.get(en) if book else None
            if hit is None and not complete:
                continue
            if hit is None:
                fail('%s: text id %d has no %s wording: give "%s:" in the entry, mark it "same: %s", '
                     'or word "%s" in the %s phrase book' % (e.where, tid, tag, tag, tag, en, tag))
            book.used.add(en)
            if hit[0] is None:
                e.same.add(tag)
            else:
                e.texts[tag] = e.booked[tag] = hit[0]
    for tag, book in books.items() if complete else ():
        stale = [(where, en) for en, (_, where) in book.phrases.items() if en not in book.used]
        if stale:
            where, en = sorted(stale)[0]
            fail('%s: no entry shows "%s" any more; remove or correct the wording' % (where, en))


def term_pattern(term):
    return re.compile(r'(?<!\w)%s(?!\w)' % re.escape(term), re.IGNORECASE)


def check_glossary(entries, books, tags):
    """A language words a recurring term the same way wherever it appears."""
    for tag, book in sorted(books.items()):
        terms = [(term_pattern(t), t, words, where) for t, words, where in book.terms]
        for tid, e in sorted(entries.items()):
            if tid < FIRST_MULTI or tag not in e.texts:
                continue
            text = e.texts[tag].casefold()
            for pat, term, words, where in terms:
                if pat.search(e.texts[tags[0]]) and not any(w.casefold() in text for w in words):
                    fail('%s: text id %d, %s: "%s" words "%s", which the glossary (%s) words %s' %
                         (e.where, tid, tag, e.texts[tag], term, where,
                          ' or '.join('"%s"' % w for w in words)))


def language_counts(entries, tags):
    """Per language: entries with their own wording, entries marked the same."""
    own = dict.fromkeys(tags[1:], 0)
    same = dict.fromkeys(tags[1:], 0)
    for tid, e in entries.items():
        if tid < FIRST_MULTI:
            continue
        for tag in tags[1:]:
            if tag in e.same:
                same[tag] += 1
            elif tag in e.texts:
                own[tag] += 1
    return own, same


class CallSite:
    def __init__(self, tid, caller, use, limit, fmt, fmt_langs, where):
        self.id, self.caller, self.use, self.limit = tid, caller, use, limit
        self.format, self.format_langs, self.where = fmt, fmt_langs, where


def parse_call_sites(path):
    sites = []
    with open(path, encoding='utf-8', newline='') as f:
        rows = [r for r in csv.reader(f)]
    header = rows[0] if rows else []
    want = ['id', 'caller', 'use', 'limit', 'format', 'format_languages']
    if header != want:
        fail('%s: the first row must be %s' % (path, ','.join(want)))
    for n, row in enumerate(rows[1:], 2):
        where = '%s:%d' % (os.path.basename(path), n)
        if not row or row[0].startswith('#'):
            continue
        if len(row) != len(want):
            fail('%s: expected %d columns' % (where, len(want)))
        try:
            tid, limit = int(row[0]), int(row[3])
        except ValueError:
            fail('%s: id and limit are numbers' % where)
        fmt = row[4].split() if row[4].strip() else None
        sites.append(CallSite(tid, row[1], row[2], limit, fmt, row[5].strip(), where))
    return sites


# ---------------------------------------------------------------------------
# Formats

CONVERSION = re.compile(r'%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|j|z|t)?[A-Za-z])')


def conversions(text, where):
    """The conversions of a format, '%%' excluded; fails on anything unsafe."""
    out = []
    pos = 0
    while True:
        i = text.find('%', pos)
        if i < 0:
            return out
        m = CONVERSION.match(text, i)
        if not m or m.group(0)[-1] not in '%diouxXc':
            fail('%s: "%s" holds "%s", which is not a conversion of a number' %
                 (where, text, text[i:i + 4]))
        if '*' in m.group(0):
            fail('%s: "%s": a width or precision from the arguments is not allowed' % (where, text))
        if m.group(0) != '%%':
            out.append(m.group(0))
        pos = m.end()


def conversion_kind(conv):
    """What a conversion takes from the arguments: its length modifier and type."""
    m = re.fullmatch(r'%[-+ #0]*\d*(?:\.\d+)?((?:hh|h|ll|l|L|j|z|t)?)([A-Za-z])', conv)
    kind = m.group(2)
    if kind == 'i':
        kind = 'd'
    return m.group(1) + kind


def shown_length(text, entry, where):
    """Characters the text shows with its widest arguments filled in."""
    if entry.format is None:
        return len(text)
    convs = conversions(text, where)
    n = len(text.replace('%%', '%'))
    for conv in convs:
        n -= len(conv)
    for conv, top in zip(convs, entry.args or []):
        m = re.search(r'(\d+)', conv[1:])
        width = int(m.group(1)) if m else 0
        n += max(width, len(str(top)))
    return n


def format_languages(entry, tags):
    if entry.format is None:
        return set()
    if entry.format_in:
        return set(entry.format_in)
    if entry.format_not_in:
        return set(tags) - set(entry.format_not_in)
    return set(tags)


# ---------------------------------------------------------------------------
# Checks


def variant_texts(entry, tags):
    """The text each language shows, and whether the language has its own wording."""
    if entry.id < FIRST_MULTI:
        return [entry.texts[tags[0]]], [True]
    base = entry.texts[tags[0]]
    return [entry.texts.get(t, base) for t in tags], [t in entry.texts for t in tags]


def check(entries, sites, langs):
    tags = [l.tag for l in langs]
    for l in langs:
        for nid in l.name_ids:
            if nid not in entries:
                fail('languages: the name of %s (%s) should be text id %d, which has no entry' % (l.tag, l.name, nid))
    by_id = {}
    for s in sites:
        if s.id not in entries:
            fail('%s: text id %d (%s, %s) is not in the text source' % (s.where, s.id, s.caller, s.use))
        by_id.setdefault(s.id, []).append(s)
    for tid, e in sorted(entries.items()):
        texts, _ = variant_texts(e, tags)
        fmt_langs = format_languages(e, tags)
        for i, text in enumerate(texts):
            tag = tags[i] if e.id >= FIRST_MULTI else tags[0]
            where = '%s: text id %d, %s' % (e.where, tid, tag if e.id >= FIRST_MULTI else 'all languages')
            if '\0' in text:
                fail('%s: a text cannot hold the character U+0000' % where)
            for ch in text:
                if ord(ch) > 0xFFFF:
                    fail('%s: the character U+%X lies outside the 16-bit pages the table can hold' % (where, ord(ch)))
            if e.format is not None:
                used = tag in fmt_langs if e.id >= FIRST_MULTI else True
                convs = conversions(text, where) if used else None
                if used:
                    if [conversion_kind(c) for c in convs] != [conversion_kind(c) for c in e.format]:
                        fail('%s: the text "%s" is used as a format with %s, but carries %s' %
                             (where, text, ' '.join(e.format), ' '.join(convs) or 'no conversion'))
                elif re.search(r'%(?!%)', text.replace('%%', '')):
                    fail('%s: the text "%s" is shown as it stands in this language and must carry no conversion' %
                         (where, text))
            for s in by_id.get(tid, []):
                if shown_length(text, e, where) > s.limit - 1:
                    fail('%s: the text "%s" shows %d characters; %s (%s) has room for %d' %
                         (where, text, shown_length(text, e, where), s.caller, s.use, s.limit - 1))
        for s in by_id.get(tid, []):
            if s.format is None:
                continue
            if e.format is None:
                fail('%s: %s uses text id %d as a format with %s, but its entry declares no format' %
                     (s.where, s.caller, tid, ' '.join(s.format)))
            if s.format != e.format:
                fail('%s: %s passes %s to text id %d, whose entry declares %s' %
                     (s.where, s.caller, ' '.join(s.format), tid, ' '.join(e.format)))


# ---------------------------------------------------------------------------
# Coding


def encode(text):
    """Direct segments of a text (bit 7 chains them)."""
    segs = []
    i = 0
    while i < len(text):
        high = ord(text[i]) >> 8
        j = i
        while j < len(text) and ord(text[j]) >> 8 == high:
            j += 1
        run = [ord(c) & 0xFF for c in text[i:j]]
        if high in (0x00, 0x01, 0x04):
            page = {0x00: 0, 0x01: 1, 0x04: 2}[high]
            for k in range(0, len(run), 30):
                chunk = run[k:k + 30]
                segs.append(bytes([page << 5 | len(chunk)] + chunk))
        else:
            for k in range(0, len(run), 29):
                chunk = run[k:k + 29]
                segs.append(bytes([3 << 5 | (len(chunk) + 1), high] + chunk))
        i = j
    if not segs:
        segs.append(bytes([0]))  # the empty text: one segment of no codes
    out = bytearray()
    for k, s in enumerate(segs):
        s = bytearray(s)
        if k + 1 < len(segs):
            s[0] |= 0x80
        out += s
    return bytes(out)


def reference(target):
    if target < SHORT_REACH:
        return bytes([31, target >> 8 & 0xFF, target & 0xFF])
    if target >= 1 << 24:
        fail('internal: reference beyond the reach of 3 offset bytes')
    return bytes([31 | 0x20, target >> 16 & 0xFF, target >> 8 & 0xFF, target & 0xFF])


def ref_size(target):
    return 3 if target < SHORT_REACH else 4


# ---------------------------------------------------------------------------
# Layout


class Layout:
    """Places every entry at its id. Each distinct text of an entry is written in
    one of four ways: directly in the entry's slot (later variants with the same
    text copy it or refer to it), as references to a copy already placed, as
    references to a new copy after the last entry (4-byte references), or as
    references to a new copy in free bytes below 64 KiB (3-byte references, which
    is what the tightest slots need)."""

    def __init__(self, entries, tags, spare=None):
        self.tags = tags
        self.entries = [entries[k] for k in sorted(entries)]
        self.spare = spare   # when set: the texts entries below 64 KiB keep there, all others move out
        self.wanted_low = set()  # texts of the entries that needed copies below 64 KiB
        self.table = bytearray()
        self.placed = {}     # text -> offsets where it lies as direct segments
        self.free = []       # [start, end) regions below SHORT_REACH not used by any entry
        self.tail = None     # first byte after the last entry and the copies behind it

    def put(self, at, data):
        if len(self.table) < at + len(data):
            self.table.extend(bytes(at + len(data) - len(self.table)))
        self.table[at:at + len(data)] = data

    def note(self, text, at):
        self.placed.setdefault(text, []).append(at)

    def best_target(self, text):
        spots = self.placed.get(text)
        return min(spots) if spots else None

    def plan(self, e, slot, low_ok):
        """A way of writing each distinct text of e, and the bytes it takes."""
        texts, _ = variant_texts(e, self.tags)
        order, count = [], {}
        for text in texts:
            enc = encode(text)
            if len(enc) > MAX_VARIANT:
                lang = self.tags[texts.index(text)] if e.id >= FIRST_MULTI else 'all languages'
                fail('%s: text id %d, %s: the text "%s" needs %d bytes, more than the %d one language may take' %
                     (e.where, e.id, lang, text, len(enc), MAX_VARIANT))
            if text not in count:
                order.append(text)
            count[text] = count.get(text, 0) + 1
        local_ref = ref_size(e.id + (slot or 0))
        tail_ref = ref_size(self.tail) if self.tail is not None else 4

        def cost(text, mode):
            n, enc = count[text], len(encode(text))
            if mode == 'direct':
                return enc + (n - 1) * min(enc, local_ref)
            if mode == 'ref':
                return n * ref_size(self.best_target(text))
            return n * (3 if mode == 'low' else tail_ref)

        modes = {}
        for text in order:
            modes[text] = 'direct'
            if self.best_target(text) is not None and cost(text, 'ref') < cost(text, 'direct'):
                modes[text] = 'ref'
            if (self.spare is not None and slot is not None and e.id < SHORT_REACH and
                    text not in self.spare and cost(text, 'tail') < cost(text, modes[text])):
                modes[text] = 'tail'   # bytes below 64 KiB are kept for the copies others need
        size = sum(cost(t, modes[t]) for t in order)
        if slot is None or size <= slot:
            return modes, size
        # Too long: long texts move out behind references, the biggest saving first.
        gains = sorted(((cost(t, 'direct') - cost(t, 'tail'), t) for t in order if modes[t] == 'direct'),
                       key=lambda g: -g[0])
        for gain, text in gains:
            if size <= slot or gain <= 0:
                break
            modes[text] = 'tail'
            size -= gain
        if size > slot and low_ok:
            # Then texts go behind 3-byte references to copies below 64 KiB, the
            # cheapest copies per byte saved first.
            picks = sorted((len(encode(t)) / (cost(t, modes[t]) - 3 * count[t]), t) for t in order
                           if cost(t, modes[t]) > 3 * count[t])
            for _, text in picks:
                if size <= slot:
                    break
                size -= cost(text, modes[text]) - 3 * count[text]
                modes[text] = 'low'
        return modes, size

    def too_long(self, e, size, slot):
        texts, _ = variant_texts(e, self.tags)
        longest = sorted(range(len(texts)), key=lambda i: -len(encode(texts[i])))[:3]
        fail('%s: text id %d does not fit: its %d language texts need at least %d bytes, '
             'but only %d bytes lie before the next text id %d; the longest are %s' %
             (e.where, e.id, len(texts), size, slot, e.id + slot,
              ', '.join('%s "%s"' % (self.tags[i] if e.id >= FIRST_MULTI else 'all', texts[i]) for i in longest)))

    def copy_out(self, text, mode):
        """Places a copy of text for references: below 64 KiB or after the last entry."""
        enc = encode(text)
        spot = self.alloc_low(enc) if mode == 'low' else None
        if spot is None and mode == 'low' and self.tail + len(enc) <= SHORT_REACH:
            spot = self.tail
            self.tail += len(enc)
        if spot is None:
            if mode == 'low':
                fail('no room is left below offset %d for a copy of "%s"' % (SHORT_REACH, text))
            spot = self.tail
            self.tail += len(enc)
        self.put(spot, enc)
        self.note(text, spot)
        return spot

    def write(self, e, modes, slot):
        texts, _ = variant_texts(e, self.tags)
        target = {}
        for text, mode in modes.items():
            if mode in ('tail', 'low'):
                best = self.best_target(text)
                want = 3 if mode == 'low' else 4
                target[text] = best if best is not None and ref_size(best) <= want else self.copy_out(text, mode)
            elif mode == 'ref':
                target[text] = self.best_target(text)
        at = e.id
        local = {}
        for text in texts:
            enc = encode(text)
            if modes[text] == 'direct':
                if text in local and ref_size(local[text]) < len(enc):
                    data = reference(local[text])
                else:
                    data = enc
                    if text not in local:
                        local[text] = at
                        self.note(text, at)
            else:
                data = reference(target[text])
            self.put(at, data)
            at += len(data)
        if slot is not None and at > e.id + slot:
            self.too_long(e, at - e.id, slot)
        return at

    def alloc_low(self, data):
        for i, (start, end) in enumerate(self.free):
            if end - start >= len(data):
                self.free[i] = (start + len(data), end)
                return start
        return None

    def build(self):
        es = self.entries
        if not es:
            return b''
        slots = {}
        for i, e in enumerate(es):
            slots[e.id] = (es[i + 1].id - e.id) if i + 1 < len(es) else None
        if es[0].id != 0:
            self.free.append((0, min(es[0].id, SHORT_REACH)))
        # The last entry has no next id: written first, directly, with the copies behind it.
        last = es[-1]
        modes, _ = self.plan(last, None, False)
        self.tail = self.write(last, modes, None)
        pending = []
        # Pass 1: every entry that fits without new copies below 64 KiB.
        for e in es[:-1]:
            slot = slots[e.id]
            modes, size = self.plan(e, slot, False)
            if size > slot:
                pending.append(e)
                continue
            end = self.write(e, modes, slot)
            if e.id < SHORT_REACH:
                self.free.append((end, min(e.id + slot, SHORT_REACH)))
        # Pass 2: entries that need 3-byte references to copies below 64 KiB.
        for e in pending:
            self.wanted_low |= set(variant_texts(e, self.tags)[0])
        for e in pending:
            slot = slots[e.id]
            modes, size = self.plan(e, slot, True)
            if size > slot:
                self.too_long(e, size, slot)
            try:
                end = self.write(e, modes, slot)
            except SourceError as err:
                fail('%s: text id %d does not fit: %s' % (e.where, e.id, err))
            if e.id < SHORT_REACH:
                self.free.append((end, min(e.id + slot, SHORT_REACH)))
        return bytes(self.table)

    def free_low(self):
        return sum(end - start for start, end in self.free)


# ---------------------------------------------------------------------------
# Decoding, as the system's decoder does it


def decode(table, offset, max_chars, language):
    out = []
    at = offset
    if at >= FIRST_MULTI and language != 0:
        for _ in range(language):
            total = 0
            for _h in range(255):
                if at + total >= len(table):
                    return out, COMPLETE
                b = table[at + total]
                c = b & 31
                total = (total + ((4 if b & 0x20 else 3) if c == 31 else 1 + c)) & 0xFF
                if not b & 0x80:
                    break
            at += total
    room = max_chars - 1
    while True:
        if at >= len(table):
            return out, COMPLETE
        b = table[at]
        c = b & 31
        if c == 31:
            n = 3 if b & 0x20 else 2
            return out, int.from_bytes(table[at + 1:at + 1 + n], 'big')
        page = b >> 5 & 3
        codes = at + 1
        if page == 3:
            high, codes, n = table[codes], codes + 1, c - 1
        else:
            high, n = (0, 1, 4)[page], c
        last = False
        if room < n:
            n, room, last = room, 0, True
        else:
            room -= n
            last = room == 0
        out.extend(chr(high << 8 | x) for x in table[codes:codes + n])
        at = codes + n
        if not b & 0x80 or last:
            return out, COMPLETE


def get(table, tid, max_chars, language):
    out, r = decode(table, tid, max_chars, language)
    if r != COMPLETE:
        out, r = decode(table, r, max_chars, 0)
    return ''.join(out), r


def true_variant_lengths_ok(table, tid):
    """Every variant's real length, as the decoder's 8-bit sum sees it, is below 256."""
    at = tid
    for _ in range(LANGUAGES - 1):
        total = 0
        while True:
            b = table[at + total]
            c = b & 31
            total += (4 if b & 0x20 else 3) if c == 31 else 1 + c
            if not b & 0x80:
                break
        if total > MAX_VARIANT:
            return False
        at += total
    return True


def verify(table, entries, tags):
    for tid, e in sorted(entries.items()):
        texts, _ = variant_texts(e, tags)
        langs = range(LANGUAGES)
        for lang in langs:
            want = texts[lang] if tid >= FIRST_MULTI else texts[0]
            got, r = get(table, tid, 255, lang)
            if r != COMPLETE or got != want:
                fail('internal: text id %d in language %s decodes as "%s", not "%s"' % (tid, tags[lang], got, want))
        if tid >= FIRST_MULTI and not true_variant_lengths_ok(table, tid):
            fail('%s: text id %d: a language variant exceeds %d bytes' % (e.where, tid, MAX_VARIANT))


# ---------------------------------------------------------------------------
# Output


def write_cpp(path, table, count):
    lines = ['// Generated by tools/text_compiler from logic_task/text/texts; do not edit.',
             '// %d texts, %d bytes.' % (count, len(table)),
             '#include <cstdint>',
             '',
             'extern const std::uint8_t HmiTextTable[];',
             'extern const std::uint32_t HmiTextTableSize;',
             '',
             'const std::uint8_t HmiTextTable[] = {']
    for i in range(0, len(table), 20):
        lines.append('  ' + ','.join('0x%02X' % b for b in table[i:i + 20]) + ',')
    lines += ['};', 'const std::uint32_t HmiTextTableSize = %d;' % len(table), '']
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='ascii') as f:
        f.write('\n'.join(lines))
    os.replace(tmp, path)


def read_phrase_books(folder, tags):
    books = {}
    if folder is None:
        return books
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.txt'):
            continue
        tag = name[:-4]
        if tag not in tags[1:]:
            fail('%s: the phrase book of a language must be named by its tag (%s)' %
                 (os.path.join(folder, name), ', '.join(tags[1:])))
        books[tag] = parse_phrase_book(tag, os.path.join(folder, name))
    return books


def compile_source(languages, texts, call_sites, words=None):
    """The table, the entries, and facts about the result (counts, free bytes)."""
    langs = parse_languages(languages)
    tags = [l.tag for l in langs]
    entries = parse_texts(texts, tags)
    books = read_phrase_books(words, tags)
    apply_phrase_books(entries, books, tags)
    check_glossary(entries, books, tags)
    sites = parse_call_sites(call_sites) if call_sites else []
    check(entries, sites, langs)
    layout = Layout(entries, tags)
    try:
        table = layout.build()
    except SourceError:
        # Below 64 KiB ran out: again, with the entries there keeping only the texts
        # that the tight entries refer to and moving their other texts out.
        layout = Layout(entries, tags, spare=layout.wanted_low)
        table = layout.build()
    verify(table, entries, tags)
    own, same = language_counts(entries, tags)
    facts = {'own': own, 'same': same, 'free_low': layout.free_low(), 'size': len(table)}
    return table, entries, facts


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--languages', required=True)
    ap.add_argument('--texts', required=True, nargs='+')
    ap.add_argument('--words', help='folder of the phrase books, one per language')
    ap.add_argument('--call-sites')
    ap.add_argument('--out', required=True)
    a = ap.parse_args(argv)
    try:
        table, entries, facts = compile_source(a.languages, sorted(a.texts), a.call_sites, a.words)
    except SourceError as err:
        print('text_compiler: error: %s' % err, file=sys.stderr)
        return 1
    write_cpp(a.out, table, len(entries))
    multi = sum(1 for tid in entries if tid >= FIRST_MULTI)
    print('text_compiler: %d texts, %d bytes, %d bytes free below %d' %
          (len(entries), facts['size'], facts['free_low'], SHORT_REACH))
    for tag in facts['own']:
        print('text_compiler: %-8s %4d of %d texts worded, %4d marked the same as %s' %
              (tag, facts['own'][tag], multi, facts['same'][tag], 'en'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
