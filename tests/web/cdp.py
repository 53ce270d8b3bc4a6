"""Drives Debian's headless Chromium through its DevTools protocol with the standard library
alone: a WebSocket client of a few lines, the page's console lines as they come, screenshots.

    with Browser(width=540, height=960) as b:
        page = b.open('http://127.0.0.1:8080/index.html?autoplay')
        line = page.wait_for(lambda l: l.startswith('runner: the session ended'), timeout=60)
        png = page.screenshot()
"""
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import time

CHROMIUM_FLAGS = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                  '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--mute-audio',
                  '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
                  '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows']


def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    return None


class WebSocket:
    def __init__(self, url):
        m = re.match(r'ws://([^:/]+):(\d+)(/.*)', url)
        self.sock = socket.create_connection((m.group(1), int(m.group(2))), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f'GET {m.group(3)} HTTP/1.1\r\nHost: {m.group(1)}:{m.group(2)}\r\n'
                           f'Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n'
                           'Sec-WebSocket-Version: 13\r\n\r\n').encode())
        head = b''
        while b'\r\n\r\n' not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError('DevTools closed the connection during the handshake')
            head += chunk
        if b' 101 ' not in head.split(b'\r\n', 1)[0]:
            raise ConnectionError('DevTools refused the WebSocket: ' + head.decode(errors='replace'))
        self.buf = head.split(b'\r\n\r\n', 1)[1]

    def _read(self, n):
        while len(self.buf) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError('DevTools closed the connection')
            self.buf += chunk
        out, self.buf = self.buf[:n], self.buf[n:]
        return out

    def send(self, text):
        data = text.encode()
        head = bytes([0x81])
        n = len(data)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack('>H', n)
        else:
            head += bytes([0x80 | 127]) + struct.pack('>Q', n)
        mask = os.urandom(4)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def recv(self, timeout):
        self.sock.settimeout(timeout)
        message = b''
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack('>H', self._read(2))[0]
            elif n == 127:
                n = struct.unpack('>Q', self._read(8))[0]
            payload = self._read(n)
            op = b0 & 0x0F
            if op == 0x8:
                raise ConnectionError('DevTools closed the WebSocket')
            if op in (0x9, 0xA):  # ping / pong: nothing to answer for our use
                continue
            message += payload
            if b0 & 0x80:
                return message.decode()


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session
        self.lines = []      # console lines, in order
        self.errors = []     # uncaught exceptions

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def wait_for(self, test, timeout):
        """The first console line (old or new) for which test(line) holds; None at the timeout."""
        seen = 0
        end = time.monotonic() + timeout
        while True:
            for line in self.lines[seen:]:
                if test(line):
                    return line
            seen = len(self.lines)
            left = end - time.monotonic()
            if left <= 0:
                return None
            self.browser.pump(min(left, 1.0))

    def screenshot(self):
        return base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])

    def evaluate(self, expression):
        r = self.call('Runtime.evaluate', expression=expression, returnByValue=True)
        return r.get('result', {}).get('value')


class Browser:
    def __init__(self, width=540, height=960, extra_flags=()):
        exe = find_chromium()
        if not exe:
            raise RuntimeError('no chromium found (apt-get install chromium)')
        self.profile = tempfile.mkdtemp(prefix='runner-chromium-')
        self.proc = subprocess.Popen(
            [exe, *CHROMIUM_FLAGS, *extra_flags, f'--window-size={width},{height}', f'--user-data-dir={self.profile}',
             '--remote-debugging-port=0', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        end = time.monotonic() + 60
        while time.monotonic() < end:
            line = self.proc.stderr.readline()
            if not line:
                break
            m = re.search(r'DevTools listening on (ws://\S+)', line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.close()
            raise RuntimeError('chromium did not open its DevTools port')
        # Its log goes on; read it away so the pipe never fills.
        import threading
        threading.Thread(target=lambda: [None for _ in self.proc.stderr], daemon=True).start()
        self.ws = WebSocket(url)
        self.width, self.height = width, height
        self.next_id = 0
        self.replies = {}
        self.pages = {}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def pump(self, timeout):
        try:
            msg = json.loads(self.ws.recv(timeout))
        except socket.timeout:
            return
        if 'id' in msg:
            self.replies[msg['id']] = msg
            return
        page = self.pages.get(msg.get('sessionId'))
        if not page:
            return
        if msg['method'] == 'Runtime.consoleAPICalled':
            args = msg['params'].get('args', [])
            page.lines.append(' '.join(str(a.get('value', a.get('description', ''))) for a in args))
        elif msg['method'] == 'Runtime.exceptionThrown':
            d = msg['params']['exceptionDetails']
            page.errors.append(d.get('exception', {}).get('description', d.get('text', '')))

    def call(self, method, session=None, **params):
        self.next_id += 1
        mid = self.next_id
        msg = {'id': mid, 'method': method, 'params': params}
        if session:
            msg['sessionId'] = session
        self.ws.send(json.dumps(msg))
        end = time.monotonic() + 60
        while mid not in self.replies:
            if time.monotonic() > end:
                raise TimeoutError(method + ' got no answer')
            self.pump(1.0)
        reply = self.replies.pop(mid)
        if 'error' in reply:
            raise RuntimeError(f"{method}: {reply['error'].get('message')}")
        return reply.get('result', {})

    def open(self, url, scale=1.0):
        """A new tab at `url`, its viewport width x height CSS pixels at the pixel ratio `scale`."""
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        session = self.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        page = Page(self, session)
        self.pages[session] = page
        page.call('Runtime.enable')
        page.call('Page.enable')
        page.call('Emulation.setDeviceMetricsOverride', width=self.width, height=self.height,
                  deviceScaleFactor=scale, mobile=False)
        page.opened_at = time.monotonic()
        page.call('Page.navigate', url=url)
        return page
