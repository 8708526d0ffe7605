"""Runs one case of the table: a fresh browser profile, a page, and the case's steps in order.

Steps are tuples (see cases.py for the table):
  ("run", SCRIPT[, TIMEOUT])   open the page with ?script=SCRIPT and wait for its closing line
  ("open", SCRIPT)             open the page with ?script=SCRIPT and go on at once
  ("title"[, TIMEOUT])         wait for the closing line "N passed, N failed"; fails unless 0 failed
  ("console", REGEX[, TIMEOUT]) wait for a console line of this page load matching REGEX
  ("reload",)                  reload the page (same profile, same address)
  ("restart",)                 close the browser and start it again on the same profile
  ("key", NAME, "down"|"up"|"press")   a key through the DevTools input (KEYS in browser.py)
  ("touch", FINGER, X, Y)      finger down (or moved) at CSS pixel X, Y
  ("lift", FINGER)             finger up
  ("tap", X, Y)                a finger down and up again
  ("click", X, Y)              a left mouse click
  ("sleep", SECONDS)           let the page run
  ("screenshot", FILE)         PNG of the page into the output folder
  ("drive", "keys"|"touch", TIMEOUT, END, FAIL)  drive by sight: once a road is in sight,
                               the throttle held (Up, or a finger on the gas pedal) and the
                               steering keys or arrows pressed towards the road's middle as
                               screenshots show it, until a console line matches END; a line
                               matching FAIL, or a closing line with failures, fails the step
  ("settle",)                  wait until the page's saves are written to IndexedDB
"""

import base64
import os
import re
import shutil
import tempfile
import time
import urllib.parse

import road_sight
from browser import TITLE_CLOSING, Browser, HarnessError, console_text, describe_exception

DEFAULT_TIMEOUT = 120
SCRIPT_ERROR = re.compile(r"^error line \d+: ")

# The middles of the game's on-screen controls in reference-canvas pixels (1920x1080, origin
# bottom-left): the pedals by the bottom-right corner, the steering arrows by the bottom-left.
REFERENCE = (1920, 1080)
CONTROLS = {"gas": (1690, 300), "brake": (1470, 230), "Left": (225, 225), "Right": (445, 225)}
KEYS_FOR = {"gas": "Up", "brake": "Down", "Left": "Left", "Right": "Right"}
FINGER_FOR = {"gas": 1, "brake": 1, "Left": 2, "Right": 2}  # one finger on the pedals
STEER_DEAD_ZONE = 0.05  # road offsets this close to the middle need no steering
COAST_OFFSET = 0.15  # further off than this, the gas is down only half the time
STUCK_LOOKS = 4  # looks in a row with no road ahead (a wall, the water): back off
REVERSE_SECONDS = 1.5
ROAD_IN_SIGHT_LOOKS = 3  # looks in a row that must see a road before the drive starts
SIGHT_SCALE = 0.25  # the screenshots looked at are a quarter of the viewport's size


def on_screen(reference_point, viewport):
    """CSS pixels of a reference-canvas point in a viewport of the reference's shape."""
    scale = viewport[0] / REFERENCE[0]
    return round(reference_point[0] * scale), round(viewport[1] - reference_point[1] * scale)


class Case:
    """A named list of steps on one browser profile. With `expect_failure` (a regular
    expression) the case holds only when it fails for a reason that matches: the harness's own
    test shows that way that a broken page is caught."""

    def __init__(self, name, steps, page="gearline.html", viewport=(1280, 720), touch=False,
                 expect_failure=None, options=None):
        self.name = name
        self.options = options or {}  # more of the address's options, e.g. {"slow-loads": "8"}
        self.steps = steps
        self.page = page
        self.viewport = viewport
        self.touch = touch
        self.expect_failure = expect_failure


class CaseRun:
    def __init__(self, case, chromium, base_url, out_dir, echo=print):
        self.case = case
        self.chromium = chromium
        self.base_url = base_url
        self.out_dir = out_dir
        self.echo = echo
        self.lines = []  # console lines since the last page load
        self.errors = []  # page exceptions and crashes, reported at the next wait
        self.loads = 0
        self.browser = None
        self.page = None
        self.url = None

    # -- events -----------------------------------------------------------------------------

    def _on_event(self, event):
        method = event.get("method")
        params = event.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = console_text(params)
            for line in text.splitlines() or [""]:
                self.echo(f"[{self.case.name}] {line}")
                self.lines.append(line)
        elif method == "Runtime.exceptionThrown":
            reason = describe_exception(params)
            self.echo(f"[{self.case.name}] page exception: {reason}")
            self.errors.append(f"page exception: {reason}")
        elif method == "Log.entryAdded":
            entry = params.get("entry", {})
            if entry.get("level") in ("error", "warning"):
                self.echo(f"[{self.case.name}] (browser {entry.get('level')}) {entry.get('text')}")
        elif method == "Page.loadEventFired":
            self.loads += 1
        elif method in ("Inspector.targetCrashed", "Target.targetCrashed"):
            self.errors.append("the page crashed")

    def _pump(self, wait):
        self.browser.pump(wait)
        if self.errors:
            raise HarnessError(self.errors[0])

    # -- browser ----------------------------------------------------------------------------

    def _start(self, profile):
        self.browser = Browser(self.chromium, profile, on_event=self._on_event)
        self.page = self.browser.new_page()
        width, height = self.case.viewport
        self.page.set_viewport(width, height)
        if self.case.touch:
            self.page.enable_touch()

    def _stop(self):
        if self.browser:
            self.browser.close()
            self.browser = None
            self.page = None

    def _load(self, url):
        self.url = url
        self.lines = []
        loads = self.loads
        self.page.navigate(url) if url else self.page.call("Page.reload", {"ignoreCache": True})
        self._wait(lambda: self.loads > loads, 60, "the page did not finish loading")

    def _script_url(self, script):
        query = urllib.parse.urlencode({"script": script, **self.case.options})
        return urllib.parse.urljoin(self.base_url, self.case.page) + "?" + query

    def _wait(self, done, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            self._pump(0)
            if done():
                return
            if time.monotonic() > deadline:
                raise HarnessError(f"timeout after {timeout} s: {what()}" if callable(what) else
                                   f"timeout after {timeout} s: {what}")
            self._pump(0.1)

    def _title(self):
        try:
            return self.page.title()
        except HarnessError:
            return ""  # between two documents

    def _wait_title(self, timeout):
        seen = [""]

        def closed():
            seen[0] = self._title()
            if SCRIPT_ERROR.match(seen[0]):
                # A script that could not be read or compiled ends with its error line.
                raise HarnessError(f"{self.url}: {seen[0]}")
            return TITLE_CLOSING.match(seen[0]) is not None

        self._wait(closed, timeout, lambda: f"the title is {seen[0]!r}, not its closing line")
        failed = int(TITLE_CLOSING.match(seen[0]).group(2))
        if failed:
            raise HarnessError(f"{self.url}: {seen[0]}")

    # -- steps ------------------------------------------------------------------------------

    def _step(self, step):
        kind, args = step[0], step[1:]
        if kind == "run":
            self._load(self._script_url(args[0]))
            self._wait_title(args[1] if len(args) > 1 else DEFAULT_TIMEOUT)
        elif kind == "open":
            self._load(self._script_url(args[0]))
        elif kind == "title":
            self._wait_title(args[0] if args else DEFAULT_TIMEOUT)
        elif kind == "console":
            pattern = re.compile(args[0])
            self._wait(lambda: any(pattern.search(line) for line in self.lines),
                       args[1] if len(args) > 1 else DEFAULT_TIMEOUT,
                       f"no console line matches {args[0]!r}")
        elif kind == "reload":
            self._load(None)
        elif kind == "restart":
            url, profile = self.url, self.browser.profile
            self._stop()
            self._start(profile)
            self.url = url
        elif kind == "key":
            name, action = args
            if action in ("down", "press"):
                self.page.key(name, True)
            if action == "press":
                self._pump(0.05)
            if action in ("up", "press"):
                self.page.key(name, False)
        elif kind == "touch":
            self.page.touch(*args)
        elif kind == "lift":
            self.page.touch(args[0])
        elif kind == "tap":
            self.page.touch(0, *args)
            self._pump(0.05)
            self.page.touch(0)
        elif kind == "click":
            self.page.click(*args)
        elif kind == "sleep":
            deadline = time.monotonic() + args[0]
            while time.monotonic() < deadline:
                self._pump(min(0.1, max(0.0, deadline - time.monotonic())))
        elif kind == "screenshot":
            size = self.page.screenshot(os.path.join(self.out_dir, args[0]))
            if tuple(size) != tuple(self.case.viewport):
                raise HarnessError(f"the screenshot is {size[0]}x{size[1]}, not the viewport's size")
        elif kind == "drive":
            self._drive(*args)
        elif kind == "settle":
            self._settle()
        else:
            raise HarnessError(f"unknown step {kind!r}")
        self._pump(0)

    def _look(self):
        """(offset, ahead) of the road in a small screenshot of the page (road_sight.look)."""
        width, height = self.case.viewport
        clip = {"x": 0, "y": 0, "width": width, "height": height, "scale": SIGHT_SCALE}
        shot = self.page.call("Page.captureScreenshot", {"format": "png", "clip": clip})
        w, h, rows = road_sight.decode_png(base64.b64decode(shot["data"]))
        return road_sight.look(w, h, rows)

    def _drive(self, by, timeout, end, fail):
        if by not in ("keys", "touch"):
            raise HarnessError(f"drive by {by!r}: keys or touch")
        viewport = self.case.viewport
        end, fail = re.compile(end), re.compile(fail)
        first_line = len(self.lines)

        def over():
            """True once a line says the drive is over; raises when one says it failed."""
            title = self._title()
            closing = TITLE_CLOSING.match(title)
            if closing and int(closing.group(2)):
                raise HarnessError(f"{self.url}: {title}")
            for line in self.lines[first_line:]:
                if fail.search(line):
                    raise HarnessError(f"the drive failed: {line}")
                if end.search(line):
                    return True
            return False

        def press(control, down):
            if by == "keys":
                self.page.key(KEYS_FOR[control], down)
            elif down:
                self.page.touch(FINGER_FOR[control], *on_screen(CONTROLS[control], viewport))
            else:
                self.page.touch(FINGER_FOR[control])

        held = set()

        def hold(controls):
            """Exactly these controls down from now on."""
            for control in sorted(held - controls):
                press(control, False)
            for control in sorted(controls - held):
                press(control, True)
            held.clear()
            held.update(controls)

        deadline = time.monotonic() + timeout

        def in_time(what):
            if time.monotonic() > deadline:
                raise HarnessError(f"timeout after {timeout} s: {what}")

        # Nothing is pressed before the road is in sight: a finger or a key on a menu would
        # press what is there.
        in_sight = 0
        while in_sight < ROAD_IN_SIGHT_LOOKS:
            if over():
                raise HarnessError("the drive was over before a road was in sight")
            in_time("no road in sight")
            self._pump(0.05)
            in_sight = in_sight + 1 if self._look()[0] is not None else 0
        looks, seen, turns, backs, blind, last_turn = 0, 0, 0, 0, 0, None
        started = time.monotonic()
        try:
            while not over():
                in_time("the drive has not ended")
                self._pump(0)
                offset, ahead = self._look()
                looks += 1
                if looks % 100 == 0:
                    self.echo(f"[{self.case.name}] driving for {time.monotonic() - started:.0f} s: "
                              f"{looks} looks, {turns} turns, {backs} times backed off")
                blind = 0 if ahead else blind + 1
                if blind >= STUCK_LOOKS:
                    # Against a wall or facing the water: back off with the wheel the other way
                    # from the last turn (the nose swings on into the bend), then on.
                    backs += 1
                    away = {"Left": "Right", "Right": "Left"}.get(last_turn)
                    hold({"brake", away} if away else {"brake"})
                    self._pump(REVERSE_SECONDS)
                    hold(set())
                    blind = 0
                    continue
                want = {"gas"}
                if offset is not None:
                    seen += 1
                    # Far off the line the gas goes on only every other look: slower, but
                    # never standing still (a car that stands does not turn).
                    if abs(offset) > COAST_OFFSET and "gas" in held:
                        want = set()
                    if offset > STEER_DEAD_ZONE:
                        want.add("Right")
                    elif offset < -STEER_DEAD_ZONE:
                        want.add("Left")
                for turn in (want - held) & {"Left", "Right"}:
                    turns += 1
                    last_turn = turn
                hold(want)
        finally:
            if self.page:
                hold(set())
            self.echo(f"[{self.case.name}] drove by sight for {time.monotonic() - started:.1f} s: "
                      f"{looks} looks, a road in {seen}, {turns} turns, {backs} times backed off")

    def _settle(self, timeout=30):
        """Waits for the page's writes to IndexedDB: the game's page says when none is running
        or waiting; a page that does not say gets a few seconds."""
        probe = ("typeof Module === 'object' && typeof Module.gearlineSyncIdle === 'function'"
                 " ? (Module.gearlineSyncIdle() ? 'idle' : 'busy') : 'unknown'")
        state = [None]

        def idle():
            state[0] = self.page.evaluate(probe)
            return state[0] != "busy"

        self._pump(1.0)  # a save the last frames asked for has started by now
        self._wait(idle, timeout, "the page is still writing its saves")
        if state[0] == "unknown":
            self._pump(3.0)

    def run(self):
        """Runs the case; returns None when every step held, else the one-line reason."""
        profile = tempfile.mkdtemp(prefix="gearline-web-profile-")
        started = time.monotonic()
        reason = None
        try:
            self._start(profile)
            for number, step in enumerate(self.case.steps, 1):
                try:
                    self._step(step)
                except HarnessError as error:
                    reason = f"step {number} {step[0]} {' '.join(map(str, step[1:2]))}: {error}"
                    break
            if reason and self.page:
                try:
                    shot = os.path.join(self.out_dir, f"{self.case.name}-failed.png")
                    self.page.screenshot(shot)
                    self.echo(f"[{self.case.name}] screenshot of the failure: {shot}")
                except HarnessError:
                    pass
        except HarnessError as error:
            reason = str(error)
        finally:
            if reason and self.browser and self.browser.stderr_tail:
                for line in self.browser.stderr_tail[-5:]:
                    self.echo(f"[{self.case.name}] (chromium) {line}")
            self._stop()
            shutil.rmtree(profile, ignore_errors=True)
        self.seconds = time.monotonic() - started
        return reason
