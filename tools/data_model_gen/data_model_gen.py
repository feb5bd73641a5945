#!/usr/bin/env python3
"""Generates the logic task's vehicle data model from the frame catalogue.

Reads signal_layer/catalogue/frames.csv and signals.csv (every received signal
whose `variable` column names a data-model variable) and
logic_task/data_model/model_extras.csv (the variables the catalogue does not
give, and the type and size of the text buffers and records), and writes:

  hmi_data_model.h      an extern declaration of every variable
  hmi_data_model.cpp    the variables (all zero at start), the table of variables
                        by name, and the bindings: for every catalogue row with a
                        variable, the address it fills and that address's width
  hmi_rx_handlers.h     the receive handlers of the frames that reach the logic task
  hmi_rx_dispatch.cpp   the dispatch table: frame id -> handler, in id order

Types follow the name's prefix: u8 and b unsigned 8 bits, u16 16, u32 32, s16
signed 16; str (and the rows of model_extras.csv with type wchar) arrays of wide
characters; s and st records of the types named in model_extras.csv. A record
field is named in the catalogue by words ("manual gear"); the member is the
camel-case form ("manualGear"), except the gauge's "state", which is its
pointer state. Standard library only. Exits with status 1 and a message on bad data.
"""

import argparse
import csv
import os
import re
import sys

PREFIX = re.compile(r"^(str|st|s16|s|u8|u16|u32|b)(?=[A-Za-z0-9_])")
SCALAR = {"u8": ("std::uint8_t", 8), "b": ("std::uint8_t", 8), "u16": ("std::uint16_t", 16),
          "u32": ("std::uint32_t", 32), "s16": ("std::int16_t", 16)}
RECORD_TYPES = {"tGfxGauge", "tGfxPrnds", "tGfxTelltalesFlashing", "tGfxTelltalesNonFreq"}
MEMBER_OVERRIDES = {("tGfxGauge", "state"): "pointerState"}
ENTRY = re.compile(r"^entry (\d+)$")


class ModelError(Exception):
    pass


def fail(msg):
    raise ModelError(msg)


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def camel(words):
    parts = words.split()
    if not parts:
        fail("empty field name")
    first = parts[0]
    out = first[0].lower() + first[1:]
    for w in parts[1:]:
        out += w[0].upper() + w[1:]
    return out


def build(frames_path, signals_path, extras_path):
    frames = {r["name"]: r for r in read_csv(frames_path)}
    signals = read_csv(signals_path)
    extras = {}
    for r in read_csv(extras_path):
        if r["variable"] in extras:
            fail("model_extras.csv: %s twice" % r["variable"])
        extras[r["variable"]] = r

    # Variables in first-seen order: catalogue (frame id order, signal order), then extras.
    variables = {}   # name -> dict(type, count, kind, from_catalogue)
    order = []

    def declare(name, from_catalogue):
        if name in variables:
            return variables[name]
        m = PREFIX.match(name)
        if not m:
            fail("variable %s: no type prefix" % name)
        prefix = m.group(1)
        extra = extras.get(name)
        if extra is not None:
            t = extra["type"]
            count = int(extra["count"])
            if t == "wchar":
                v = {"ctype": "wchar_t", "count": count, "kind": "text"}
            elif t in RECORD_TYPES:
                if count != 1:
                    fail("record %s: count must be 1" % name)
                v = {"ctype": t, "count": 1, "kind": "record"}
            elif t in SCALAR:
                v = {"ctype": SCALAR[t][0], "bits": SCALAR[t][1], "count": count,
                     "kind": "scalar" if count == 1 else "array"}
            else:
                fail("model_extras.csv: %s has unknown type %s" % (name, t))
        else:
            if prefix not in SCALAR:
                fail("variable %s (prefix %s) needs a row in model_extras.csv" % (name, prefix))
            v = {"ctype": SCALAR[prefix][0], "bits": SCALAR[prefix][1], "count": 1, "kind": "scalar"}
        v["name"] = name
        v["from_catalogue"] = from_catalogue
        v["meaning"] = extra["meaning"] if extra else ""
        variables[name] = v
        order.append(name)
        return v

    def frame_key(r):
        return int(frames[r["frame"]]["id"], 16)

    rx_signals = []
    for r in signals:
        fr = frames.get(r["frame"])
        if fr is None:
            fail("signal row %s: unknown frame %s" % (r["row"], r["frame"]))
        if fr["direction"] != "rx" or not r["variable"]:
            continue
        rx_signals.append(r)
    rx_signals.sort(key=lambda r: (frame_key(r), -int(r["start_bit"])))

    bindings = []
    for r in rx_signals:
        name = r["variable"]
        v = declare(name, True)
        width = int(r["bit_length"])
        field = r["field"]
        if r["signedness"] != "unsigned":
            fail("row %s: signed signal into %s" % (r["row"], name))
        target = name
        size_expr = None
        kind = "HMI_MODEL_UNSIGNED"
        if v["kind"] == "scalar":
            if field:
                fail("row %s: field %s of scalar %s" % (r["row"], field, name))
            if width > v["bits"]:
                fail("row %s: %d bits do not fit %s" % (r["row"], width, name))
            target = "&" + name
            size_expr = "sizeof(%s)" % name
        elif v["kind"] == "record":
            if not field:
                fail("row %s: record %s without field" % (r["row"], name))
            member = MEMBER_OVERRIDES.get((v["ctype"], field), camel(field))
            target = "&%s.%s" % (name, member)
            size_expr = "sizeof(%s.%s)" % (name, member)
        elif v["kind"] == "text":
            if width % 8 != 0 or width <= 32:
                fail("row %s: text field %s is not whole bytes" % (r["row"], name))
            kind = "HMI_MODEL_TEXT"
            if field:
                m = ENTRY.match(field)
                if not m:
                    fail("row %s: text %s with field %s" % (r["row"], name, field))
                v.setdefault("entries", set()).add(int(m.group(1)))
                v["entry_rows"] = v.get("entry_rows", 0) + 1
                target = None  # resolved once the entry count is known
                r["_entry"] = int(m.group(1))
            else:
                target = name
                size_expr = str(v["count"])
        else:
            fail("row %s: %s cannot take a signal" % (r["row"], name))
        bindings.append({"row": int(r["row"]), "frame": r["frame"], "id": frame_key(r),
                         "target": target, "size": size_expr, "kind": kind,
                         "variable": name, "field": field, "width": width, "sig": r})

    for b in bindings:
        if b["target"] is None:
            v = variables[b["variable"]]
            entries = len(v["entries"])
            if sorted(v["entries"]) != list(range(entries)) or v["count"] % entries != 0:
                fail("%s: entries do not divide its %d characters" % (b["variable"], v["count"]))
            per = v["count"] // entries
            b["target"] = "&%s[%d]" % (b["variable"], per * b["sig"]["_entry"])
            b["size"] = str(per)

    for name in extras:
        if name not in variables:
            declare(name, False)

    # Dispatch: every received frame routed to the logic task that has a handler.
    dispatch = []
    for fr in frames.values():
        if fr["direction"] == "rx" and fr["route"] == "logic" and fr["handler"]:
            dispatch.append((int(fr["id"], 16), fr["name"], fr["handler"],
                             int(fr["init_flag"]) if fr["init_flag"] else -1))
    dispatch.sort()
    return variables, order, bindings, dispatch


def decl(v):
    if v["kind"] in ("text", "array"):
        return "%s %s[%d]" % (v["ctype"], v["name"], v["count"])
    return "%s %s" % (v["ctype"], v["name"])


def write(out_dir, variables, order, bindings, dispatch):
    os.makedirs(out_dir, exist_ok=True)
    banner = "// Generated by tools/data_model_gen from the frame catalogue and\n" \
             "// logic_task/data_model/model_extras.csv. Do not edit.\n"

    h = [banner, "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n",
         "#include \"hmi_view_entry.h\"\n\n"]
    for name in order:
        v = variables[name]
        comment = "  // " + v["meaning"] if v["meaning"] and v["meaning"] != "text" else ""
        h.append("extern %s;%s\n" % (decl(v), comment))
    h.append("\ninline constexpr std::size_t HMI_MODEL_VARIABLE_COUNT = %d;\n" % len(order))
    h.append("inline constexpr std::size_t HMI_MODEL_BINDING_COUNT = %d;\n" % len(bindings))
    write_file(os.path.join(out_dir, "hmi_data_model.h"), "".join(h))

    frames = []
    for i, b in enumerate(bindings):
        if not frames or frames[-1][0] != b["id"]:
            frames.append([b["id"], i, 0, b["frame"]])
        frames[-1][2] += 1

    c = [banner, "#include \"hmi_data_model.h\"\n#include \"hmi_data_model_access.h\"\n\n"]
    for name in order:
        v = variables[name]
        init = "{}" if v["kind"] in ("text", "array", "record") else " = 0"
        c.append("%s%s;\n" % (decl(v), init))
    c.append("\nconst HmiModelVariable hmi_model_variables[HMI_MODEL_VARIABLE_COUNT] = {\n")
    for name in order:
        v = variables[name]
        element = {"text": "wchar", "record": v["ctype"]}.get(v["kind"], v["ctype"].replace("std::", ""))
        addr = name if v["kind"] in ("text", "array") else "&" + name
        c.append("    {\"%s\", %s, sizeof(%s), \"%s\", %d, %s},\n" % (
            name, addr, name, element, v["count"], "true" if v["from_catalogue"] else "false"))
    c.append("};\n\nconst HmiModelBinding hmi_model_bindings[HMI_MODEL_BINDING_COUNT] = {\n")
    for b in bindings:
        c.append("    {%d, 0x%04X, %s, %s, static_cast<std::uint16_t>(%s), \"%s\", \"%s\"},\n" % (
            b["row"], b["id"], b["kind"], b["target"], b["size"], b["variable"], b["field"]))
    c.append("};\n\nconst HmiModelFrame hmi_model_frames[] = {\n")
    for fid, first, count, name in frames:
        c.append("    {0x%04X, %d, %d},  // %s\n" % (fid, first, count, name))
    c.append("};\nconst std::size_t hmi_model_frame_count = %d;\n" % len(frames))
    write_file(os.path.join(out_dir, "hmi_data_model.cpp"), "".join(c))

    rh = [banner, "// Each takes the address of the frame's data bytes (byte 0 first) as\n"
                  "// they stand in the logic queue's message, and runs in the HMI Logic Task.\n"
                  "#pragma once\n\n#include <cstdint>\n\n"]
    for fid, name, handler, flag in dispatch:
        note = "init flag %d" % flag if flag >= 0 else "no init flag"
        rh.append("void %s(const std::uint8_t* data);  // 0x%04X %s, %s\n" % (handler, fid, name, note))
    rh.append("\ninline constexpr unsigned HMI_RX_DISPATCH_COUNT = %d;\n" % len(dispatch))
    write_file(os.path.join(out_dir, "hmi_rx_handlers.h"), "".join(rh))

    rd = [banner, "#include \"hmi_rx_dispatch.h\"\n#include \"hmi_rx_handlers.h\"\n\n",
          "const HmiRxDispatchEntry stHmiRxDispatchTbl[HMI_RX_DISPATCH_COUNT] = {\n"]
    for fid, name, handler, flag in dispatch:
        rd.append("    {0x%04X, %s, %d},  // %s\n" % (fid, handler, flag, name))
    rd.append("};\nconst unsigned stHmiRxDispatchTblCount = HMI_RX_DISPATCH_COUNT;\n")
    write_file(os.path.join(out_dir, "hmi_rx_dispatch.cpp"), "".join(rd))


def write_file(path, text):
    # Rewrite only on change, so that a catalogue edit rebuilds only what it must.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--frames", required=True)
    ap.add_argument("--signals", required=True)
    ap.add_argument("--extras", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    try:
        variables, order, bindings, dispatch = build(a.frames, a.signals, a.extras)
        write(a.out, variables, order, bindings, dispatch)
    except (ModelError, KeyError, ValueError) as e:
        print("data_model_gen: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
