#!/usr/bin/env python3
"""The batch table of bench/run.sh: a "Convert Images" job (CConvertTask
through its worker, in bench/BatchBench.cpp under wine64) against
ImageMagick's mogrify, both one process for all files, on 4000x3000 JPEGs
at quality 90, writing JPEG at quality 70.

CPU and wall time per file are marginal for every path, ours included:
(T(all files) - T(first file)) / (files - 1), so that Wine's and
ImageMagick's start-up are not charged to the files. Process times come
from wait4() (user + system of the process and the children it waited
for, to the microsecond), not from /usr/bin/time's 10 ms steps. Our job's
own clocks (from the start of the worker to its end, and per file between
progress reports) are shown beside it.
"""
import argparse
import datetime
import os
import shutil
import statistics
import subprocess
import sys
import time

import bench
import wineprefix

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
MOGRIFY = "/usr/bin/mogrify"
CONVERT = "/usr/bin/convert"
IDENTIFY = "/usr/bin/identify"
QUALITY = 70
PEER_ENV = dict(os.environ, MAGICK_THREAD_LIMIT="1", OMP_NUM_THREADS="1")


def log(text):
    print(text, file=sys.stderr, flush=True)


class Run:
    """One process: wall and CPU seconds, peak resident KB, exit status."""

    def __init__(self, wall, cpu, peak_kb, status):
        self.wall, self.cpu, self.peak_kb, self.status = wall, cpu, peak_kb, status


def run_process(cmd, env):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return Run(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, proc.returncode)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


# ---- Corpus ----

def with_comment(data, text):
    """The JPEG with a comment segment after its start marker: the same
    picture in a file of its own bytes."""
    assert data[:2] == b"\xff\xd8"
    body = text.encode("ascii")
    return data[:2] + b"\xff\xfe" + (len(body) + 2).to_bytes(2, "big") + body + data[2:]


def batch_corpus(folder, sources, count):
    os.makedirs(folder, exist_ok=True)
    files = []
    for i in range(count):
        path = os.path.join(folder, "b%03d.jpg" % i)
        if not os.path.exists(path):
            with open(sources[i % len(sources)], "rb") as f:
                data = f.read()
            with open(path + ".part", "wb") as f:
                f.write(with_comment(data, "batch corpus file %d of picture %s" %
                                     (i, os.path.basename(sources[i % len(sources)]))))
            os.rename(path + ".part", path)
        files.append(path)
    return files


def read_files(files):
    """Puts the corpus into the page cache, so that no run pays its reads."""
    for path in files:
        with open(path, "rb") as f:
            while f.read(1 << 20):
                pass


# ---- Paths ----

class Ours:
    def __init__(self, args, label, mode, width, height):
        self.args, self.label, self.mode, self.width, self.height = args, label, mode, width, height
        self.env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all")
        self.env.pop("DISPLAY", None)
        self.lines = []

    def command(self, files, outdir):
        listing = os.path.join(self.args.work, "list-%d.txt" % len(files))
        with open(listing, "w") as f:
            f.write("".join(windows_path(p) + "\n" for p in files))
        return ["taskset", "-c", self.args.cores, WINE, self.args.exe, "convert", str(self.mode), str(self.width),
                str(self.height), str(QUALITY), windows_path(outdir), listing]

    def run(self, files, outdir):
        out_file = os.path.join(self.args.work, "ours.txt")
        if os.path.exists(out_file):
            os.unlink(out_file)
        env = dict(self.env, ORVANE_BENCH_OUT=out_file)
        server_before = self.args.server.cpu()
        r = run_process(self.command(files, outdir), env)
        r.server_cpu = self.args.server.cpu() - server_before
        text = open(out_file).read() if os.path.exists(out_file) else ""
        r.line = next((l.split() for l in text.splitlines() if l.startswith("convert files")), None)
        r.failures = [l for l in text.splitlines() if l.startswith("failure ")]
        if r.line is None:
            r.status = r.status or 1
            log("ours (%s) gave no result: %s" % (self.label, text.strip()[-300:]))
        return r


class Mogrify:
    def __init__(self, args, label, width, height, hint, extra=()):
        self.args, self.label, self.width, self.height, self.hint = args, label, width, height, hint
        self.extra = list(extra)
        self.env = PEER_ENV

    def run(self, files, outdir):
        hint = ["-define", "jpeg:size=%dx%d" % (self.width, self.height)] if self.hint else []
        cmd = ["taskset", "-c", self.args.cores, MOGRIFY, "-path", outdir] + hint + \
            ["-resize", "%dx%d!" % (self.width, self.height), "-quality", str(QUALITY)] + self.extra + files
        r = run_process(cmd, self.env)
        r.server_cpu = 0.0
        return r


class WineServer:
    """A persistent Wine server for the prefix, started here, so that every
    run of ours attaches to a running server; its CPU time is read from
    /proc around each run."""

    def __init__(self, prefix, cores):
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        subprocess.run([WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL, check=False)
        subprocess.run([WINESERVER, "-w"], env=self.env, stderr=subprocess.DEVNULL, check=False)
        self.proc = subprocess.Popen(["taskset", "-c", cores, WINESERVER, "-f", "-p"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.ticks = os.sysconf("SC_CLK_TCK")

    def cpu(self):
        try:
            with open("/proc/%d/stat" % self.proc.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / float(self.ticks)
        except OSError:
            return 0.0

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, stderr=subprocess.DEVNULL, check=False)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def measure(paths, files, work, repeats):
    """Every path over all files and over the first file, `repeats` times,
    the paths taking turns (a shared machine's load drifts); one warm-up run
    of each over the first file. Returns a dict of results per path."""
    results = {id(p): {"all": [], "first": []} for p in paths}
    for p in paths:
        p.run(files[:1], fresh(os.path.join(work, "warm")))
    for rep in range(repeats):
        for p in paths:
            for which, subset in (("all", files), ("first", files[:1])):
                outdir = fresh(os.path.join(work, "out-%s-%s" % (slug(p.label), which)))
                log("  run %d/%d: %s, %s (%d files)" % (rep + 1, repeats, p.label, which, len(subset)))
                results[id(p)][which].append(p.run(subset, outdir))
    return results


def slug(text):
    return "".join(c if c.isalnum() else "-" for c in text.lower())


def summarise(p, res, n):
    every, first = res["all"], res["first"]
    ok = all(r.status == 0 for r in every + first)
    med = lambda runs, attr: statistics.median(getattr(r, attr) for r in runs)
    div = n - 1 if n > 1 else 1
    row = {
        "label": p.label, "ok": ok,
        "cpu": 1000 * (med(every, "cpu") - (med(first, "cpu") if n > 1 else 0)) / div,
        "wall": 1000 * (med(every, "wall") - (med(first, "wall") if n > 1 else 0)) / div,
        "process_cpu": 1000 * med(every, "cpu") / n,
        "peak_mb": max(r.peak_kb for r in every) / 1024.0,
        "server_cpu": 1000 * (med(every, "server_cpu") - med(first, "server_cpu")) / div,
        "runs": len(every),
    }
    lines = [r.line for r in every if getattr(r, "line", None)]
    if lines:
        get = lambda name: statistics.median(float(bench.field(l, name)) for l in lines)
        row["job_cpu"] = get("rest_cpu_ms_per_file")
        row["file_cpu"] = get("median_file_cpu_ms")
        row["file_wall"] = get("median_file_ms")
        row["first_cpu"] = get("first_cpu_ms")
        row["vmhwm"] = max(float(bench.field(l, "peak_mb")) for l in lines)
        row["failures"] = max(int(bench.field(l, "failures")) for l in lines)
        row["failure_text"] = next((r.failures[0] for r in every if r.failures), "")
    return row


def check_outputs(folder, files, width, height):
    """Every input has an output of the asked size; a note otherwise."""
    names = [os.path.basename(f) for f in files]
    missing = [n for n in names if not os.path.exists(os.path.join(folder, n))]
    if missing:
        return "%d outputs missing (%s ...)" % (len(missing), missing[0])
    done = subprocess.run([IDENTIFY, "-format", "%w %h\n"] + [os.path.join(folder, n) for n in names],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    sizes = set(done.stdout.decode().split("\n")) - {""}
    want = "%d %d" % (width, height)
    if sizes != {want}:
        return "output sizes %s, not %s" % (", ".join(sorted(sizes)), want)
    return ""


def psnr_scores(thumbbench, files, distinct, folders, work):
    """PSNR of each path's output of every distinct picture (its first copy
    in the corpus) against ImageMagick's full decode of the input, shrunk
    with the exact box filter to the output's size."""
    scores = {label: [] for label in folders}
    ppm_dir = fresh(os.path.join(work, "psnr"))
    for src in files[:distinct]:
        base = os.path.basename(src)
        candidates = []
        for label, folder in folders.items():
            ppm = os.path.join(ppm_dir, "%s-%s.ppm" % (slug(label), base))
            out = os.path.join(folder, base)
            if os.path.exists(out) and subprocess.run([CONVERT, out, "-depth", "8", ppm]).returncode == 0:
                candidates.append((label, ppm))
        done = subprocess.run([thumbbench, "psnr", src] + [c[1] for c in candidates], stdout=subprocess.PIPE,
                              check=True)
        got = {w[1]: w[2] for w in bench.words(done.stdout.decode(), "psnr")}
        for label, ppm in candidates:
            if got.get(ppm, "missing") != "missing":
                scores[label].append(float(got[ppm]))
    return scores


def stage_lines(args, source, rows):
    """The worker's steps for one file, timed one by one in our program."""
    out_file = os.path.join(args.work, "stages.txt")
    lines = []
    for label, mode, width, height in rows:
        if os.path.exists(out_file):
            os.unlink(out_file)
        env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG="-all", ORVANE_BENCH_OUT=out_file)
        env.pop("DISPLAY", None)
        outdir = fresh(os.path.join(args.work, "stages"))
        subprocess.run(["taskset", "-c", args.cores, WINE, args.exe, "stages", str(mode), str(width), str(height),
                        str(QUALITY), windows_path(outdir), "9", windows_path(source)], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        text = open(out_file).read() if os.path.exists(out_file) else ""
        stages = {w[1]: (float(bench.field(w, "cpu_ms")), float(bench.field(w, "ms")))
                  for w in bench.words(text, "stage")}
        head = bench.words(text, "stages")
        scale = next((w[2] for w in head if w[1] == "scale"), "?")
        if not stages:
            lines.append("| %s | failed: %s | | | | | |" % (label, text.strip()[-100:]))
            continue
        cell = lambda n: "%.1f" % stages[n][0]
        lines.append("| %s | 1/%s | %s | %s | %s | %s | %s |" % (label, scale, cell("header"), cell("load"),
                                                                cell("depth") if stages["depth"][0] >= 0.05 else "0",
                                                                cell("options"), cell("save")) +
                     " %s |" % cell("total"))
    # The libjpeg-turbo decoder alone at the same scales, as a floor.
    for scale in ("1/1", "1/4"):
        cpus = []
        for _ in range(10):
            r = run_process(["taskset", "-c", args.cores, "djpeg", "-scale", scale, "-bmp", "-outfile", "/dev/null",
                             source], os.environ)
            cpus.append(1000 * r.cpu)
        lines.append("| djpeg -scale %s -bmp alone (whole process, median of 9 after a warm-up) | %s | | %.1f "
                     "| | | | |" % (scale, scale, statistics.median(cpus[1:])))
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the native tree (orvane_thumbbench, the corpus)")
    parser.add_argument("--wine-build", required=True, help="the Winelib tree (orvane_batchbench)")
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--cores", default="2-7")
    args = parser.parse_args()
    with wineprefix.fresh_wineprefix() as args.prefix:
        run(args)


def run(args):
    args.build = os.path.abspath(args.build)
    args.exe = os.path.join(os.path.abspath(args.wine_build), "bench", "orvane_batchbench.exe.so")
    thumbbench = os.path.join(args.build, "bench", "orvane_thumbbench")
    args.work = fresh(os.path.join(args.build, "batch-work"))
    root = os.path.join(args.build, "bench-corpus")
    n = max(2, args.files)

    load_start = bench.load_average()
    log("Preparing the batch corpus under %s" % root)
    sources = bench.generate_jpegs(os.path.join(root, "generated"))
    files = batch_corpus(os.path.join(root, "batch"), sources, n)
    read_files(files)

    args.server = WineServer(args.prefix, args.cores)
    tables = [
        ("800x600", 800, 600, [
            ("ours, code 2 (B-spline, the default)", Ours(args, "ours, code 2 (B-spline, the default)", 2, 800, 600),
             "target"),
            ("mogrify -resize 800x600! -quality 70", Mogrify(args, "mogrify -resize 800x600! -quality 70", 800, 600,
                                                             False), "peer"),
            ("(context) ours, code 4 (area average)", Ours(args, "(context) ours, code 4 (area average)", 4, 800, 600),
             "context"),
            ("(context) mogrify -define jpeg:size=800x600 -resize 800x600!",
             Mogrify(args, "(context) mogrify -define jpeg:size=800x600 -resize 800x600!", 800, 600, True), "context"),
        ]),
        ("1000x750", 1000, 750, [
            ("ours, code 4 (area average; 1/4 decode)",
             Ours(args, "ours, code 4 (area average; 1/4 decode)", 4, 1000, 750), "target"),
            ("mogrify -define jpeg:size=1000x750 -resize 1000x750! -quality 70",
             Mogrify(args, "mogrify -define jpeg:size=1000x750 -resize 1000x750! -quality 70", 1000, 750, True),
             "peer"),
            # mogrify keeps the input's chroma sampling (4:4:4 in these
            # quality 90 files); ours writes libjpeg's default 4:2:0.
            ("(context) the same with -sampling-factor 2x2 (4:2:0, as ours)",
             Mogrify(args, "(context) the same with -sampling-factor 2x2 (4:2:0, as ours)", 1000, 750, True,
                     ["-sampling-factor", "2x2"]), "context"),
        ]),
    ]
    table_lines, targets, notes = [], [], []
    try:
        for size, width, height, entries in tables:
            log("Batch %s: %d files, %d runs of each path" % (size, n, args.repeats))
            paths = [e[1] for e in entries]
            results = measure(paths, files, args.work, args.repeats)
            rows = [summarise(p, results[id(p)], n) for p in paths]
            folders = {p.label: os.path.join(args.work, "out-%s-all" % slug(p.label)) for p in paths}
            for p in paths:
                problem = check_outputs(folders[p.label], files, width, height)
                if problem:
                    notes.append("%s %s: %s" % (size, p.label, problem))
            scores = psnr_scores(thumbbench, files, min(len(sources), n), folders, args.work)
            peer = next(r for r, e in zip(rows, entries) if e[2] == "peer")
            for row, entry in zip(rows, entries):
                ps = scores.get(row["label"], [])
                psnr = "%.2f (%.2f)" % (statistics.mean(ps), min(ps)) if ps else ""
                job = "%.1f" % row["job_cpu"] if "job_cpu" in row else ""
                vs = bench.ratio_text(row["cpu"] / peer["cpu"]) if peer["cpu"] > 0 else ""
                peak = ("%.0f (%.0f)" % (row["vmhwm"], row["peak_mb"])) if "vmhwm" in row else \
                    "%.0f" % row["peak_mb"]
                server = "%.2f" % (round(row["server_cpu"], 2) + 0.0) if entry[1].__class__ is Ours else ""
                table_lines.append("| %s | %s | %d | %.1f (%.1f) | %s | %.1f | %s | %s | %s | %s |" % (
                    size, row["label"] if row["ok"] else row["label"] + " (a run FAILED)", n, row["cpu"],
                    row["process_cpu"], job, row["wall"], peak, psnr, vs, server))
                if row.get("failures"):
                    notes.append("%s %s: %d files recorded as failed, e.g. %s" % (size, row["label"], row["failures"],
                                                                                 row["failure_text"]))
                if entry[2] == "target":
                    ratio = row["cpu"] / peer["cpu"]
                    targets.append("%s: %s at most 1.0x the CPU of %s: %.1f against %.1f ms a file, %.2fx, %s" % (
                        size, row["label"], peer["label"], row["cpu"], peer["cpu"], ratio,
                        "met" if ratio <= 1.0 and row["ok"] else "NOT met"))
        log("Stages of one file")
        stages = stage_lines(args, files[0], [("800x600, code 2", 2, 800, 600), ("800x600, code 4", 4, 800, 600),
                                              ("1000x750, code 4", 4, 1000, 750)])
    finally:
        args.server.close()

    cpu = ""
    with open("/proc/cpuinfo") as f:
        cpu = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "unknown CPU")
    out = ["Measured %s UTC on %s (nproc %d), every measured process pinned to cores %s; %d files (%d distinct "
           "pictures), %d runs of each path over all files and over the first file, taking turns, after a warm-up; "
           "load average %s at the start, %s at the end." %
           (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), cpu, os.cpu_count(), args.cores, n,
            min(len(sources), n), args.repeats, load_start, bench.load_average()),
           "",
           "| size | path | files | CPU ms/file marginal (whole process) | our job's CPU ms/file "
           "(files 2..n) | wall ms/file marginal | peak MB (ours: VmHWM; wait4) | PSNR dB mean (min) | CPU vs peer | Wine server CPU "
           "ms/file |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    out += table_lines
    out += ["", "Our worker's steps for one file (CPU ms, medians of 9 runs after a warm-up, one process):", "",
            "| job | decode | header read | load | depth | resize and options | save | total |",
            "|---|---|---|---|---|---|---|---|"]
    out += stages
    out += ["", "Targets:", ""] + ["- " + t for t in targets]
    if notes:
        out += ["", "Notes:", ""] + ["- " + t for t in notes]
    text = "\n".join(out) + "\n"
    with open(os.path.join(args.build, "batch-bench-results.md"), "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
