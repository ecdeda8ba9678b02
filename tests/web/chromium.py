"""Headless Chromium driven over its DevTools protocol, and the page served on loopback.

Serve(folder) serves a folder on 127.0.0.1 (a free port) from a thread; `files` adds answers
of its own (path: bytes) and `proxy` = (prefix, upstream) passes the requests under prefix on to
another server, as a site serves the page and its scores server side by side. Browser() starts
Chromium on a fresh profile of its own; Browser.open(url) gives a Page, which sends protocol
commands and turns clicks, typing and screenshots into them. Both stop when their `with` ends,
also when the test fails.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request

import websocket


class Serve:
    def __init__(self, folder, files=None, proxy=None):
        self.passed = []  # (method, path, headers) of each request passed on
        handler = functools.partial(_QuietHandler, directory=str(folder), files=files or {}, proxy=proxy,
                                    passed=self.passed)
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def __init__(self, *args, files, proxy, passed, **kwargs):
        self.files, self.proxy, self.passed = files, proxy, passed
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self._pass_on():
            return
        if self.path in self.files:
            body = self.files[self.path]
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def do_POST(self):
        if not self._pass_on():
            self.send_error(405)

    do_PUT = do_POST

    def _pass_on(self):
        if not self.proxy or not self.path.startswith(self.proxy[0]):
            return False
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        kept = {k: v for k, v in self.headers.items() if k.lower() in ("authorization", "content-type")}
        self.passed.append((self.command, self.path, dict(self.headers.items())))
        request = urllib.request.Request(self.proxy[1] + self.path, data=body, method=self.command, headers=kept)
        try:
            with urllib.request.urlopen(request, timeout=10) as answer:
                status, answer_body, kind = answer.status, answer.read(), answer.headers.get("Content-Type")
        except urllib.error.HTTPError as refusal:
            status, answer_body, kind = refusal.code, refusal.read(), refusal.headers.get("Content-Type")
        except (urllib.error.URLError, OSError):  # the server behind is gone, as a proxy says it
            status, answer_body, kind = 502, b'{"error": "bad gateway"}', "application/json"
        self.send_response(status)
        self.send_header("Content-Type", kind or "application/json")
        self.send_header("Content-Length", str(len(answer_body)))
        self.end_headers()
        self.wfile.write(answer_body)
        return True


class ProtocolError(RuntimeError):
    pass


class Browser:
    def __init__(self, width=540, height=960):
        self.profile = tempfile.mkdtemp(prefix="klipso-chromium-")
        args = [
            shutil.which("chromium") or "chromium",
            "--headless=new",
            "--remote-debugging-address=127.0.0.1",
            "--remote-debugging-port=0",
            f"--user-data-dir={self.profile}",
            f"--window-size={width},{height}",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--mute-audio",
            # A page in the background would otherwise be throttled to a frame a second.
            "--disable-background-timer-throttling",
            "--disable-renderer-backgrounding",
            # WebGL on the CPU: these machines have no graphics device.
            "--enable-unsafe-swiftshader",
            "about:blank",
        ]
        # Chromium's sandbox cannot start as root; anyone else keeps it.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.port = self._wait_for_port()

    def _wait_for_port(self, timeout=30):
        active = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"chromium exited with {self.process.returncode}: {self.log_text()}")
            try:
                with open(active) as f:
                    return int(f.readline())
            except (FileNotFoundError, ValueError):
                time.sleep(0.05)
        raise RuntimeError("chromium did not open its debugging port")

    def log_text(self):
        self.log.flush()
        with open(os.path.join(self.profile, "chromium.log")) as f:
            return f.read()[-4000:]

    def open(self, url):
        for target in json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list")):
            if target["type"] == "page":
                page = Page(target["webSocketDebuggerUrl"])
                page.navigate(url)
                return page
        raise RuntimeError("chromium has no page")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.console = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise ProtocolError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif method == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        elif method:
            self.events.append(message)

    def navigate(self, url):
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")

    def reload(self):
        """Reloads the page as a player's reload does, and waits until the new one has loaded."""
        self.events.clear()
        self.call("Page.reload", ignoreCache=False)
        self.wait_event("Page.loadEventFired")

    def wait_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[: i + 1]
                    return event["params"]
            if time.monotonic() > deadline:
                raise TimeoutError(f"no {method} within {timeout} s")
            self.ws.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
            finally:
                self.ws.settimeout(60)

    def evaluate(self, expression, await_promise=True):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=await_promise, returnByValue=True)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails'].get('exception', {}).get('description')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30, what=None):
        """Polls a JavaScript expression until it is truthy; returns its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout} s for {what or expression}; console: {self.console[-20:]}")
            time.sleep(0.05)

    def click(self, x, y):
        """The mouse moved to page pixel (x, y), its left button pressed and released there."""
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def tap(self, x, y):
        """A finger's touch at page pixel (x, y), as a phone sends it."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def type_text(self, text):
        self.call("Input.insertText", text=text)

    def key(self, key, code, key_code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.ws.close()
