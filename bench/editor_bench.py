#!/usr/bin/env python3
"""The editor benchmark, run from bench/run-editor.sh.

For each editing operation on one generated 4000x3000 photograph it measures
three paths and prints a Markdown table (also written to --out):
- library: the image library's call alone (orvane_editorbench "library"),
  in-process medians of the timed runs after a warm-up run;
- editor: the editor's path in the real editor frame on an Xvfb display
  (orvane_editorbench "editor"): from the start of the run to the result
  painted, with progress on; then Escape at 30 % of a further run and the
  time until the restored picture is painted;
- ImageMagick single-threaded (MAGICK_THREAD_LIMIT=1), reading its
  memory-mapped MPC copy of the picture and writing MPC: the process's time
  less that of the same process doing a plain copy (MPC to MPC).
The editor's result must be the library's pixel for pixel (hash), and Undo
must give the original pixels back; a row says so when not.
"""
import argparse
import datetime
import os
import statistics
import subprocess
import sys
import tempfile
import time

import wineprefix

CONVERT = "/usr/bin/convert"
WINE = "/usr/lib/wine/wine64"
WIDTH, HEIGHT = 4000, 3000
SCREEN = (1280, 1024)
CPU_STEP_MS = 10  # resolution of /usr/bin/time's user and system times
PEER_ENV = dict(os.environ, MAGICK_THREAD_LIMIT="1", OMP_NUM_THREADS="1")

# The tent of the library's blur of radius 5 (weights 6 - |d|), as two
# passes of ImageMagick's convolution: the same filter.
TENT5 = "1,2,3,4,5,6,5,4,3,2,1"

# name, label, ImageMagick arguments at the same filter, kin arguments
# (another filter, for context).
OPERATIONS = [
    ("resize50", "Resize to 50 % (2000x1500), bicubic B-spline (Image Size, \"Bicubic\")",
     [("-interpolate Spline -interpolative-resize", ["-interpolate", "Spline", "-interpolative-resize", "2000x1500!"])],
     [("-filter Cubic -resize", ["-filter", "Cubic", "-resize", "2000x1500!"])]),
    ("rotate90", "Rotate 90 (90 CW)",
     [("-rotate 90", ["-rotate", "90"])], []),
    ("rotate30", "Free rotation by 30 degrees, \"Good Quality\" (bilinear), canvas grown",
     [("+distort SRT 30, bilinear", ["-virtual-pixel", "Background", "-background", "black", "-interpolate",
                                     "Bilinear", "-filter", "Point", "+distort", "SRT", "30"])],
     [("-rotate 30 (shears)", ["-background", "black", "-rotate", "30"])]),
    ("gaussian", "Gaussian blur, slider 10: tent of radius 5",
     [("-morphology Convolve tent 11x1 then 1x11",
       ["-define", "convolve:scale=!", "-morphology", "Convolve", "11x1:%s;1x11:%s" % (TENT5, TENT5)])],
     [("-blur 5x2.415 (Gaussian, same variance)", ["-blur", "5x2.415"])]),
    ("levels", "Levels: input 20..235, gamma 1.2, all channels",
     [("-level 7.843%,92.157%,1.2", ["-level", "7.843%,92.157%,1.2"])], []),
    ("brightness", "Brightness +20, contrast +15",
     [("-brightness-contrast 7.8x15", ["-brightness-contrast", "7.8x15"])], []),
]


def log(text):
    print(text, file=sys.stderr, flush=True)


def pinned(cores, cmd):
    return ["taskset", "-c", cores] + cmd


class Timing:
    def __init__(self, wall, cpu, peak_kb, ok):
        self.wall, self.cpu, self.peak_kb, self.ok = wall, cpu, peak_kb, ok


def timed_process(cmd, repeats, env):
    """Median wall and CPU seconds of `repeats` runs after a warm-up run, and
    the largest peak resident size."""
    stats_file = "/tmp/orvane-editor-bench-time.%d" % os.getpid()
    walls, cpus, peak, ok = [], [], 0, True
    for run in range(repeats + 1):
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", stats_file] + cmd, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        ok = ok and done.returncode == 0
        with open(stats_file) as f:
            last = [l.split() for l in f.read().split("\n") if len(l.split()) == 3][-1]
        peak = max(peak, int(last[2]))
        if run > 0:
            walls.append(wall)
            cpus.append(float(last[0]) + float(last[1]))
    os.unlink(stats_file)
    return Timing(statistics.median(walls), statistics.median(cpus), peak, ok)


class Display:
    """An Xvfb of its own."""

    def __init__(self, cores):
        number = int(os.environ.get("BENCH_DISPLAY_BASE", "400"))
        while os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
            number += 1
        self.name = ":%d" % number
        self.proc = subprocess.Popen(
            pinned(cores, ["Xvfb", self.name, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp",
                           "-noreset"]), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(["xdpyinfo", "-display", self.name], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError("Xvfb %s did not start" % self.name)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def parse_line(output, mode, op):
    for line in output.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == mode and words[1] == op:
            if len(words) > 2 and words[2] == "failed":
                return None, line
            values = dict(zip(words[2::2], words[3::2]))
            return values, line
    return None, output.strip()[-300:]


def run_ours(args, mode, op, display=None, progress=True):
    env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all", ORVANE_BENCH_PROGRESS="1" if progress else "0")
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    picture = "Z:" + args.picture.replace("/", "\\")
    out_file = os.path.join(args.work, "ours-%s-%s.txt" % (mode, op))
    if os.path.exists(out_file):
        os.unlink(out_file)
    env["ORVANE_BENCH_OUT"] = out_file
    cmd = pinned(args.cores, [WINE, args.exe, mode, op, str(args.repeats), picture])
    try:
        subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        note = ""
    except subprocess.TimeoutExpired:
        note = "timed out"
    finally:
        subprocess.run([WINE.replace("wine64", "wineserver"), "-k"], env=env, stderr=subprocess.DEVNULL,
                       check=False)
    output = open(out_file).read() if os.path.exists(out_file) else ""
    return parse_line(output + note, mode, op)


def magick_rows(args, name, peers, kin):
    """Each command's net time, against a plain copy timed just before it
    (the load of a shared machine drifts); more runs than ours, because
    the difference of two process times is noisy."""
    repeats = max(args.repeats, 9)
    copy = os.path.join(args.work, "copy.mpc")
    base = timed_process(pinned(args.cores, [CONVERT, args.mpc, copy]), repeats, PEER_ENV)
    rows = []
    for label, options, is_kin in [(l, o, False) for l, o in peers] + [(l, o, True) for l, o in kin]:
        out = os.path.join(args.work, "out.mpc")
        t = timed_process(pinned(args.cores, [CONVERT, args.mpc] + options + [out]), repeats, PEER_ENV)
        if not t.ok:
            rows.append((label, is_kin, None, None, None))
            continue
        cpu_ms = 1000 * (t.cpu - base.cpu)
        wall_ms = 1000 * (t.wall - base.wall)
        rows.append((label, is_kin, cpu_ms, wall_ms, t.peak_kb / 1024.0))
    return rows, base


def fmt(value, digits=1):
    return "" if value is None else ("%.*f" % (digits, value))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--ops", default=",".join(o[0] for o in OPERATIONS))
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--cores", default="2-7")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.build, args.work, args.out = (os.path.abspath(p) for p in (args.build, args.work, args.out))
    with wineprefix.fresh_wineprefix() as args.prefix:
        run(args)


def run(args):
    args.exe = os.path.join(args.build, "bench", "orvane_editorbench.exe.so")
    os.makedirs(args.work, exist_ok=True)
    args.picture = os.path.join(args.work, "photo.jpg")
    args.mpc = os.path.join(args.work, "photo.mpc")
    if not os.path.exists(args.picture):
        log("Making the 4000x3000 photograph")
        # A fractal landscape with fine grain, as the thumbnail benchmark's.
        subprocess.run([CONVERT, "-seed", "1", "-size", "%dx%d" % (WIDTH, HEIGHT), "plasma:fractal",
                        "-attenuate", "0.25", "+noise", "Gaussian", "-quality", "90", args.picture], check=True)
    if not os.path.exists(args.mpc):
        subprocess.run([CONVERT, args.picture, args.mpc], check=True)
    wanted = args.ops.split(",")

    load_start = open("/proc/loadavg").read().split()[:3]
    copies = []

    table = []
    parts = []
    targets = []
    paint = None
    display = Display(args.cores)
    try:
        log("paint cost")
        paint, paint_line = run_ours(args, "paint", "rotate90", display.name)
        if paint is None:
            log("paint measurement failed: %s" % paint_line)
        for name, label, peers, kin in OPERATIONS:
            if name not in wanted:
                continue
            log("%s: library" % name)
            lib, lib_line = run_ours(args, "library", name)
            log("%s: editor" % name)
            edit, edit_line = run_ours(args, "editor", name, display.name)
            log("%s: editor, progress off" % name)
            quiet, quiet_line = run_ours(args, "editor", name, display.name, progress=False)
            log("%s: ImageMagick" % name)
            magick, base = magick_rows(args, name, peers, kin)
            copies.append("%s %.0f/%.0f" % (name, 1000 * base.wall, 1000 * base.cpu))

            notes = []
            if lib is None:
                notes.append("library run failed: %s" % lib_line)
            if edit is None:
                notes.append("editor run failed: %s" % edit_line)
            if quiet is None:
                notes.append("editor run with progress off failed: %s" % quiet_line)
            if lib and edit:
                if lib["hash"] != edit["hash"]:
                    notes.append("the editor's result differs from the library's (%s, %s)" % (edit["out"], lib["out"]))
                if quiet and quiet["hash"] != lib["hash"]:
                    notes.append("with progress off the editor's result differs from the library's")
                if edit.get("undo_ok") != "1":
                    notes.append("Undo did not give the original pixels back")
            lib_ms = float(lib["ms"]) if lib else None
            edit_ms = float(edit["ms"]) if edit else None
            escape = None
            if edit:
                state = edit["escape_state"]
                escape = "%s ms (Escape at %s %%, %s)" % (edit["escape_ms"], edit["escape_at"], state) \
                    if state == "restored" else state
            table.append("| %s | ours: library call | %s | %s | %s | | |" %
                         (label, fmt(lib_ms), fmt(float(lib["cpu_ms"])) if lib else "",
                          lib["peak_mb"] if lib else ""))
            table.append("| %s | ours: editor's path | %s | %s | %s | %s | %s |" %
                         (label, fmt(edit_ms), fmt(float(edit["cpu_ms"])) if edit else "",
                          edit["peak_mb"] if edit else "", escape or "", "; ".join(notes)))
            if lib and edit:
                parts.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s |" %
                             (name, lib["ms"], lib["copy_ms"], edit["ms"], edit["start_ms"], edit["worker_ms"],
                              edit["end_ms"], edit["reports"], quiet["ms"] if quiet else "failed"))
            same = []
            for peer_label, is_kin, cpu_ms, wall_ms, peak in magick:
                shown = "failed" if cpu_ms is None else (fmt(cpu_ms) if cpu_ms >= CPU_STEP_MS else "< %d" % CPU_STEP_MS)
                table.append("| %s | ImageMagick %s%s | %s | %s | %s | | |" %
                             (label, "(kin, other filter) " if is_kin else "", peer_label, fmt(wall_ms), shown,
                              fmt(peak, 0)))
                if not is_kin and cpu_ms is not None:
                    same.append(max(cpu_ms, CPU_STEP_MS))
            if lib and same:
                # Ours is single-threaded: its CPU time is its wall time.
                ours_cpu = float(lib["cpu_ms"])
                ratio = ours_cpu / min(same)
                targets.append("%s: library %.1f ms CPU against ImageMagick's %.1f ms: %.2fx, %s" %
                               (name, ours_cpu, min(same), ratio, "met" if ratio <= 2.0 else "NOT met"))
            if lib and edit:
                ratio = edit_ms / lib_ms if lib_ms else float("inf")
                targets.append("%s: editor's path %.1f ms against the library call's %.1f ms (wall): %.2fx, %s" %
                               (name, edit_ms, lib_ms, ratio, "met" if ratio <= 1.2 else "NOT met"))
    finally:
        display.close()

    load_end = open("/proc/loadavg").read().split()[:3]
    cpu = ""
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    out = []
    out.append("Measured %s UTC on %s (nproc %d), every measured process pinned to cores %s; %d timed runs "
               "after a warm-up; load average %s at the start, %s at the end." %
               (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), cpu or "unknown CPU", os.cpu_count(),
                args.cores, args.repeats, " ".join(load_start), " ".join(load_end)))
    out.append("ImageMagick: medians of %d runs after a warm-up; the plain copy subtracted, timed before each "
               "operation's commands (wall/CPU ms): %s." % (max(args.repeats, 9), ", ".join(copies)))
    out.append("")
    out.append("| operation | path | wall ms | CPU ms | peak MB | Escape to restored image | notes |")
    out.append("|---|---|---|---|---|---|---|")
    out.extend(table)
    out.append("")
    out.append("Where the editor's path goes (ms, medians): start = until StartEffect returned (working copy, "
               "undo step, thread); worker = from there to the final report (the operation, its progress reports "
               "and their paints); end = the final report's handling and paint.")
    out.append("")
    out.append("| operation | library call | one picture copy | editor's path | start | worker | end | "
               "progress reports | editor's path, progress off |")
    out.append("|---|---|---|---|---|---|---|---|---|")
    out.extend(parts)
    if paint:
        out.append("")
        out.append("One paint of the view (StretchDIBits, COLORONCOLOR, into a %s memory bitmap): whole picture "
                   "from the 24-bit image %s ms, from a 32-bit copy %s ms; a 10-row strip %s ms and %s ms." %
                   (paint["fit"], paint["full24_ms"], paint["full32_ms"], paint["strip24_ms"], paint["strip32_ms"]))
    out.append("")
    out.append("Targets:")
    out.extend("- " + t for t in targets)
    text = "\n".join(out) + "\n"
    print(text)
    with open(args.out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
