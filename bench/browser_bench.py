#!/usr/bin/env python3
"""The browser benchmark: our browser window against gThumb and Geeqie.

Every program runs on its own Xvfb (1280x1024x24), pinned to the measured
cores (taskset), with a fresh home folder (peers) or a fresh copy of a clean
Wine prefix (ours), on a folder whose files are in the page cache. Read
bench/README.md ("Browser benchmark") for the method; bench/run-browser.sh
builds the harness and the corpora and calls this.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import wineprefix
import xwindows

SCREEN = (1280, 1024)
# Screenshot-until-stable rule: grab the root window every INTERVAL seconds;
# the screen is painted when STABLE consecutive grabs are equal (and differ
# from the empty screen). Its time is that of the first grab of the run.
INTERVAL = 0.05
STABLE = 20
# Rows along the bottom of the screen that the rule does not compare.
IGNORED_BOTTOM = 48
TIMEOUT = 600

HERE = os.path.dirname(os.path.abspath(__file__))


def now():
    return time.time()


class Display:
    """An Xvfb of its own, on the housekeeping cores."""

    def __init__(self, cores):
        # A display number nobody holds (other Xvfb servers may run beside).
        number = 300
        while os.path.exists('/tmp/.X%d-lock' % number) or os.path.exists('/tmp/.X11-unix/X%d' % number):
            number += 1
        self.name = ':%d' % number
        self.proc = subprocess.Popen(
            ['taskset', '-c', cores, 'Xvfb', self.name, '-screen', '0',
             '%dx%dx24' % SCREEN, '-nolisten', 'tcp', '-noreset'],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if subprocess.run(['xdpyinfo', '-display', self.name], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError('Xvfb %s did not start' % self.name)

    def grab(self, cores):
        for _ in range(3):
            done = subprocess.run(['taskset', '-c', cores, 'xwd', '-root', '-silent', '-display', self.name],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if done.returncode == 0:
                break
        done.check_returncode()
        data = done.stdout
        # The pixels are the dump's last rows; the status bars along the
        # bottom (Geeqie's shows its progress there until every thumbnail is
        # made) are left out.
        line = SCREEN[0] * 4
        pixels = data[len(data) - SCREEN[1] * line:]
        return hashlib.md5(pixels[:(SCREEN[1] - IGNORED_BOTTOM) * line]).hexdigest()

    def screenshot(self, path):
        subprocess.run(['import', '-display', self.name, '-window', 'root', path], check=False)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def peak_rss_mb(pid):
    try:
        with open('/proc/%d/status' % pid) as status:
            for line in status:
                if line.startswith('VmHWM:'):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def count_files(folders):
    total = 0
    for folder in folders:
        try:
            total += sum(1 for name in os.listdir(folder) if name.endswith('.png'))
        except OSError:
            pass
    return total


def read_events(path):
    events = {}
    try:
        with open(path) as log:
            for line in log:
                parts = line.split()
                if len(parts) >= 2:
                    events.setdefault(parts[0], []).append((float(parts[1]), parts[2] if len(parts) > 2 else None))
    except OSError:
        pass
    return events


class Program:
    """How to start one browser and where it keeps its thumbnails."""

    name = ''
    label = None  # the table's name for it, when not its name

    def prepare(self, home, folder):
        pass

    def command(self, folder):
        raise NotImplementedError

    def environment(self, home, display):
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + '/.config',
                   XDG_CACHE_HOME=home + '/.cache', XDG_DATA_HOME=home + '/.local/share',
                   NO_AT_BRIDGE='1', GTK_OVERLAY_SCROLLING='0', GSETTINGS_BACKEND='keyfile')
        env.pop('DBUS_SESSION_BUS_ADDRESS', None)
        return env

    def thumbnail_dirs(self, home):
        return [home + '/.cache/thumbnails/normal', home + '/.cache/thumbnails/large']

    def scrollbar(self):
        """x of the vertical scroll bar of the file list, top and bottom of its track."""
        raise NotImplementedError

    def memory_pid(self, proc):
        return proc.pid

    def start_session(self, env, cores):
        """Whatever must run before the measured launch (nothing: a cold start)."""
        pass

    def end_session(self):
        """Whatever must end after a measured run, the program once stopped."""
        pass

    # The keyboard's measure: where a click selects the first item (and
    # gives its list the keyboard), and the keys that open the File menu.
    def first_item(self):
        return FIRST_ITEMS[self.name]

    menu_keys = 'alt+f'
    select_click = ('click', '1')
    keys = False
    title = None  # a pattern of the main window's title, read after the keys


class GThumb(Program):
    name = 'gThumb'

    def prepare(self, home, folder):
        os.makedirs(home + '/.config/glib-2.0/settings', exist_ok=True)
        with open(home + '/.config/glib-2.0/settings/keyfile', 'w') as keyfile:
            keyfile.write('[org/gnome/gthumb/browser]\nwindow-width=%d\nwindow-height=%d\n' % SCREEN)

    def command(self, folder):
        return ['gthumb', folder]

    def scrollbar(self):
        return SCROLLBARS['gThumb']

    # gThumb has no menu bar and no File menu; its main menu is a popover
    # drawn inside the window, which no X window shows.
    menu_keys = None
    # A plain click on a thumbnail opens the picture in gThumb's viewer;
    # with Ctrl held it selects it in the list.
    select_click = ('keydown', 'ctrl', 'click', '1', 'keyup', 'ctrl')


class Geeqie(Program):
    name = 'Geeqie'

    def prepare(self, home, folder):
        # The configuration Geeqie 2.0.1 writes on its first run
        # (geeqierc-template.xml), but: thumbnails on (off by default), the
        # icon view instead of the list, the window on the whole screen and
        # the file pane widened, so that a screen shows some 48 thumbnails.
        with open(os.path.join(HERE, 'geeqierc-template.xml')) as template:
            text = template.read().replace('@HOME@', home)
        for key, value in (('file_view_type', '1'), ('show_thumbnails', 'true'), ('main_window.w', str(SCREEN[0])),
                           ('main_window.h', str(SCREEN[1])), ('main_window.hdivider_pos', str(GEEQIE_PANE))):
            text = re.sub(r'(\b%s = )"[^"]*"' % re.escape(key), r'\1"%s"' % value, text)
        os.makedirs(home + '/.config/geeqie', exist_ok=True)
        with open(home + '/.config/geeqie/geeqierc.xml', 'w') as rc:
            rc.write(text)

    def command(self, folder):
        return ['geeqie', folder]

    def scrollbar(self):
        return SCROLLBARS['Geeqie']

    title = 'Geeqie'


class Ours(Program):
    name = 'ours'

    def __init__(self, build, prefix):
        self.exe = os.path.join(build, 'bench', 'orvane_browserbench.exe.so')
        self.clean_prefix = prefix
        self.log = None

    def prepare(self, home, folder):
        # The registry as the prefix was made: nothing from an earlier run
        # (window placement, last folder, settings) reaches this one.
        clean = os.path.join(self.clean_prefix, 'clean-registry')
        if not os.path.isdir(clean):
            os.makedirs(clean)
            for name in REGISTRY_FILES:
                shutil.copy2(os.path.join(self.clean_prefix, name), clean)
        for name in REGISTRY_FILES:
            shutil.copy2(os.path.join(clean, name), self.clean_prefix)
        self.log = home + '/events.txt'

    def environment(self, home, display):
        env = dict(os.environ, DISPLAY=display, WINEPREFIX=self.clean_prefix, WINEDEBUG='-all',
                   ORVANE_BENCH_LOG=self.log, HOME=home)
        if self.keys:
            env['ORVANE_BENCH_KEYS'] = '1'
        return env

    def command(self, folder):
        return ['/usr/lib/wine/wine64', self.exe, 'Z:' + folder.replace('/', '\\')]

    def thumbnail_dirs(self, home):
        return []

    def end_session(self):
        # Ends the session with every process of the prefix.
        subprocess.run(['/usr/lib/wine/wineserver', '-k'], env=dict(os.environ, WINEPREFIX=self.clean_prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def scrollbar(self):
        return SCROLLBARS['ours']


class OursSecondStart(Ours):
    """Ours started a second time in a Wine session that already runs, as on
    a desktop where another Wine program is open: the Wine server, its
    service processes and the desktop process are up, and the first start
    has read the program's files. A console program waiting on its input
    keeps the session up; the first start shows its first screen and is
    killed, so it saves nothing."""
    name = 'ours-second'
    label = 'ours, second start'

    def __init__(self, build, prefix):
        super().__init__(build, prefix)
        self.keeper = None

    def start_session(self, env, cores):
        self.keeper = subprocess.Popen(['taskset', '-c', cores, '/usr/lib/wine/wine64', 'cmd.exe'], env=env,
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        log = self.log + '.first'
        first = subprocess.Popen(['taskset', '-c', cores] + self.command(self.folder),
                                 env=dict(env, ORVANE_BENCH_LOG=log), cwd=os.path.dirname(self.log),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = now()
        while 'visible-ready' not in read_events(log) and first.poll() is None and now() - start < 120:
            time.sleep(0.1)
        ready = 'visible-ready' in read_events(log)
        first.kill()
        first.wait()
        if not ready:
            raise RuntimeError('the first start showed no first screen')
        # The killed process's windows are gone before the empty screen is grabbed.
        time.sleep(1.0)

    def prepare(self, home, folder):
        super().prepare(home, folder)
        self.folder = folder

    def end_session(self):
        # The Wine server's end took the keeper's process with it.
        super().end_session()
        if self.keeper:
            self.keeper.stdin.close()
            self.keeper.wait()
            self.keeper = None


# Measured on screenshots of the three windows at 1280x1024: the middle of
# the first thumbnail of the list.
FIRST_ITEMS = {
    'ours': (300, 200),
    'gThumb': (380, 180),
    'Geeqie': (80, 240),
}
# Measured on screenshots of the three windows at 1280x1024 (the track is
# where the scroll box can be; its top is where the box starts).
SCROLLBARS = {
    'ours': (1266, 149, 828),
    'gThumb': (1277, 96, 990),
    'Geeqie': (990, 206, 977),
}
GEEQIE_PANE = 1000
REGISTRY_FILES = ('system.reg', 'user.reg', 'userdef.reg')


def stable_index(grabs, start, blank, exclude=None):
    """First index >= start that begins STABLE equal grabs unlike blank/exclude."""
    run = 0
    for i in range(start, len(grabs)):
        h = grabs[i][1]
        if h == blank or h == exclude:
            run = 0
            continue
        if run and grabs[i - 1][1] == h:
            run += 1
        else:
            run = 1
        if run >= STABLE:
            return i - STABLE + 1
    return None


def drag_scroll_box(display, bar, cores):
    x, top, bottom = bar
    middle = (top + bottom) // 2
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(['taskset', '-c', cores, 'xdotool', 'mousemove', str(x), str(top + 6), 'mousedown', '1',
                    'mousemove', str(x), str((top + middle) // 2), 'mousemove', str(x), str(middle + 6),
                    'mouseup', '1'], env=env, check=False)


def measure(program, folder, files, measured_cores, other_cores, shots):
    home = tempfile.mkdtemp(prefix='orvane-browserbench-')
    result = {'program': program.name}
    display = Display(other_cores)
    proc = None
    try:
        program.prepare(home, folder)
        # Warm page cache for every program alike.
        subprocess.run('cat %s/* > /dev/null' % folder, shell=True, check=False)
        # The pointer rests in the bottom left corner, away from anything
        # that shows a tip when hovered.
        subprocess.run(['xdotool', 'mousemove', '2', str(SCREEN[1] - 3)],
                       env=dict(os.environ, DISPLAY=display.name), check=False)
        env = program.environment(home, display.name)
        program.start_session(env, measured_cores)
        blank = display.grab(other_cores)
        start = now()
        proc = subprocess.Popen(['taskset', '-c', measured_cores] + program.command(folder), env=env, cwd=home,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        grabs = []
        first = None
        scrolled_at = None
        middle = None
        all_at = None
        dirs = program.thumbnail_dirs(home)
        peak = None
        while now() - start < TIMEOUT:
            grabs.append((now(), display.grab(other_cores)))
            peak = peak_rss_mb(program.memory_pid(proc)) or peak
            if first is None:
                i = stable_index(grabs, 0, blank)
                if i is not None:
                    first = grabs[i][0] - start
                    display.screenshot(os.path.join(shots, '%s-%s-first.png' % (program.name, os.path.basename(folder))))
                    bar = program.scrollbar()
                    if bar:
                        scrolled_at = now()
                        scroll_from = len(grabs)
                        before = grabs[-1][1]
                        drag_scroll_box(display.name, bar, other_cores)
            elif scrolled_at is not None and middle is None:
                i = stable_index(grabs, scroll_from, blank, before)
                if i is not None:
                    middle = grabs[i][0] - scrolled_at
                    display.screenshot(os.path.join(shots, '%s-%s-middle.png' % (program.name, os.path.basename(folder))))
            if all_at is None:
                if dirs:
                    if count_files(dirs) >= files:
                        all_at = now() - start
                else:
                    events = read_events(program.log)
                    if 'all-ready' in events:
                        all_at = events['all-ready'][0][0] - start
                        made = int(events['all-ready'][0][1])
                        if made != files:
                            result['error'] = 'the loader ended with %d of %d thumbnails' % (made, files)
            if first is not None and (middle is not None or scrolled_at is None) and all_at is not None:
                break
            if proc.poll() is not None:
                result['error'] = 'exited with %s' % proc.returncode
                break
            time.sleep(max(0.0, INTERVAL - (now() - grabs[-1][0])))
        peak = peak_rss_mb(program.memory_pid(proc)) or peak
        gaps = [b[0] - a[0] for a, b in zip(grabs, grabs[1:])]
        result['interval'] = sum(gaps) / len(gaps) if gaps else None
        result.update(first=first, middle=middle, all=all_at, peak=peak,
                      made=count_files(dirs) if dirs else None)
        if isinstance(program, Ours):
            events = read_events(program.log)
            with open(os.path.join(shots, '%s-%s-events.txt' % (program.name, os.path.basename(folder))), 'w') as out:
                for name, items in sorted(events.items(), key=lambda kv: kv[1][0][0]):
                    for t, value in items:
                        out.write('%-14s %8.3f %s\n' % (name, t - start, value or ''))
                if scrolled_at is not None:
                    out.write('%-14s %8.3f\n' % ('drag', scrolled_at - start))

            def at(name, k=0):
                return events[name][k][0] - start if name in events and len(events[name]) > k else None

            lb, le = at('listing-begin'), at('listing-end')
            result['listing'] = le - lb if lb is not None and le is not None else None
            result['visible'] = at('visible-ready')
            result['shown'] = at('shown')
            result['begin'] = lb
            if 'scrolled' in events:
                result['row'] = events['scrolled'][-1][1]
            if scrolled_at is not None and len(events.get('visible-ready', [])) > 1:
                result['visible_middle'] = events['visible-ready'][-1][0] - scrolled_at
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        program.end_session()
        display.close()
        shutil.rmtree(home, ignore_errors=True)
    return result


# The keyboard's measure (--keys): single Down keys, then a held key.
KEY_STEPS = 30
# The time each single step is given before the next: the thread's run time
# is read over this window for every program alike.
KEY_WINDOW = 0.5
REPEATS = 100
REPEAT_MS = 10
MENU_TIMEOUT = 60
# The longest wait for a folder to be loaded before the keys (a peer still
# making thumbnails then is measured while it does; the notes say so).
KEYS_LOAD_TIMEOUT = 420


def main_thread_runtime_ms(pid):
    """Run time of the process's main thread (the user-interface thread of
    every measured program), from the scheduler, in milliseconds."""
    try:
        with open('/proc/%d/task/%d/schedstat' % (pid, pid)) as stat:
            return int(stat.read().split()[0]) / 1e6
    except (OSError, ValueError, IndexError):
        return None


def wait_screen_stable(display, cores, deadline):
    grabs = []
    while now() < deadline:
        grabs.append((now(), display.grab(cores)))
        if stable_index(grabs, 0, None) is not None:
            return True
        time.sleep(INTERVAL)
    return False


def xdo(display, cores, *args):
    subprocess.run(['taskset', '-c', cores, 'xdotool'] + list(args), env=dict(os.environ, DISPLAY=display),
                   check=False)


def measure_keys(program, folder, files, measured_cores, other_cores, shots):
    home = tempfile.mkdtemp(prefix='orvane-keybench-')
    result = {'program': program.name}
    display = Display(other_cores)
    screen = None
    proc = None
    tag = '%s-%s' % (program.name, os.path.basename(folder))
    try:
        program.keys = True
        program.prepare(home, folder)
        subprocess.run('cat %s/* > /dev/null' % folder, shell=True, check=False)
        xdo(display.name, other_cores, 'mousemove', '2', str(SCREEN[1] - 3))
        env = program.environment(home, display.name)
        program.start_session(env, measured_cores)
        start = now()
        proc = subprocess.Popen(['taskset', '-c', measured_cores] + program.command(folder), env=env, cwd=home,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The keys come once the folder is loaded (every thumbnail made, or
        # the peers' cache full; at most TIMEOUT) and the screen is still.
        dirs = program.thumbnail_dirs(home)
        while now() - start < KEYS_LOAD_TIMEOUT and proc.poll() is None:
            if dirs and count_files(dirs) >= files:
                break
            if not dirs and 'all-ready' in read_events(program.log):
                break
            time.sleep(0.2)
        result['loaded'] = now() - start
        if dirs and count_files(dirs) < files:
            result['unloaded'] = files - count_files(dirs)
        if proc.poll() is not None:
            raise RuntimeError('exited with %s' % proc.returncode)
        wait_screen_stable(display, other_cores, now() + 15)
        x, y = program.first_item()
        xdo(display.name, other_cores, 'mousemove', str(x), str(y), *program.select_click)
        xdo(display.name, other_cores, 'mousemove', '2', str(SCREEN[1] - 3))
        wait_screen_stable(display, other_cores, now() + 10)
        display.screenshot(os.path.join(shots, '%s-keys-start.png' % tag))

        # (a) Single steps: a Down key, then KEY_WINDOW of quiet.
        pid = program.memory_pid(proc)
        runtimes = []
        for k in range(KEY_STEPS):
            before, sent = main_thread_runtime_ms(pid), now()
            xdo(display.name, other_cores, 'key', 'Down')
            if isinstance(program, Ours):
                while len(read_events(program.log).get('key-idle', [])) <= k and now() - sent < 10:
                    time.sleep(0.005)
            time.sleep(max(0.0, sent + KEY_WINDOW - now()))
            after = main_thread_runtime_ms(pid)
            if before is not None and after is not None:
                runtimes.append(after - before)
        result['runtime'] = runtimes
        display.screenshot(os.path.join(shots, '%s-keys-steps.png' % tag))
        time.sleep(1.0)

        # (b) A held key: REPEATS Down keys REPEAT_MS apart, then the menu keys;
        # the delay from the last Down until a new window (the menu) shows.
        screen = xwindows.Screen(display.name)
        shown = screen.shown()
        sent = now()
        last = xwindows.repeat_key(screen, xwindows.XK_DOWN, REPEATS, REPEAT_MS / 1000.0, now)
        result['repeat_ms'] = (last - sent) * 1000.0 / (REPEATS - 1)
        if program.menu_keys:
            xdo(display.name, other_cores, 'key', program.menu_keys)
            menu = None
            while now() - last < MENU_TIMEOUT:
                new = [w for w in screen.shown() if w not in shown]
                if new:
                    menu = now()
                    break
                time.sleep(0.002)
            result['menu'] = menu - last if menu else None
            display.screenshot(os.path.join(shots, '%s-keys-menu.png' % tag))
            xdo(display.name, other_cores, 'key', 'Escape', 'Escape')
        else:
            # No menu to ask: the time the screen stops changing after the
            # last repeat (the selection has stopped moving), by the
            # screenshot rule; it is known once the screen has been still
            # for STABLE grabs.
            grabs = []
            while now() - last < MENU_TIMEOUT:
                grabs.append((now(), display.grab(other_cores)))
                i = stable_index(grabs, 0, None)
                if i is not None:
                    result['still'] = grabs[i][0] - last
                    result['grab_ms'] = (grabs[-1][0] - grabs[0][0]) * 1000.0 / (len(grabs) - 1)
                    break
                time.sleep(max(0.0, INTERVAL - (now() - grabs[-1][0])))
            display.screenshot(os.path.join(shots, '%s-keys-menu.png' % tag))
        if program.title:
            # Where the selection ended, as the window's title tells it.
            wait_screen_stable(display, other_cores, now() + 10)
            names = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', program.title, 'getwindowname',
                                    '%@'], env=dict(os.environ, DISPLAY=display.name), stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True).stdout.split('\n')
            result['title'] = ' / '.join(n for n in names if n)
        if isinstance(program, Ours):
            events = read_events(program.log)
            downs = events.get('key-down', [])
            idles = events.get('key-idle', [])
            cpus = events.get('key-idle-cpu', [])
            steps = [(idles[k][0] - downs[k][0]) * 1000.0 for k in range(min(KEY_STEPS, len(idles)))]
            cpu = [(int(cpus[k][1]) - int(downs[k][1])) / 1000.0 for k in range(min(KEY_STEPS, len(cpus)))]
            result['steps'] = steps
            result['cpu'] = cpu
            result['focused_steps'] = idles[KEY_STEPS - 1][1] if len(idles) >= KEY_STEPS else None
            if 'alt-f' in events:
                result['focused'] = events['alt-f'][-1][1]
                result['downs'] = int(events['alt-f-downs'][-1][1]) - KEY_STEPS
                result['menu_in_program'] = events['alt-f'][-1][0] - last
            with open(os.path.join(shots, '%s-keys-events.txt' % tag), 'w') as out:
                for name, items in sorted(events.items(), key=lambda kv: kv[1][0][0]):
                    for t, value in items:
                        out.write('%-14s %8.3f %s\n' % (name, t - start, value or ''))
    except RuntimeError as error:
        result['error'] = str(error)
    finally:
        program.keys = False
        if screen:
            screen.close()
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        program.end_session()
        display.close()
        shutil.rmtree(home, ignore_errors=True)
    return result


def ms_stats(values):
    if not values:
        return ''
    ordered = sorted(values)
    n = len(ordered)
    median = ordered[n // 2] if n % 2 else (ordered[n // 2 - 1] + ordered[n // 2]) / 2.0
    return '%.1f / %.1f ms' % (median, ordered[-1])


def keys_row(name, files, label, r):
    notes = []
    if r.get('focused') is not None:
        notes.append('selection ended on item %s after %s of %d repeats seen' % (r['focused'], r.get('downs'), REPEATS))
    if r.get('menu_in_program') is not None:
        notes.append('Alt+F taken from the queue %.2f s after the last repeat' % r['menu_in_program'])
    if r.get('repeat_ms'):
        notes.append('repeats sent every %.1f ms' % r['repeat_ms'])
    if r.get('loaded'):
        notes.append('keys from %.0f s after launch' % r['loaded'])
    if r.get('unloaded'):
        notes.append('%d thumbnails still to make then' % r['unloaded'])
    if r.get('error'):
        notes.append(r['error'])
    if r.get('grab_ms'):
        notes.append('grabs every %.0f ms' % r['grab_ms'])
    if r.get('title'):
        notes.append('window title then: %s' % r['title'])
    menu = r.get('menu')
    if r.get('still') is not None:
        menu = None
        r = dict(r, menu_text='no menu; screen still %.2f s after' % r['still'])
    return '| %s | %d | %s | %s | %s | %s | %s | %s |' % (
        name, files, label, ms_stats(r.get('steps')), ms_stats(r.get('cpu')), ms_stats(r.get('runtime')),
        r['menu_text'] if 'menu_text' in r else ('%.2f s' % menu) if menu is not None else
        ('not open in %d s' % MENU_TIMEOUT if 'menu' in r else 'n/a'),
        '; '.join(notes))


def run_keys(args):
    shots = os.path.join(args.build, 'browser-bench-shots')
    os.makedirs(shots, exist_ok=True)
    programs = {'ours': Ours(args.build, args.prefix), 'gThumb': GThumb(), 'Geeqie': Geeqie()}
    rows = []
    for name in args.folders.split(','):
        folder = os.path.join(args.corpus, name)
        files = sum(1 for n in os.listdir(folder) if not n.startswith('.'))
        for pname in args.programs.split(','):
            for run in range(args.runs):
                r = measure_keys(programs[pname], folder, files, args.cores, args.other_cores, shots)
                rows.append(keys_row(name, files, programs[pname].label or programs[pname].name, r))
                print(rows[-1], flush=True)
    header = ['| folder | files | program | step, key to idle (median / worst) | step, thread CPU to idle '
              '| step, main thread run time in %.1f s | menu after the last of %d repeats | notes |'
              % (KEY_WINDOW, REPEATS), '|---|---|---|---|---|---|---|---|']
    text = '\n'.join(header + rows) + '\n'
    if args.out:
        with open(args.out, 'w') as out:
            out.write(text)
    print(text)


def vips_floor(folder, cores):
    out = tempfile.mkdtemp(prefix='orvane-vips-')
    try:
        names = sorted(n for n in os.listdir(folder) if not n.startswith('.'))
        paths = [os.path.join(folder, n) for n in names]
        env = dict(os.environ, VIPS_CONCURRENCY='1')
        t = now()
        for k in range(0, len(paths), 200):
            subprocess.run(['taskset', '-c', cores, 'vipsthumbnail', '-s', '160x120', '-o', out + '/%s.jpg'] +
                           paths[k:k + 200], env=env, check=True)
        return (now() - t) / len(paths) * 1000.0
    finally:
        shutil.rmtree(out, ignore_errors=True)


def fmt(value, unit=''):
    return '' if value is None else ('%.2f%s' % (value, unit))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--corpus', required=True)
    parser.add_argument('--folders', default='photos1000,photos5000,tiff200')
    parser.add_argument('--programs', default='ours,ours-second,gThumb,Geeqie')
    parser.add_argument('--cores', default='6,7')
    parser.add_argument('--other-cores', default='0-5')
    parser.add_argument('--runs', type=int, default=1)
    parser.add_argument('--out', default=None)
    parser.add_argument('--keys', action='store_true',
                        help='the keyboard measure instead of the loading one (folders photos1000,small20000)')
    args = parser.parse_args()
    args.build, args.corpus = (os.path.abspath(p) for p in (args.build, args.corpus))
    with wineprefix.fresh_wineprefix() as args.prefix:
        return run_keys(args) if args.keys else run(args)


def run(args):
    shots = os.path.join(args.build, 'browser-bench-shots')
    os.makedirs(shots, exist_ok=True)
    programs = {'ours': Ours(args.build, args.prefix), 'ours-second': OursSecondStart(args.build, args.prefix),
                'gThumb': GThumb(), 'Geeqie': Geeqie()}
    rows = []
    for name in args.folders.split(','):
        folder = os.path.join(args.corpus, name)
        files = sum(1 for n in os.listdir(folder) if not n.startswith('.'))
        floor = vips_floor(folder, args.cores)
        rows.append('| %s | %d | vipsthumbnail floor (1 core) | | | | %.1f ms/file = %.1f s | | |'
                    % (name, files, floor, floor * files / 1000.0))
        print(rows[-1], flush=True)
        for pname in args.programs.split(','):
            for run in range(args.runs):
                r = measure(programs[pname], folder, files, args.cores, args.other_cores, shots)
                rows.append('| %s | %d | %s | %s | %s | %s | %s | %s | %s |' % (
                    name, files, programs[pname].label or programs[pname].name, fmt(r.get('listing'), ' s'), fmt(r.get('first'), ' s'),
                    fmt(r.get('middle'), ' s'), fmt(r.get('all'), ' s'), fmt(r.get('peak'), ' MB'),
                    '; '.join(x for x in [
                        'listing began %s, frame shown %s, visible items ready %s after launch' % (
                            fmt(r.get('begin'), ' s'), fmt(r.get('shown'), ' s'), fmt(r.get('visible'), ' s'))
                        if r.get('visible') else '',
                        'scrolled to row %s' % r['row'] if r.get('row') else '',
                        'after the scroll %s' % fmt(r.get('visible_middle'), ' s') if r.get('visible_middle') else '',
                        'cache files %s' % r['made'] if r.get('made') is not None else '',
                        'grabs every %.0f ms' % (r['interval'] * 1000) if r.get('interval') else '',
                        r.get('error', '')] if x)))
                print(rows[-1], flush=True)
    header = ['| folder | files | program | listing | first screen | middle screen after scroll | all thumbnails '
              '| peak RSS | notes |', '|---|---|---|---|---|---|---|---|---|']
    text = '\n'.join(header + rows) + '\n'
    if args.out:
        with open(args.out, 'w') as out:
            out.write(text)
    print(text)


if __name__ == '__main__':
    sys.exit(main())
