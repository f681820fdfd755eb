#!/usr/bin/env python3
"""Thumbnail, resize and folder-listing benchmarks of the image library
against vipsthumbnail/vips and ImageMagick, run from bench/run.sh.

Our paths run in bench/ThumbBench.cpp (timed inside the process, median of
the repeats after one warm-up run); the peers run as processes, one process
for all files of a corpus, timed from here. A peer's cost per file is the
marginal one, (T(all files) - T(first file)) / (files - 1), so its start-up
and library loading are not charged to the files; the whole-process figure
is printed next to it. Peak memory is the maximum resident size that
/usr/bin/time reports for each process (ours included).
"""
import argparse
import concurrent.futures
import datetime
import glob
import os
import shutil
import statistics
import subprocess
import sys
import time

CONVERT = "/usr/bin/convert"
MOGRIFY = "/usr/bin/mogrify"
BOX_W, BOX_H = 160, 120
RESIZE_W, RESIZE_H = 800, 600
GENERATED = 8          # 4000x3000 JPEGs at quality 90
DERIVED = 4            # BMP, PNG and TIFF files made from the first generated ones
DERIVED_GIF = 3
LISTING_FILES = 200
CPU_STEP_MS = 10       # resolution of /usr/bin/time's user and system times    # entries of the folder of TIFFs whose sizes are read

PEER_ENV = dict(os.environ, VIPS_CONCURRENCY="1", MAGICK_THREAD_LIMIT="1", OMP_NUM_THREADS="1")


def log(text):
    print(text, file=sys.stderr, flush=True)


def run_checked(cmd, env=None):
    subprocess.run(cmd, check=True, env=env or PEER_ENV, stdout=subprocess.DEVNULL)


class Timing:
    """Medians in seconds of a process's wall time and CPU time (user plus
    system, all its threads), its largest peak resident size in KB, whether
    every run succeeded, and the last run's completed process."""

    def __init__(self, wall, cpu, peak_kb, ok, done):
        self.wall, self.cpu, self.peak_kb, self.ok, self.done = wall, cpu, peak_kb, ok, done

    def stdout(self):
        return self.done.stdout.decode(errors="replace")


def timed_process(cmd, repeats):
    """Runs `cmd` `repeats` times after a warm-up run (0: a single counted
    run, for programs that repeat inside)."""
    stats_file = "/tmp/orvane-bench-time.%d" % os.getpid()
    walls, cpus, peak, ok, done = [], [], 0, True, None
    for run in range(repeats + 1):
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", stats_file] + cmd, env=PEER_ENV,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        wall = time.perf_counter() - start
        ok = ok and done.returncode == 0
        with open(stats_file) as f:
            last = [l.split() for l in f.read().split("\n") if len(l.split()) == 3][-1]
        peak = max(peak, int(last[2]))
        if run > 0 or repeats == 0:
            walls.append(wall)
            cpus.append(float(last[0]) + float(last[1]))
    os.unlink(stats_file)
    return Timing(statistics.median(walls), statistics.median(cpus), peak, ok, done)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def words(output, first):
    """Lines of the bench program that start with `first`, as word lists."""
    return [l.split() for l in output.splitlines() if l.startswith(first + " ")]


def field(line, name):
    return line[line.index(name) + 1]


def ratio_text(value):
    return ("%.3fx" if value < 0.1 else "%.2fx") % value


# ---- Corpora ----

def generate_jpegs(folder):
    os.makedirs(folder, exist_ok=True)
    jobs = []
    for i in range(GENERATED):
        path = os.path.join(folder, "gen%02d.jpg" % i)
        if not os.path.exists(path):
            # A fractal landscape with fine grain: smooth areas and detail,
            # about as costly to entropy-decode as a photograph.
            jobs.append([CONVERT, "-seed", str(i + 1), "-size", "4000x3000", "plasma:fractal",
                         "-attenuate", "0.25", "+noise", "Gaussian", "-quality", "90", path])
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        list(pool.map(lambda c: run_checked(c, env=os.environ), jobs))
    return sorted(glob.glob(os.path.join(folder, "*.jpg")))


def copy_photos(folder):
    os.makedirs(folder, exist_ok=True)
    sources = sorted(glob.glob("/usr/share/backgrounds/**/*.jpg", recursive=True) +
                     glob.glob("/usr/share/backgrounds/**/*.jpeg", recursive=True))
    for src in sources:
        name = os.path.relpath(src, "/usr/share/backgrounds").replace("/", "_")
        dst = os.path.join(folder, name)
        if not os.path.exists(dst):
            shutil.copyfile(src, dst)
    return sorted(glob.glob(os.path.join(folder, "*.jp*g")))


def derive(folder, sources, suffix, options, count, prefix=""):
    os.makedirs(folder, exist_ok=True)
    jobs, out = [], []
    for src in sources[:count]:
        dst = os.path.join(folder, os.path.splitext(os.path.basename(src))[0] + suffix)
        out.append(dst)
        if not os.path.exists(dst):
            jobs.append([CONVERT, src] + options + [prefix + dst])
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        list(pool.map(lambda c: run_checked(c, env=os.environ), jobs))
    return out


# ---- Thumbnails ----

def peer_thumbs(name, cmd_for, files, outdir, repeats):
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    every = timed_process(cmd_for(files), repeats)
    if not every.ok:
        return {"path": name, "error": every.done.stderr.decode(errors="replace").strip().split("\n")[0][:100]}
    first = timed_process(cmd_for(files[:1]), repeats)
    n = len(files)
    div = n - 1 if n > 1 else 1
    return {"path": name, "ms": 1000 * (every.cpu - (first.cpu if n > 1 else 0)) / div,
            "wall": 1000 * (every.wall - (first.wall if n > 1 else 0)) / div,
            "process_ms": 1000 * every.cpu / n, "peak_kb": every.peak_kb, "dir": outdir}


def our_thumbs(bench, method, name, label, files, work, repeats):
    """Rows of one run of our program; "pair" gives ours and the floor."""
    ours_dir = os.path.join(work, method)
    shutil.rmtree(ours_dir, ignore_errors=True)
    os.makedirs(ours_dir)
    ours = timed_process([bench, "thumbs", method, str(BOX_W), str(BOX_H), str(repeats), ours_dir] + files, 0)
    lines = words(ours.stdout(), "thumbs")
    if not lines:
        raise SystemExit("our thumbnail run failed on %s: %s" % (label, ours.done.stderr.decode()))
    listed = words(ours.stdout(), "listed")
    pair = words(ours.stdout(), "pair")
    rows = []
    for line in lines:
        row = {"path": name if line[1] != "floor" else "libjpeg-turbo floor",
               "ms": float(field(line, "cpu_ms_per_file")), "wall": float(field(line, "ms_per_file")),
               "peak_kb": ours.peak_kb, "failures": int(field(line, "failures"))}
        if line[1] != "floor":
            row.update({"dir": ours_dir, "listed": {w[1]: (int(w[2]), int(w[3])) for w in listed},
                        "stripes": sum(int(field(w, "stripe")) for w in listed)})
            if pair:
                row["file_ratio"] = float(field(pair[0], "median_file_ratio"))
        rows.append(row)
    return rows


def own_peak_kb(bench, method, files):
    """Peak resident size of one run of `method` alone: a pair run's process
    holds both paths' memory, so its peak belongs to neither."""
    t = timed_process([bench, "thumbs", method, str(BOX_W), str(BOX_H), "1", "-"] + files, 0)
    return t.peak_kb


def thumbnail_rows(bench, label, files, work, repeats, jpeg):
    # The floor comparison is the finest one: more runs, cheap as they are.
    rows = our_thumbs(bench, "pair" if jpeg else "ours", "ours", label, files, work,
                      3 * repeats if jpeg else repeats)
    if jpeg:
        for r in rows:
            r["peak_kb"] = own_peak_kb(bench, "floor" if r["path"] == "libjpeg-turbo floor" else "ours", files)

    vips = lambda fs: ["vipsthumbnail", "-s", "%dx%d" % (BOX_W, BOX_H), "-o", os.path.join(work, "vips", "%s.ppm")] + fs
    rows.append(peer_thumbs("vipsthumbnail", vips, files, os.path.join(work, "vips"), repeats))
    size_hint = ["-define", "jpeg:size=%dx%d" % (BOX_W, BOX_H)] if jpeg else []
    magick = lambda fs: [MOGRIFY, "-path", os.path.join(work, "magick"), "-format", "ppm"] + size_hint + \
        ["-thumbnail", "%dx%d" % (BOX_W, BOX_H)] + [f + ("[0]" if f.endswith(".gif") else "") for f in fs]
    rows.append(peer_thumbs("ImageMagick mogrify", magick, files, os.path.join(work, "magick"), repeats))

    # PSNR of every tool's thumbnails against the careful reference.
    for r in rows:
        r["psnr"] = []
    for f in files:
        base = os.path.basename(f)
        stem = os.path.splitext(base)[0]
        candidates = []
        for r in rows:
            if "dir" in r:
                name = base + ".ppm" if r["path"].startswith("ours") else stem + ".ppm"
                candidates.append((r, os.path.join(r["dir"], name)))
        done = subprocess.run([bench, "psnr", f] + [c[1] for c in candidates], stdout=subprocess.PIPE, check=True)
        scores = {w[1]: w[2] for w in words(done.stdout.decode(), "psnr")}
        for r, path in candidates:
            if scores.get(path, "missing") != "missing":
                r["psnr"].append(float(scores[path]))
    return rows


def summarise_thumbs(label, count, rows, targets, floor_target):
    ours = rows[0]
    peers = [r for r in rows if not r["path"].startswith("ours") and r["path"] != "libjpeg-turbo floor" and "ms" in r]
    floor = next((r for r in rows if r["path"] == "libjpeg-turbo floor"), None)
    fastest = min(peers, key=lambda r: r["ms"]) if peers else None
    lines = []
    for r in rows:
        if "error" in r:
            lines.append("| %s | %d | %s | n/a | | | %s | | |" % (label, count, r["path"], r["error"]))
            continue
        proc = " (%.1f)" % r["process_ms"] if "process_ms" in r else ""
        psnr = ("%.1f (%.1f)" % (statistics.mean(r["psnr"]), min(r["psnr"]))) if r.get("psnr") else ""
        vs_floor = ratio_text(r["ms"] / floor["ms"]) if floor else ""
        vs_peer = ratio_text(r["ms"] / fastest["ms"]) if fastest else ""
        lines.append("| %s | %d | %s | %.1f%s | %.1f | %.0f | %s | %s | %s |" %
                     (label, count, r["path"], r["ms"], proc, r["wall"], r["peak_kb"] / 1024.0, psnr, vs_floor,
                      vs_peer))
    if ours.get("failures"):
        lines.append("| %s | | ours: %d files failed to decode | | | | | | |" % (label, ours["failures"]))
    sizes = sorted(set("%dx%d" % s for s in ours["listed"].values()))
    lines.append("| %s | | ours: the listing read gave %s%s; %d of %d thumbnails show a 1-pixel canvas stripe "
                 "(not scored) | | | | | | |" % (label, ", ".join(sizes[:3]), ", ..." if len(sizes) > 3 else "",
                                                 ours["stripes"], count))
    if floor and floor_target:
        ratio = ours["ms"] / floor["ms"]
        targets.append("%s: our JPEG thumbnails within 1.1x of the libjpeg-turbo floor: %.2fx over the corpus "
                       "(median of the files' own ratios %.2fx), %s" %
                       (label, ratio, ours.get("file_ratio", 0), "met" if ratio <= 1.1 else "NOT met"))
    if fastest:
        ratio = ours["ms"] / fastest["ms"]
        targets.append("%s: our thumbnails no slower than the fastest peer (%s): %s, %s" %
                       (label, fastest["path"], ratio_text(ratio), "met" if ratio <= 1.0 else "NOT met"))
    best_peer_psnr = max((statistics.mean(r["psnr"]) for r in peers if r.get("psnr")), default=None)
    if best_peer_psnr is not None and ours.get("psnr"):
        mean = statistics.mean(ours["psnr"])
        targets.append("%s: PSNR of our thumbnails %.1f dB against the best peer's %.1f dB (check: not more than "
                       "1 dB below): %s" % (label, mean, best_peer_psnr,
                                            "met" if mean >= best_peer_psnr - 1.0 else "NOT met"))
    return lines


# ---- Resize ----

def resize_rows(bench, source, work, repeats, targets):
    os.makedirs(work, exist_ok=True)
    mpc = os.path.join(work, "in.mpc")
    vfile = os.path.join(work, "in.v")
    if not os.path.exists(mpc):
        run_checked([CONVERT, source, mpc])
    if not os.path.exists(vfile):
        run_checked(["vips", "copy", source, vfile])
    out = os.path.join(work, "out.ppm")
    geometry = "%dx%d!" % (RESIZE_W, RESIZE_H)

    def net(cmd, baseline):
        t = timed_process(cmd, repeats)
        if not t.ok:
            return None
        return t, 1000 * (t.cpu - baseline.cpu), 1000 * (t.wall - baseline.wall)

    magick_base = timed_process([CONVERT, mpc, "-crop", "%dx%d+0+0" % (RESIZE_W, RESIZE_H), "+repage", out], repeats)
    vips_base = timed_process(["vips", "crop", vfile, out, "0", "0", str(RESIZE_W), str(RESIZE_H)], repeats)
    factor = "%g" % (RESIZE_W / 4000.0)
    filters = [
        ("area average (box)", 0, [
            ("ImageMagick -filter Box -resize", [CONVERT, mpc, "-filter", "Box", "-resize", geometry, out], magick_base),
            ("ImageMagick -scale", [CONVERT, mpc, "-scale", geometry, out], magick_base),
            ("vips shrink", ["vips", "shrink", vfile, out, "5", "5"], vips_base)]),
        ("nearest", 1, [
            ("ImageMagick -sample", [CONVERT, mpc, "-sample", geometry, out], magick_base),
            ("vips resize --kernel nearest", ["vips", "resize", vfile, out, factor, "--kernel", "nearest"], vips_base)]),
        ("bicubic B-spline", 2, [
            ("ImageMagick -interpolate Spline -interpolative-resize",
             [CONVERT, mpc, "-interpolate", "Spline", "-interpolative-resize", geometry, out], magick_base),
            ("(kin, other filter) ImageMagick -filter Cubic -resize",
             [CONVERT, mpc, "-filter", "Cubic", "-resize", geometry, out], magick_base),
            ("(kin, other filter) vips resize --kernel cubic",
             ["vips", "resize", vfile, out, factor, "--kernel", "cubic"], vips_base)]),
    ]
    lines = []
    for label, mode, peers in filters:
        ours = timed_process([bench, "resize", str(mode), str(RESIZE_W), str(RESIZE_H), str(repeats), source], 0)
        line = words(ours.stdout(), "resize")[0]
        ours_cpu = float(field(line, "cpu_ms"))
        lines.append("| %s | ours (Resize mode %d) | %.1f | %.1f | %.0f |" %
                     (label, mode, ours_cpu, float(field(line, "ms")), ours.peak_kb / 1024.0))
        same = []
        for name, cmd, base in peers:
            measured = net(cmd, base)
            if measured is None:
                lines.append("| %s | %s | failed | | |" % (label, name))
                continue
            t, cpu_ms, wall_ms = measured
            # Process CPU time comes in steps of 10 ms; a difference below
            # that is no measurement.
            shown = "%.1f" % cpu_ms if cpu_ms >= CPU_STEP_MS else "< %d" % CPU_STEP_MS
            lines.append("| %s | %s | %s | %.1f | %.0f |" % (label, name, shown, wall_ms, t.peak_kb / 1024.0))
            if not name.startswith("(kin"):
                same.append((max(cpu_ms, CPU_STEP_MS), name, cpu_ms >= CPU_STEP_MS))
        if same:
            best = min(same)
            if best[2]:
                verdict = "%.1f ms, %.2fx, %s" % (ours_cpu, ours_cpu / best[0],
                                                  "met" if ours_cpu <= best[0] else "NOT met")
                peer = "%s, %.1f ms CPU" % (best[1], best[0])
            else:
                verdict = "%.1f ms, %s" % (ours_cpu, "met within the resolution" if ours_cpu < CPU_STEP_MS
                                           else "NOT met")
                peer = "%s, below the %d ms resolution" % (best[1], CPU_STEP_MS)
            targets.append("Resize %s: no slower than the fastest peer at the same filter (%s): ours %s" %
                           (label, peer, verdict))
    return lines


# ---- Folder listing of TIFFs ----

def listing_rows(bench, tiffs, work, repeats):
    folder = os.path.join(work, "folder")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    entries = []
    for i in range(LISTING_FILES):
        link = os.path.join(folder, "page%03d.tif" % i)
        os.symlink(os.path.abspath(tiffs[i % len(tiffs)]), link)
        entries.append(link)
    lines = []
    # Our two ways share one process: its peak is shown for both.
    ours = timed_process([bench, "dims", str(repeats)] + entries, 0)
    for w in words(ours.stdout(), "dims"):
        lines.append("| ours: %s | %.3f | %.3f | %.0f | %sx%s | %s |" % (
            {"listing": "folder listing read (escape -1 for TIFF, by extension)",
             "libtiff": "libtiff directory read alone"}[w[1]],
            float(field(w, "cpu_ms_per_file")), float(field(w, "ms_per_file")), ours.peak_kb / 1024.0,
            field(w, "width"), field(w, "height"), field(w, "message")))
    for name, cmd in [("vipsheader", lambda fs: ["vipsheader"] + fs),
                      ("ImageMagick identify -ping", lambda fs: ["identify", "-ping", "-format", "%w %h\n"] + fs)]:
        every = timed_process(cmd(entries), repeats)
        first = timed_process(cmd(entries[:1]), repeats)
        n = len(entries) - 1
        lines.append("| %s | %.3f | %.3f | %.0f | | %s |" % (name, 1000 * (every.cpu - first.cpu) / n,
                                                           1000 * (every.wall - first.wall) / n,
                                                           every.peak_kb / 1024.0, "ok" if every.ok else "failed"))
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()
    # vipsthumbnail takes a relative output path as relative to each input's
    # folder, so every path handed to the tools is absolute.
    args.build = os.path.abspath(args.build)
    bench = os.path.join(args.build, "bench", "orvane_thumbbench")
    root = os.path.join(args.build, "bench-corpus")
    work = os.path.join(args.build, "bench-work")
    repeats = max(1, args.repeats)

    load_start = load_average()
    log("Preparing corpora under %s" % root)
    generated = generate_jpegs(os.path.join(root, "generated"))
    photos = copy_photos(os.path.join(root, "photos"))
    bmps = derive(os.path.join(root, "bmp"), generated, ".bmp", ["-type", "TrueColor"], DERIVED, prefix="BMP3:")
    pngs = derive(os.path.join(root, "png"), generated, ".png", [], DERIVED)
    gifs = derive(os.path.join(root, "gif"), generated, ".gif", ["+dither", "-colors", "256"], DERIVED_GIF)
    tif_one = derive(os.path.join(root, "tif-lzw-1strip"), generated, ".tif",
                     ["-compress", "LZW", "-define", "tiff:rows-per-strip=3000"], DERIVED)
    tif_64 = derive(os.path.join(root, "tif-lzw-64rows"), generated, ".tif",
                    ["-compress", "LZW", "-define", "tiff:rows-per-strip=64"], DERIVED)

    targets = []
    thumb_lines = []
    corpora = [
        ("photos (JPEG)", photos, "jpeg"),
        ("generated 4000x3000 q90 JPEG", generated, "jpeg"),
        ("BMP 24-bit 4000x3000", bmps, "bmp"),
        ("PNG 4000x3000", pngs, "png"),
        ("GIF 4000x3000", gifs, "gif"),
        ("TIFF LZW one strip", tif_one, "tiff"),
        ("TIFF LZW 64-row strips", tif_64, "tiff"),
    ]
    for label, files, kind in corpora:
        log("Thumbnails: %s (%d files)" % (label, len(files)))
        slug = "".join(c if c.isalnum() else "-" for c in label.lower())
        rows = thumbnail_rows(bench, label, files, os.path.join(work, slug), repeats, kind == "jpeg")
        thumb_lines += summarise_thumbs(label, len(files), rows, targets, kind == "jpeg")

    log("Resize")
    resize_lines = resize_rows(bench, generated[0], os.path.join(work, "resize"), repeats, targets)
    log("Folder listing of TIFFs")
    listing_lines = listing_rows(bench, tif_64, os.path.join(work, "listing"), repeats)

    cpu = ""
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next((l.split(":", 1)[1].strip() for l in f if l.startswith("model name")), "")
    except OSError:
        pass
    out = []
    out.append("Measured %s UTC on %s (nproc %d), %d timed runs after a warm-up, box %dx%d; load average "
               "%s at the start, %s at the end." %
               (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), cpu or "unknown CPU", os.cpu_count(),
                repeats, BOX_W, BOX_H, load_start, load_average()))
    out.append("CPU = user + system time of the work (single-threaded everywhere); targets are judged on it.")
    if os.environ.get("GLIBC_TUNABLES"):
        out.append("Every process (ours and the peers) ran with GLIBC_TUNABLES=%s." % os.environ["GLIBC_TUNABLES"])
    out.append("")
    out.append("### Thumbnails")
    out.append("")
    out.append("| corpus | files | path | CPU ms/file (whole process) | wall ms/file | peak MB "
               "| PSNR dB mean (min) | CPU vs floor | CPU vs fastest peer |")
    out.append("|---|---|---|---|---|---|---|---|---|")
    out += thumb_lines
    out.append("")
    out.append("### Resize 4000x3000 to %dx%d (peers: process time minus the same process cropping instead)" %
               (RESIZE_W, RESIZE_H))
    out.append("")
    out.append("| filter | path | CPU ms | wall ms | peak MB |")
    out.append("|---|---|---|---|---|")
    out += resize_lines
    out.append("")
    out.append("### Size read of a folder of %d TIFFs (LZW, 64-row strips, 4000x3000)" % LISTING_FILES)
    out.append("")
    out.append("| path | CPU ms/file | wall ms/file | peak MB | size read | message |")
    out.append("|---|---|---|---|---|---|")
    out += listing_lines
    out.append("")
    out.append("### Targets")
    out.append("")
    out += ["- " + t for t in targets]
    text = "\n".join(out) + "\n"
    name = "bench-results-tunables.md" if os.environ.get("GLIBC_TUNABLES") else "bench-results.md"
    with open(os.path.join(args.build, name), "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
