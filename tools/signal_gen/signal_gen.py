#!/usr/bin/env python3
"""Generates the signal layer's C++ from the frame catalogue.

Reads signal_layer/catalogue/frames.csv and signals.csv, checks them, and writes:
  nw_sil_catalogue.h    frame ids, lengths, send-flag bits, initialisation flags,
                        row constants, buffer declarations, per-frame callbacks
  nw_sil_catalogue.cpp  buffers and default images, the four class tables,
                        nw_sil_signal_position_db, the row-to-frame table, the list
                        of initialisation frames, the per-frame lookups and callbacks
  sil_codec_catalogue.cpp  the same catalogue by name for the vehicle micro's codec

Standard library only. Exits with status 1 and a message on bad data.
"""

import argparse
import csv
import os
import re
import sys

CLASS_TABLES = (
    # (table, first id, rows, direction, class)
    ("sbus_rx_action_msgs", 0x0000, 6, "rx", "action"),
    ("sbus_rx_data_msgs", 0x4000, 49, "rx", "data"),
    ("sbus_tx_action_msgs", 0x8000, 120, "tx", "action"),
    ("sbus_tx_data_msgs", 0xC000, 2, "tx", "data"),
)
SIGNAL_COUNT = 868
FRAME_COUNT = 177
INIT_FRAME_COUNT = 34
QUEUE_MESSAGE_BYTES = 448   # largest message of the task queues
TX_LENGTH_LIMIT = 356       # the link refuses a frame of this many data bytes or more
MAX_BIT_LENGTH = 1040

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class CatalogueError(Exception):
    pass


def fail(msg):
    raise CatalogueError(msg)


def byte_span(length, start, width):
    """The frame bytes a signal occupies, written the way the catalogue writes them."""
    lo_byte = length - 1 - start // 8
    lo_bit = start % 8
    hi_byte = length - 1 - (start + width - 1) // 8
    hi_bit = (start + width - 1) % 8
    if lo_bit == 0 and hi_bit == 7:
        return str(hi_byte) if hi_byte == lo_byte else "%d-%d" % (hi_byte, lo_byte)
    if hi_byte == lo_byte:
        if width == 1:
            return "%d bit %d" % (lo_byte, lo_bit)
        return "%d bits %d-%d" % (lo_byte, hi_bit, lo_bit)
    return "%d bit %d - %d bit %d" % (hi_byte, hi_bit, lo_byte, lo_bit)


def parse_defaults(text, length, name):
    image = [0] * length
    for item in text.split():
        m = re.fullmatch(r"(\d+):([0-9A-Fa-f]{2})", item)
        if not m:
            fail("%s: bad default byte %r" % (name, item))
        k = int(m.group(1))
        if k >= length:
            fail("%s: default byte %d outside the frame" % (name, k))
        image[k] = int(m.group(2), 16)
    return image


def load(frames_path, signals_path):
    frames = []
    with open(frames_path, newline="", encoding="utf-8") as f:
        for rec in csv.DictReader(f):
            name = rec["name"]
            if not IDENT.match(name):
                fail("bad frame name %r" % name)
            fid = int(rec["id"], 16)
            length = int(rec["length"])
            if not 1 <= length <= 433:
                fail("%s: length %d" % (name, length))
            if rec["direction"] not in ("rx", "tx") or rec["class"] not in ("action", "data"):
                fail("%s: bad direction or class" % name)
            init_flag = int(rec["init_flag"]) if rec["init_flag"] else None
            frames.append(dict(
                id=fid, name=name, length=length, dir=rec["direction"], cls=rec["class"],
                handler=rec["handler"], route=rec["route"], init_flag=init_flag,
                image=parse_defaults(rec["defaults"], length, name), signals=[]))
    by_name = {}
    for fr in frames:
        if fr["name"] in by_name:
            fail("frame %s twice" % fr["name"])
        by_name[fr["name"]] = fr
    signals = []
    with open(signals_path, newline="", encoding="utf-8") as f:
        for rec in csv.DictReader(f):
            fr = by_name.get(rec["frame"])
            if fr is None:
                fail("row %s: unknown frame %s" % (rec["row"], rec["frame"]))
            if not IDENT.match(rec["name"]):
                fail("row %s: bad signal name %r" % (rec["row"], rec["name"]))
            if rec["signedness"] not in ("signed", "unsigned"):
                fail("row %s: bad signedness" % rec["row"])
            sig = dict(row=int(rec["row"]), frame=fr, start=int(rec["start_bit"]),
                       width=int(rec["bit_length"]), span=rec["bytes"], variable=rec["variable"],
                       name=rec["name"], signed=rec["signedness"] == "signed")
            signals.append(sig)
            fr["signals"].append(sig)
    return frames, signals


def validate(frames, signals):
    if len(frames) != FRAME_COUNT:
        fail("%d frames, expected %d" % (len(frames), FRAME_COUNT))
    ids = {fr["id"]: fr for fr in frames}
    if len(ids) != len(frames):
        fail("duplicate frame id")
    for table, first, rows, direction, cls in CLASS_TABLES:
        for r in range(rows):
            fr = ids.get(first + r)
            if fr is None:
                fail("%s: no frame 0x%04X" % (table, first + r))
            if (fr["dir"], fr["cls"]) != (direction, cls):
                fail("%s: direction or class does not match its id" % fr["name"])
    if sum(t[2] for t in CLASS_TABLES) != len(frames):
        fail("frames outside the class tables")
    rows = sorted(s["row"] for s in signals)
    if rows != list(range(SIGNAL_COUNT)):
        fail("signal rows are not 0..%d each exactly once" % (SIGNAL_COUNT - 1))
    for fr in frames:
        if not fr["signals"]:
            fail("%s has no signal" % fr["name"])
        names = set()
        spans = sorted(fr["signals"], key=lambda s: s["start"])
        for s in spans:
            if s["name"] in names:
                fail("%s: signal name %s twice" % (fr["name"], s["name"]))
            names.add(s["name"])
            if not 1 <= s["width"] <= MAX_BIT_LENGTH:
                fail("row %d: width %d" % (s["row"], s["width"]))
            if s["start"] + s["width"] > 8 * fr["length"]:
                fail("row %d lies outside its frame" % s["row"])
            if byte_span(fr["length"], s["start"], s["width"]) != s["span"]:
                fail("row %d: byte span %r, its position gives %r" % (
                    s["row"], s["span"], byte_span(fr["length"], s["start"], s["width"])))
            if s["width"] > 32 and (s["start"] % 8 or s["width"] % 8):
                fail("row %d: a field wider than 32 bits must be whole bytes" % s["row"])
        for a, b in zip(spans, spans[1:]):
            if a["start"] + a["width"] > b["start"]:
                fail("rows %d and %d overlap" % (a["row"], b["row"]))
    flags = sorted(fr["init_flag"] for fr in frames if fr["init_flag"] is not None)
    if flags != list(range(INIT_FRAME_COUNT)):
        fail("initialisation flags are not 0..%d each once" % (INIT_FRAME_COUNT - 1))
    for fr in frames:
        if fr["init_flag"] is not None and fr["dir"] != "rx":
            fail("%s: a sent frame cannot be an initialisation frame" % fr["name"])


def send_flag_bit(fr):
    if fr["dir"] != "tx":
        return None
    row = fr["id"] & 0x3FFF
    return row if fr["cls"] == "data" else row + 2


def queue_message_bytes(n):
    words = 1 if n == 0 else (n - 1) // 4 + 2
    return 4 * (2 + words)


def c_bytes(values):
    return ", ".join("0x%02X" % v for v in values)


def gen_header(frames, signals):
    out = []
    w = out.append
    w("// Generated by tools/signal_gen from signal_layer/catalogue. Do not edit.")
    w("// Included by nw_sil.h.")
    w("#pragma once")
    w("")
    w("#include <cstdint>")
    w("")
    w("inline constexpr std::uint16_t NW_SIL_MAX_RX_FRAME_LENGTH = %d;"
      % max(fr["length"] for fr in frames if fr["dir"] == "rx"))
    w("inline constexpr std::uint16_t NW_SIL_MAX_TX_FRAME_LENGTH = %d;"
      % max(fr["length"] for fr in frames if fr["dir"] == "tx"))
    w("")
    w("// ---- frames ----")
    for fr in frames:
        n = fr["name"]
        w("inline constexpr std::uint16_t SBUS_%s_ID = 0x%04X;" % (n, fr["id"]))
        w("inline constexpr std::uint16_t SBUS_%s_LENGTH = %d;" % (n, fr["length"]))
        bit = send_flag_bit(fr)
        if bit is not None:
            w("inline constexpr std::uint16_t SBUS_%s_SEND_FLAG_BIT = %d;" % (n, bit))
        if fr["init_flag"] is not None:
            w("inline constexpr std::uint16_t SBUS_%s_INIT_FLAG = %d;" % (n, fr["init_flag"]))
        w("extern std::uint8_t SBUS_%s_FrmPtr[%d];" % (n, fr["length"]))
        w("extern const std::uint8_t SBUS_%s_FrmPtr_backup[%d];" % (n, fr["length"]))
        if fr["dir"] == "rx":
            w("void nw_sil_frame_rx_indication_%s(void);" % n)
        else:
            w("void nw_sil_frame_tx_confirmation_%s(std::uint8_t status);" % n)
    w("")
    w("// ---- signal rows ----")
    for fr in frames:
        for s in fr["signals"]:
            w("inline constexpr std::uint16_t SIG_%s_%s = %d;" % (fr["name"], s["name"], s["row"]))
    w("")
    return "\n".join(out)


def gen_source(frames, signals):
    out = []
    w = out.append
    ids = {fr["id"]: fr for fr in frames}
    w("// Generated by tools/signal_gen from signal_layer/catalogue. Do not edit.")
    w('#include "nw_sil.h"')
    w("")
    w("// Buffers and their default images.")
    for fr in frames:
        n, L = fr["name"], fr["length"]
        if any(fr["image"]):
            w("std::uint8_t SBUS_%s_FrmPtr[%d] = {%s};" % (n, L, c_bytes(fr["image"])))
            w("const std::uint8_t SBUS_%s_FrmPtr_backup[%d] = {%s};" % (n, L, c_bytes(fr["image"])))
        else:
            w("std::uint8_t SBUS_%s_FrmPtr[%d] = {};" % (n, L))
            w("const std::uint8_t SBUS_%s_FrmPtr_backup[%d] = {};" % (n, L))
    w("")
    w("// Per-frame callbacks.")
    for fr in frames:
        n = fr["name"]
        if fr["dir"] == "rx":
            w("void nw_sil_frame_rx_indication_%s(void) {" % n)
            w("  nw_sil_indicate_rx(nw_sil_interface_list, 0x%04X, SBUS_%s_FrmPtr, %d);"
              % (fr["id"], n, fr["length"]))
            w("}")
        else:
            w("void nw_sil_frame_tx_confirmation_%s(std::uint8_t status) {" % n)
            w("  if (nw_sil_interface_list[0].tx_confirmation != nullptr)")
            w("    nw_sil_interface_list[0].tx_confirmation(0x%04X, status == 1);" % fr["id"])
            w("}")
    w("")
    w("// Class tables.")
    for table, first, rows, direction, cls in CLASS_TABLES:
        w("const sbus_msg_entry %s[%s_count] = {" % (table, table))
        for r in range(rows):
            fr = ids[first + r]
            n = fr["name"]
            if direction == "rx":
                cb = "{.rx_indication = nw_sil_frame_rx_indication_%s}" % n
            else:
                cb = "{.tx_confirmation = nw_sil_frame_tx_confirmation_%s}" % n
            if table == "sbus_tx_data_msgs":
                lens = "0, %d" % fr["length"]
            else:
                lens = "%d, 0" % fr["length"]
            w("    {SBUS_%s_FrmPtr, %s, %s},  // 0x%04X" % (n, cb, lens, fr["id"]))
        w("};")
    w("")
    by_row = sorted(signals, key=lambda s: s["row"])
    w("// Signal rows, by row number.")
    w("const nw_sil_signal_position nw_sil_signal_position_db[NW_SIL_SIGNAL_COUNT] = {")
    for s in by_row:
        fr = s["frame"]
        bit = send_flag_bit(fr)
        w("    {SBUS_%s_FrmPtr, %d, %d, %d, %s},  // %d %s" % (
            fr["name"], fr["length"], s["start"], s["width"],
            "0xFFFF" if bit is None else str(bit), s["row"], s["name"]))
    w("};")
    w("")
    w("const nw_sil_frame_id nw_sil_signal_frame_ids[NW_SIL_SIGNAL_COUNT] = {")
    for k in range(0, len(by_row), 8):
        w("    " + " ".join("0x%04X," % s["frame"]["id"] for s in by_row[k:k + 8]))
    w("};")
    w("")
    init = sorted((fr for fr in frames if fr["init_flag"] is not None), key=lambda f: f["init_flag"])
    w("const nw_sil_frame_id nw_sil_init_frame_ids[NW_SIL_INIT_FRAME_COUNT] = {")
    for fr in init:
        w("    0x%04X,  // %d %s" % (fr["id"], fr["init_flag"], fr["name"]))
    w("};")
    w("")
    w("void nw_sil_init_frames(void) {")
    for fr in frames:
        w("  for (unsigned i = 0; i < %d; ++i) SBUS_%s_FrmPtr[i] = SBUS_%s_FrmPtr_backup[i];"
          % (fr["length"], fr["name"], fr["name"]))
    w("}")
    w("")
    w("std::uint16_t nw_sil_frame_length(nw_sil_frame_id id) {")
    w("  switch (id) {")
    for fr in frames:
        w("    case 0x%04X: return %d;" % (fr["id"], fr["length"]))
    w("    default: return 0;")
    w("  }")
    w("}")
    w("")
    w("std::uint8_t* nw_sil_frame_buffer(nw_sil_frame_id id) {")
    w("  switch (id) {")
    for fr in frames:
        w("    case 0x%04X: return SBUS_%s_FrmPtr;" % (fr["id"], fr["name"]))
    w("    default: return nullptr;")
    w("  }")
    w("}")
    w("")
    w("bool nw_sil_tx_frame_lookup(nw_sil_frame_id id, std::uint8_t** start, std::uint8_t** end,")
    w("                            std::uint16_t* flag_bit) {")
    w("  std::uint8_t* b;")
    w("  std::uint16_t n, k;")
    w("  switch (id) {")
    for fr in frames:
        if fr["dir"] == "tx":
            w("    case 0x%04X: b = SBUS_%s_FrmPtr; n = %d; k = %d; break;"
              % (fr["id"], fr["name"], fr["length"], send_flag_bit(fr)))
    w("    default: return false;")
    w("  }")
    w("  *start = b;")
    w("  *end = b + n;")
    w("  *flag_bit = k;")
    w("  return true;")
    w("}")
    w("")
    max_rx = max(fr["length"] for fr in frames if fr["dir"] == "rx")
    w("// Compile-time checks on the catalogue.")
    w("static_assert(4 * (2 + ((NW_SIL_MAX_RX_FRAME_LENGTH - 1) / 4 + 2)) <= %d,"
      % QUEUE_MESSAGE_BYTES)
    w('              "the largest received frame must fit one queue message");')
    w("static_assert(NW_SIL_MAX_TX_FRAME_LENGTH < %d, \"every sent frame must be below the link's limit\");"
      % TX_LENGTH_LIMIT)
    for fr in frames:
        if fr["dir"] == "tx":
            w("static_assert(SBUS_%s_LENGTH < %d);" % (fr["name"], TX_LENGTH_LIMIT))
    w("static_assert(sizeof(nw_sil_signal_position_db) / sizeof(nw_sil_signal_position_db[0]) == %d);"
      % SIGNAL_COUNT)
    assert queue_message_bytes(max_rx) <= QUEUE_MESSAGE_BYTES
    w("")
    return "\n".join(out)


def c_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def gen_codec(frames, signals):
    out = []
    w = out.append
    w("// Generated by tools/signal_gen from signal_layer/catalogue. Do not edit.")
    w('#include "sil_codec.h"')
    w("")
    w("namespace sil_codec {")
    w("namespace {")
    w("")
    w("constexpr SignalInfo kSignals[] = {")
    first = {}
    k = 0
    for fr in frames:
        first[fr["name"]] = k
        for s in fr["signals"]:
            w("    {%s, %s, %d, %d, %d, %s}," % (
                c_string(s["name"]), c_string(s["variable"]), s["row"], s["start"], s["width"],
                "true" if s["signed"] else "false"))
            k += 1
    w("};")
    w("")
    w("constexpr FrameInfo kFrames[] = {")
    for fr in frames:
        w("    {%s, 0x%04X, %d, %s, %s, %s, %d, &kSignals[%d], %d}," % (
            c_string(fr["name"]), fr["id"], fr["length"],
            "true" if fr["dir"] == "tx" else "false",
            "true" if fr["cls"] == "data" else "false",
            c_string(fr["handler"]),
            -1 if fr["init_flag"] is None else fr["init_flag"],
            first[fr["name"]], len(fr["signals"])))
    w("};")
    w("")
    w("}  // namespace")
    w("")
    w("std::span<const FrameInfo> frames() { return kFrames; }")
    w("")
    w("}  // namespace sil_codec")
    w("")
    return "\n".join(out)


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--frames", required=True)
    ap.add_argument("--signals", required=True)
    ap.add_argument("--out", required=True, help="output directory")
    ap.add_argument("--check-only", action="store_true")
    args = ap.parse_args(argv)
    try:
        frames, signals = load(args.frames, args.signals)
        validate(frames, signals)
    except (CatalogueError, KeyError, ValueError) as e:
        print("signal_gen: %s" % e, file=sys.stderr)
        return 1
    frames.sort(key=lambda f: f["id"])
    for fr in frames:
        fr["signals"].sort(key=lambda s: -s["start"])
    if args.check_only:
        return 0
    os.makedirs(args.out, exist_ok=True)
    write(os.path.join(args.out, "nw_sil_catalogue.h"), gen_header(frames, signals))
    write(os.path.join(args.out, "nw_sil_catalogue.cpp"), gen_source(frames, signals))
    write(os.path.join(args.out, "sil_codec_catalogue.cpp"), gen_codec(frames, signals))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
