#!/usr/bin/env python3
"""Figures of the browser build, measured in one go: the download (raw and gzip), the time to
the first frame in headless Chromium, frames per second of the menu and of a level run at
540 x 960 there, and the run's logic per frame in wasm against native (the same frames of the
same seed and bot, both headless, one after the other).

    bench/web_bench.py [--web-dir build/web] [--native build/ci/apps/runner] [--frames 600]

A measurement, not a test: it prints figures and fails only when a run does not finish."""
import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))
sys.path.insert(0, os.path.join(HERE, '..', 'tools'))
from cdp import Browser  # noqa: E402
import web_serve  # noqa: E402

SCRATCH = 'data-dir=/tmp/data&config-dir=/tmp/config'
RUN = 'scene=1&level=3&seed=7&bot&quality=medium'
# Frames as fast as SwiftShader draws them, not at the display's 60.
UNCAPPED = ['--disable-gpu-vsync', '--disable-frame-rate-limit']


def sizes(web_dir):
    print('Download:')
    total_raw = total_gz = 0
    for name in ('index.html', 'runner.js', 'runner.wasm', 'runner.data'):
        with open(os.path.join(web_dir, name), 'rb') as f:
            data = f.read()
        gz = len(gzip.compress(data, 9))
        total_raw += len(data)
        total_gz += gz
        print(f'  {name:12} {len(data) / 1024:8.0f} KiB raw {gz / 1024:8.0f} KiB gzip -9')
    print(f'  {"all":12} {total_raw / 1024:8.0f} KiB raw {total_gz / 1024:8.0f} KiB gzip -9')


def page_run(base, query, frames, timeout=600):
    """The page's benchmark lines of one session."""
    with Browser(540, 960, extra_flags=UNCAPPED) as b:
        page = b.open(f'{base}/index.html?autoplay&benchmark&frames={frames}&{SCRATCH}&{query}')
        # A session with the page's canvas says it ended; a headless one says its frames.
        ended = re.compile(r'runner: (the session ended|\d+ frames of scene)')
        end = page.wait_for(lambda l: bool(ended.match(l)) or l.startswith('Aborted'), timeout)
        if not end or not ended.match(end):
            sys.exit(f'web_bench: the page did not finish ({end}); last lines: {page.lines[-3:]}')
        # The headless backend reports as it closes, just after the line above.
        page.wait_for(lambda l: l.startswith('benchmark:') and 'logic' in l, 10)
        return [line for line in page.lines if line.startswith('benchmark:')]


def figure(lines, pattern):
    for line in lines:
        m = re.search(pattern, line)
        if m:
            return float(m.group(1))
    return float('nan')


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--web-dir', default=os.path.join(HERE, '..', 'build', 'web'))
    ap.add_argument('--native', default=os.path.join(HERE, '..', 'build', 'ci', 'apps', 'runner'))
    ap.add_argument('--frames', type=int, default=600)
    a = ap.parse_args()
    web_dir = os.path.abspath(a.web_dir)
    sizes(web_dir)

    server = web_serve.make_server(web_dir)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f'http://127.0.0.1:{server.server_address[1]}'

    menu = page_run(base, 'scene=0', a.frames)
    first = figure(menu, r'first frame drawn (\d+) ms')
    print(f'Time to the first frame (page load, wasm and data, start-up, first draw): {first:.0f} ms')
    for name, lines in (('menu', menu), ('level 3 run (bot)', page_run(base, RUN, a.frames))):
        print(f'Headless Chromium, SwiftShader, 540 x 960, {name}: '
              f'{figure(lines, r"([0-9.]+) frames per second"):.1f} frames per second, '
              f'logic {figure(lines, r"logic ([0-9.]+) ms"):.3f} ms, drawing {figure(lines, r"drawing ([0-9.]+) ms"):.3f} ms '
              f'per frame')

    wasm = page_run(base, RUN + '&headless', a.frames * 2)
    with tempfile.TemporaryDirectory() as tmp:
        native = subprocess.run([a.native, '--headless', '--benchmark', '--scene', '1', '--level', '3', '--seed', '7',
                                 '--bot', '--quality', 'medium', '--frames', str(a.frames * 2),
                                 '--data-dir', tmp + '/d', '--config-dir', tmp + '/c'],
                                capture_output=True, text=True, check=True).stdout.splitlines()
    w = figure(wasm, r'logic ([0-9.]+) ms')
    n = figure(native, r'logic ([0-9.]+) ms')
    print(f'Run logic per frame, level 3, seed 7, the bot, {a.frames * 2} frames headless: '
          f'wasm {w:.3f} ms, native {n:.3f} ms, wasm / native {w / n:.1f}x')
    server.shutdown()


if __name__ == '__main__':
    main()
