"""Size and speed figures of the game's page: the download as a web server would send it
(gzip -9), the time from opening the page to the main menu, and the frame rate in level 1."""

import glob
import gzip
import os
import re
import shutil
import tempfile
import time

from browser import HarnessError
from runner import Case, CaseRun

DOWNLOAD_KINDS = (".wasm", ".js", ".data", ".html")
# The page's own line once the main menu is on screen.
MENU_DRAWN = re.compile(r"MainMenu drawn (\d+) ms after the page began to load")
FRAME_RATE_SECONDS = 5

# Counts the page's animation frames: the game draws one frame in each, so this is its frame
# rate as long as the page is busy with nothing else.
FRAME_RATE = """new Promise(done => {
  let frames = 0, start = null;
  function tick(now) {
    if (start === null) start = now;
    else frames++;
    if (now - start < %d) requestAnimationFrame(tick);
    else done(frames * 1000 / (now - start));
  }
  requestAnimationFrame(tick);
})"""


def download_sizes(root):
    rows = []
    for path in sorted(glob.glob(os.path.join(root, "*"))):
        if os.path.isfile(path) and path.endswith(DOWNLOAD_KINDS):
            with open(path, "rb") as f:
                data = f.read()
            rows.append((os.path.basename(path), len(data), len(gzip.compress(data, 9))))
    return rows


def run(chromium, url, root, out, viewport=(1280, 720)):
    rows = download_sizes(root)
    for name, raw, packed in rows:
        print(f"measure: {name}: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB with gzip -9")
    print(f"measure: the download: {sum(r[2] for r in rows) / 1e6:.2f} MB with gzip -9 "
          f"({sum(r[1] for r in rows) / 1e6:.2f} MB as built)")

    run = CaseRun(Case("measure", [], viewport=viewport), chromium, url, out,
                  echo=lambda line: print(line, flush=True))
    profile = tempfile.mkdtemp(prefix="gearline-web-profile-")
    try:
        run._start(profile)
        # The page alone, no script: the first menu frame as the page reports it.
        started = time.monotonic()
        run._load(url + "gearline.html")
        run._wait(lambda: any(MENU_DRAWN.search(line) for line in run.lines), 120,
                  "the page did not say it drew the main menu")
        seen = time.monotonic() - started
        reported = next(MENU_DRAWN.search(l).group(1) for l in run.lines if MENU_DRAWN.search(l))
        print(f"measure: the first main-menu frame {reported} ms after the page began to load "
              f"(as the page says; {seen:.1f} s as the harness saw it, the profile new)")
        # Level 1 through the menus, standing at the start with nothing pressed.
        run._step(("run", "web-scenarios/level1_open.gls", 300))
        run._pump(2.0)
        fps = run.page.evaluate(FRAME_RATE % (FRAME_RATE_SECONDS * 1000),
                                timeout=FRAME_RATE_SECONDS + 60)
        print(f"measure: level 1 at {viewport[0]}x{viewport[1]}: {fps:.1f} frames a second "
              f"(animation frames over {FRAME_RATE_SECONDS} s)")
        run._step(("screenshot", "measure-level1.png"))
        return 0
    except HarnessError as error:
        print(f"measure FAILED: {error}")
        return 1
    finally:
        run._stop()
        shutil.rmtree(profile, ignore_errors=True)
