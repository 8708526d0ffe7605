"""Headless Chromium driven through its DevTools protocol over a pipe.

Chromium started with --remote-debugging-pipe reads commands from its fd 3 and writes answers
and events to its fd 4, one JSON message each, ended by a NUL byte. One Browser is one
Chromium process with one profile folder; a Page is a tab attached in flat mode, so that its
commands carry the tab's session id.
"""

import base64
import json
import os
import queue
import re
import shutil
import struct
import subprocess
import threading
import time

TITLE_CLOSING = re.compile(r"^(\d+) passed, (\d+) failed$")

# The fds the child must find its pipe ends at, held open on /dev/null in this process so that
# nothing else takes those numbers.
_CHILD_READ_FD = 3
_CHILD_WRITE_FD = 4
_spawn_lock = threading.Lock()
_reserved = False


class HarnessError(Exception):
    """A check that failed, a page exception or a timeout: the message is the one-line reason."""


def reserve_pipe_fds():
    """Holds fds 3 and 4 on /dev/null. Call first, before any thread or socket exists."""
    global _reserved
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (_CHILD_READ_FD, _CHILD_WRITE_FD):
        if null != fd:
            os.dup2(null, fd, inheritable=False)
    if null not in (_CHILD_READ_FD, _CHILD_WRITE_FD):
        os.close(null)
    _reserved = True


def find_chromium():
    """The Chromium binary: $GEARLINE_CHROMIUM, else chromium on PATH; None when there is none."""
    setting = os.environ.get("GEARLINE_CHROMIUM")
    if setting:
        return shutil.which(setting) or (setting if os.access(setting, os.X_OK) else None)
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_args(binary, profile):
    args = [
        binary,
        "--headless=new",
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
        "--mute-audio",
        "--remote-debugging-pipe",
        "--user-data-dir=" + profile,
    ]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    args.append("about:blank")
    return args


class Browser:
    def __init__(self, binary, profile, on_event=None):
        if not _reserved:
            raise RuntimeError("reserve_pipe_fds() must run before a browser starts")
        self.profile = profile
        self._on_event = on_event
        self._next_id = 1
        self._answers = {}
        self._answer_ready = threading.Condition()
        self._events = queue.Queue()
        self._closed = False
        to_child_r, self._to_child = os.pipe()
        self._from_child, from_child_w = os.pipe()
        with _spawn_lock:
            os.dup2(to_child_r, _CHILD_READ_FD)
            os.dup2(from_child_w, _CHILD_WRITE_FD)
            try:
                self.process = subprocess.Popen(
                    chromium_args(binary, profile),
                    stdin=subprocess.DEVNULL,
                    stdout=subprocess.DEVNULL,
                    stderr=subprocess.PIPE,
                    pass_fds=(_CHILD_READ_FD, _CHILD_WRITE_FD),
                )
            finally:
                null = os.open(os.devnull, os.O_RDWR)
                os.dup2(null, _CHILD_READ_FD, inheritable=False)
                os.dup2(null, _CHILD_WRITE_FD, inheritable=False)
                os.close(null)
        os.close(to_child_r)
        os.close(from_child_w)
        self.stderr_tail = []
        threading.Thread(target=self._read_stderr, daemon=True).start()
        threading.Thread(target=self._read_messages, daemon=True).start()

    # -- transport --------------------------------------------------------------------------

    def _read_stderr(self):
        for raw in self.process.stderr:
            if b"dbus" in raw:
                continue  # no session bus in a headless run: noise
            self.stderr_tail.append(raw.decode("utf-8", "replace").rstrip())
            del self.stderr_tail[:-20]

    def _read_messages(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_child, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                if "id" in message:
                    with self._answer_ready:
                        self._answers[message["id"]] = message
                        self._answer_ready.notify_all()
                else:
                    self._events.put(message)
        with self._answer_ready:
            self._closed = True
            self._answer_ready.notify_all()
        self._events.put(None)

    def call(self, method, params=None, session=None, timeout=30):
        """Sends one command and waits for its answer; an error answer raises HarnessError."""
        with self._answer_ready:
            if self._closed:
                raise HarnessError(f"browser has gone away before {method}")
            message_id = self._next_id
            self._next_id += 1
        message = {"id": message_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_child, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self._answer_ready:
            while message_id not in self._answers:
                left = deadline - time.monotonic()
                if self._closed:
                    raise HarnessError(f"browser has gone away during {method}")
                if left <= 0:
                    raise HarnessError(f"no answer to {method} in {timeout} s")
                self._answer_ready.wait(left)
            answer = self._answers.pop(message_id)
        if "error" in answer:
            raise HarnessError(f"{method}: {answer['error'].get('message', answer['error'])}")
        return answer.get("result", {})

    def pump(self, wait=0.0):
        """Hands the events that arrived to the event callback; waits up to `wait` s for one."""
        deadline = time.monotonic() + wait
        while True:
            left = max(0.0, deadline - time.monotonic())
            try:
                event = self._events.get(timeout=left) if left > 0 else self._events.get_nowait()
            except queue.Empty:
                return
            if event is None:
                return
            if self._on_event:
                self._on_event(event)
            deadline = time.monotonic()  # after the first one, only what is already queued

    def close(self):
        if self.process.poll() is None:
            try:
                self.call("Browser.close", timeout=10)
            except HarnessError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for fd in (self._to_child, self._from_child):
            try:
                os.close(fd)
            except OSError:
                pass

    def new_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})
        return Page(self, target, session["sessionId"])


# Key names of the case tables: DOM key, code and Windows virtual key code.
KEYS = {
    "Up": ("ArrowUp", "ArrowUp", 38),
    "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Right": ("ArrowRight", "ArrowRight", 39),
    "Space": (" ", "Space", 32),
    "Return": ("Enter", "Enter", 13),
    "Escape": ("Escape", "Escape", 27),
}
for _letter in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
    KEYS[_letter] = (_letter.lower(), "Key" + _letter, ord(_letter))


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self._touches = {}
        for domain in ("Runtime", "Page", "Log"):
            self.call(domain + ".enable")

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, self.session, timeout)

    def navigate(self, url):
        answer = self.call("Page.navigate", {"url": url})
        if answer.get("errorText"):
            raise HarnessError(f"cannot open {url}: {answer['errorText']}")

    def evaluate(self, expression, timeout=30):
        answer = self.call(
            "Runtime.evaluate",
            {"expression": expression, "returnByValue": True, "awaitPromise": True},
            timeout,
        )
        if "exceptionDetails" in answer:
            raise HarnessError(f"evaluating {expression!r} threw: {describe_exception(answer)}")
        return answer.get("result", {}).get("value")

    def title(self):
        return self.evaluate("document.title") or ""

    def set_viewport(self, width, height, scale=1.0, mobile=False):
        self.call(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile},
        )

    def enable_touch(self, points=5):
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": points})

    def screenshot(self, path):
        """Writes a PNG of the page to path; returns its width and height in pixels."""
        data = base64.b64decode(
            self.call("Page.captureScreenshot", {"format": "png"}, timeout=60)["data"]
        )
        if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
            raise HarnessError("the screenshot is not a PNG")
        with open(path, "wb") as out:
            out.write(data)
        return struct.unpack(">II", data[16:24])

    def key(self, name, down):
        if name not in KEYS:
            raise HarnessError(f"unknown key {name!r}")
        key, code, vk = KEYS[name]
        params = {
            "type": "keyDown" if down else "keyUp",
            "key": key,
            "code": code,
            "windowsVirtualKeyCode": vk,
            "nativeVirtualKeyCode": vk,
        }
        if down and len(key) == 1:
            params["text"] = key
        self.call("Input.dispatchKeyEvent", params)

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            params = {"type": kind, "x": x, "y": y}
            if kind != "mouseMoved":
                params.update(button="left", clickCount=1)
            self.call("Input.dispatchMouseEvent", params)

    def touch(self, finger, x=None, y=None):
        """Puts finger down (or moves it) at x, y; with no position, lifts it."""
        if x is None:
            if finger not in self._touches:
                raise HarnessError(f"finger {finger} is not down")
            # An end names the finger that goes up; the others stay where they are.
            px, py = self._touches.pop(finger)
            points = [{"x": px, "y": py, "id": finger}]
            self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": points})
            return
        kind = "touchMove" if finger in self._touches else "touchStart"
        self._touches[finger] = (x, y)
        points = [{"x": px, "y": py, "id": f} for f, (px, py) in sorted(self._touches.items())]
        self.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def describe_exception(params):
    details = params.get("exceptionDetails", {})
    exception = details.get("exception", {})
    text = exception.get("description") or details.get("text") or "exception"
    return text.splitlines()[0] if text else "exception"


def console_text(params):
    parts = []
    for arg in params.get("args", []):
        if "value" in arg:
            value = arg["value"]
            parts.append(value if isinstance(value, str) else json.dumps(value))
        else:
            parts.append(arg.get("description") or arg.get("type", ""))
    return " ".join(parts)
