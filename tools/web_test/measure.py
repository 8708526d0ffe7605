"""Size and speed figures of the game's page: the download as a web server would send it
(gzip -9), the time from opening the page to the main menu, and the frame rate in level 1."""

import glob
import gzip
import os
import time
import urllib.parse

from browser import HarnessError
from runner import Case, CaseRun

DOWNLOAD_KINDS = (".wasm", ".js", ".data", ".html")

# Counts the page's animation frames for a few seconds: the game draws one frame in each, so
# this is its frame rate as long as the page is busy with nothing else.
FRAME_RATE = """new Promise(done => {
  let frames = 0;
  const start = performance.now();
  function tick(now) {
    frames++;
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
        print(f"measure: {name}: {raw / 1e6:.2f} MB, {packed / 1e6:.2f} MB gzip -9")
    print(f"measure: download total {sum(r[2] for r in rows) / 1e6:.2f} MB gzip -9 "
          f"({sum(r[1] for r in rows) / 1e6:.2f} MB as built)")

    case = Case("measure", [], viewport=viewport)
    run = CaseRun(case, chromium, url, out, echo=lambda line: print(line, flush=True))
    import tempfile
    import shutil

    profile = tempfile.mkdtemp(prefix="gearline-web-profile-")
    try:
        run._start(profile)
        started = time.monotonic()
        run._step(("run", "web-scenarios/main_menu_up.gls"))
        print(f"measure: page opened to main menu shown (script's closing line): "
              f"{time.monotonic() - started:.1f} s")
        exposed = run.page.evaluate(
            "Object.keys(window).filter(k => /frame|fps|startup|first/i.test(k)).join(' ')")
        if exposed:
            print(f"measure: the page's own figures: {exposed}")
        run._step(("open", "web-scenarios/level1_idle.gls"))
        run._step(("console", r"^scene GamePlay01 ", 120))
        run._step(("sleep", 2))
        seconds = 5
        fps = run.page.evaluate(FRAME_RATE % (seconds * 1000), timeout=seconds + 30)
        print(f"measure: level 1 at {viewport[0]}x{viewport[1]}: {fps:.1f} frames a second")
        run._step(("screenshot", "measure-level1.png"))
        return 0
    except HarnessError as error:
        print(f"measure FAILED: {error}")
        return 1
    finally:
        run._stop()
        shutil.rmtree(profile, ignore_errors=True)
