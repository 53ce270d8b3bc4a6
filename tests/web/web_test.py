#!/usr/bin/env python3
"""The browser build as a player's phone would run it: headless Chromium (SwiftShader WebGL 2)
loads build/web from a server on 127.0.0.1 and the game is driven from the query string.

    web_test.py --web-dir build/web --native build/ci/apps/runner CASE

Cases: menu, level_run, saves_persist, storage_refused, touch_and_rotate, hidden_pauses. Exit 0 when the case holds."""
import argparse
import http.server
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from cdp import Browser  # noqa: E402
import web_serve  # noqa: E402

WIDTH, HEIGHT = 540, 960
# Scripted runs keep their record in the page's memory, away from any saved one.
SCRATCH = 'data-dir=/tmp/data&config-dir=/tmp/config'
ENDED = 'runner: the session ended after'


class TestHandler(web_serve.Handler):
    """The plain server, plus /sandboxed/...: the same files in a sandboxed document, an origin
    of its own that a browser gives no storage (as a private window may refuse it)."""

    def translate_path(self, path):
        self.sandboxed = path.startswith('/sandboxed/')
        return super().translate_path(path[len('/sandboxed'):] if self.sandboxed else path)

    def end_headers(self):
        if getattr(self, 'sandboxed', False):
            self.send_header('Content-Security-Policy', 'sandbox allow-scripts')
        self.send_header('Access-Control-Allow-Origin', '*')  # the sandboxed page fetches cross-origin
        super().end_headers()


def read_png(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, w = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), f'PNG of depth {depth}, colour type {colour}'
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def block_means(rows, blocks_x=18, blocks_y=32):
    h, w = len(rows), len(rows[0])
    out = []
    for by in range(blocks_y):
        for bx in range(blocks_x):
            acc, n = [0, 0, 0], 0
            for y in range(by * h // blocks_y, (by + 1) * h // blocks_y, 3):
                for x in range(bx * w // blocks_x, (bx + 1) * w // blocks_x, 3):
                    p = rows[y][x]
                    acc[0] += p[0]
                    acc[1] += p[1]
                    acc[2] += p[2]
                    n += 1
            out.append(tuple(a / n for a in acc))
    return out


def road_share(rows):
    """Share of samples in the lower half that are asphalt grey or lane paint."""
    h, w = len(rows), len(rows[0])
    road = samples = 0
    for y in range(h // 2, h, 8):
        for x in range(0, w, 8):
            r, g, b = rows[y][x]
            road += abs(r - g) < 25 and abs(b - g) < 40 and g > 60
            samples += 1
    return road / samples


def distinct_colours(rows):
    return len({rows[y][x] for y in range(0, len(rows), 4) for x in range(0, len(rows[0]), 4)})


class Case:
    def __init__(self, args):
        self.args = args
        self.failures = []
        self.tmp = tempfile.mkdtemp(prefix='runner-web-test-')
        self.server = web_serve.make_server(os.path.abspath(args.web_dir), handler=TestHandler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f'http://127.0.0.1:{self.server.server_address[1]}'

    def check(self, ok, message):
        if not ok:
            self.failures.append(message)
        return ok

    def run_page(self, browser, query, timeout, prefix=''):
        page = browser.open(f'{self.base}{prefix}/index.html?autoplay&{query}')
        ended = page.wait_for(lambda l: l.startswith(ENDED) or l.startswith('Aborted'), timeout)
        self.check(ended is not None and ended.startswith(ENDED),
                   f'the page did not reach its last frame ({ended or "no end within %d s" % timeout}); '
                   f'console: {page.lines[-5:]}, errors: {page.errors[:2]}')
        self.check(not page.errors, f'uncaught errors on the page: {page.errors[:2]}')
        return page

    def native(self, options, shot=None):
        """Runs the native game; its trace lines (headless) or the path of its screenshot."""
        exe = self.args.native
        if not exe or not os.path.exists(exe):
            self.failures.append(f'no native runner at {exe}: build the ci preset first')
            return None
        env = dict(os.environ, SDL_VIDEODRIVER='offscreen', SDL_AUDIODRIVER='dummy')
        folders = ['--data-dir', os.path.join(self.tmp, 'nd'), '--config-dir', os.path.join(self.tmp, 'nc')]
        if shot:
            r = subprocess.run([exe, *options, *folders, '--screenshot', shot], env=env, capture_output=True,
                               text=True, timeout=300)
            return shot if r.returncode == 0 and os.path.exists(shot) else None
        trace = os.path.join(self.tmp, 'native.jsonl')
        r = subprocess.run([exe, '--headless', *options, *folders, '--trace', trace], env=env,
                           capture_output=True, text=True, timeout=300)
        if not self.check(r.returncode == 0, f'the native run failed: {r.stderr[-500:]}'):
            return None
        with open(trace) as f:
            return [line.rstrip('\n') for line in f]

    def compare_pictures(self, web_png, native_options, what):
        """The page's picture against the native game's of the same frame: block by block."""
        w, h, rows = read_png(web_png)
        self.check((w, h) == (WIDTH, HEIGHT), f'{what}: the page shot is {w} x {h}')
        self.check(distinct_colours(rows) > 200, f'{what}: the canvas is nearly blank')
        if native_options is None:
            return rows
        shot = self.native(native_options, os.path.join(self.tmp, 'native.png'))
        if shot is None:
            print(f'{what}: no native picture to compare with (no OpenGL here); drawn-ness checked alone')
            return rows
        with open(shot, 'rb') as f:
            _, _, nrows = read_png(f.read())
        a, b = block_means(rows), block_means(nrows)
        off = sum(1 for p, q in zip(a, b) if max(abs(p[i] - q[i]) for i in range(3)) > 40)
        self.check(off <= len(a) // 10, f'{what}: {off} of {len(a)} blocks differ from the native picture')
        return rows


def case_menu(c):
    """The menu is drawn: the title, the street behind it, the same picture as the native game."""
    with Browser(WIDTH, HEIGHT) as b:
        png = c.run_page(b, f'scene=0&frames=120&seed=7&quality=medium&{SCRATCH}', 120).screenshot()
    with open(os.path.join(c.tmp, 'web_menu.png'), 'wb') as f:
        f.write(png)
    c.compare_pictures(png, ['--scene', '0', '--frames', '120', '--seed', '7', '--quality', 'medium'], 'menu')


def case_level_run(c):
    """A level run played by the bot through touches, to its last frame: its trace reaches the
    console line for line as the native headless run's of the same seed, and the street shows."""
    run = ['--scene', '1', '--level', '3', '--seed', '7', '--frames', '600', '--bot', '--quality', 'medium']
    with Browser(WIDTH, HEIGHT) as b:
        page = c.run_page(b, f'scene=1&level=3&seed=7&frames=600&bot&quality=medium&trace&{SCRATCH}', 400)
        png = page.screenshot()
    web = [line for line in page.lines if line.startswith('{"frame"')]
    native = c.native(run)
    if native is not None:
        c.check(len(web) == 600, f'the page traced {len(web)} frames, not 600')
        for i, (x, y) in enumerate(zip(web, native)):
            if not c.check(x == y, f'trace line {i + 1} differs:\n web:    {x[:300]}\n native: {y[:300]}'):
                break
    # No native picture to hold it against: a window's run reads the display's density, which
    # moves where the bot's swipes land, so only the headless trace is the same run.
    rows = c.compare_pictures(png, None, 'level run')
    c.check(road_share(rows) > 0.5, f'the street is not drawn: {road_share(rows):.0%} road in the lower half')


def case_saves_persist(c):
    """The player's record lives in IndexedDB: a second visit finds it and plays on from it (the
    first play of a level is announced once, on the first visit only)."""
    run = 'scene=1&level=3&seed=7&frames=120&bot'
    with Browser(WIDTH, HEIGHT) as b:
        first = c.run_page(b, run, 120)
        c.check('runner: saves kept in IndexedDB, 0 files from before' in first.lines,
                f'a fresh browser should start with no saves: {first.lines[:2]}')
        c.check('[info] Level_firstplay' in first.lines, 'the first visit did not play level 3 for the first time')
        c.check(first.wait_for(lambda l: l == 'runner: saves copied to IndexedDB', 30) is not None,
                'the first visit never copied its saves to IndexedDB')
        second = c.run_page(b, run, 120)
        kept = [line for line in second.lines if line.startswith('runner: saves kept in IndexedDB')]
        count = int(kept[0].split(', ')[1].split()[0]) if kept else 0
        c.check(count >= 1, f'the second visit found {count} saved files: {kept}')
        c.check('[info] Level_firstplay' not in second.lines, 'the second visit did not read the saved record')


def case_storage_refused(c):
    """A page the browser gives no storage still plays, with a record in memory, and says so."""
    with Browser(WIDTH, HEIGHT) as b:
        page = c.run_page(b, 'scene=0&frames=90', 120, prefix='/sandboxed')
        said = [line for line in page.lines if 'keeps no saves' in line]
        c.check(len(said) == 1, f'the refusal should be said once in the console: {said}')
        note = page.evaluate("document.getElementById('note').style.display + '|' + "
                             "document.querySelector('#note span').textContent")
        c.check(note is not None and note.startswith('flex|') and 'no saves' in note,
                f'the refusal is not on screen: {note!r}')
        failed = [line for line in page.lines if 'Save failed' in line or 'cannot' in line]
        c.check(not failed, f'saving in memory should work as on disk: {failed[:2]}')


def wait_frames(page, n):
    """Waits until n more frames than the page has traced so far are traced."""
    traced = [line for line in page.lines if line.startswith('{"frame":')]
    last = int(traced[-1].split(',', 1)[0].split(':')[1]) if traced else 0
    page.wait_for(lambda l: l.startswith('{"frame":%d,' % (last + n)), 60)


def case_touch_and_rotate(c):
    """A browser's touch on PLAY (at its place on the page, y down) starts the run, as a finger
    on a phone would; turned to landscape at a pixel ratio of 2, the canvas becomes an upright
    strip drawn at the screen's own pixels."""
    with Browser(WIDTH, HEIGHT) as b:
        page = b.open(f'{c.base}/index.html?autoplay&scene=0&frames=480&trace&{SCRATCH}')
        # The title takes PLAY once its start-up wait is over (it shows from frame 181).
        up = page.wait_for(lambda l: l.startswith('{"frame":230,'), 120)
        if c.check(up is not None, f'the menu did not run 230 frames: {page.lines[-3:]}'):
            # PLAY's centre sits 330 of 1280 reference units below the middle: 232 pixels above
            # the bottom of a 960-pixel page.
            page.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': 270, 'y': HEIGHT - 232}])
            wait_frames(page, 6)
            page.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
            page.call('Emulation.setDeviceMetricsOverride', width=HEIGHT, height=WIDTH, deviceScaleFactor=2,
                      mobile=True)
            wait_frames(page, 3)
            size = page.evaluate('[canvas.width, canvas.height]')
            c.check(size == [round(WIDTH * 9 / 16) * 2, WIDTH * 2],
                    f'the landscape canvas is {size}, not an upright strip at twice the pixels')
        ended = page.wait_for(lambda l: l.startswith(ENDED), 300)
        c.check(ended is not None, f'the page did not reach its last frame: {page.lines[-3:]}')
    run = [line for line in page.lines if line.startswith('{"frame"') and '"scene":1,' in line]
    c.check(len(run) > 100, f'the touch on PLAY did not lead into the run ({len(run)} frames in scene 1)')


def case_hidden_pauses(c):
    """The page going hidden (another tab, the phone's home button) pauses the run: the game
    clock stands still from a few frames later, though timers still run frames."""
    with Browser(WIDTH, HEIGHT) as b:
        page = b.open(f'{c.base}/index.html?autoplay&scene=1&level=3&seed=7&frames=400&trace&{SCRATCH}')
        c.check(page.wait_for(lambda l: l.startswith('{"frame":150,'), 300) is not None,
                f'the run did not reach frame 150: {page.lines[-3:]}')
        page.evaluate("Object.defineProperty(document, 'hidden', { get: () => true });"
                      "Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });"
                      "document.dispatchEvent(new Event('visibilitychange'))")
        c.check(page.wait_for(lambda l: l.startswith(ENDED), 300) is not None,
                f'the hidden page did not run to its last frame: {page.lines[-3:]}')
    times = [json.loads(line)['time'] for line in page.lines if line.startswith('{"frame"')]
    c.check(len(times) == 400, f'{len(times)} frames traced, not 400')
    tail = times[-100:]
    c.check(len(tail) == 100 and len(set(tail)) == 1 and tail[0] > 0,
            f'the game clock still moved while the page was hidden: {sorted(set(tail))[:5]}')
    c.check(times[149] > times[100], 'the run was not running before the page went hidden')


CASES = {'hidden_pauses': case_hidden_pauses, 'touch_and_rotate': case_touch_and_rotate, 'menu': case_menu, 'level_run': case_level_run, 'saves_persist': case_saves_persist,
         'storage_refused': case_storage_refused}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--web-dir', required=True, help='the built page (build/web)')
    ap.add_argument('--native', help='the native runner, for the traces and pictures to compare with')
    ap.add_argument('case', choices=sorted(CASES))
    a = ap.parse_args()
    c = Case(a)
    try:
        CASES[a.case](c)
    except Exception as e:  # a broken page or browser is a failed case, said in one line
        c.failures.append(f'{type(e).__name__}: {e}')
    finally:
        c.server.shutdown()
    for f in c.failures:
        print('FAILED:', f)
    print(f'web {a.case}: ' + ('passed' if not c.failures else f'{len(c.failures)} checks failed'))
    return 1 if c.failures else 0


if __name__ == '__main__':
    sys.exit(main())
