#!/usr/bin/python3
"""Runs the game's page in headless Chromium: the web test cases, the harness's own fixture
cases, or the download and speed figures.

  run.py [--root DIR] [--case NAME]...     the web cases against DIR (default build-web/)
  run.py --fixture                          the fixture cases against tests/web/harness_fixture/
  run.py --measure [--root DIR]             download size, time to the main menu, frame rate
  run.py --list                             the case names

Every console line of a page is printed with its case's name in front. The exit status is 0
when every case held, 1 when one failed (its one-line reason is printed), 77 when there is no
Chromium (GEARLINE_CHROMIUM names one that is not on PATH), 2 for a wrong command line.
"""

import argparse
import os
import re
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the checkout
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import browser  # noqa: E402
import cases  # noqa: E402
import measure  # noqa: E402
from runner import CaseRun  # noqa: E402
from serve import Server  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NO_CHROMIUM = 77


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", help="the folder served at / (default build-web/)")
    parser.add_argument("--fixture", action="store_true", help="run the fixture cases")
    parser.add_argument("--measure", action="store_true", help="print size and speed figures")
    parser.add_argument("--case", action="append", default=[], help="run only this case")
    parser.add_argument("--out", help="where screenshots go (default: a new temporary folder)")
    parser.add_argument("--list", action="store_true", help="list the cases and stop")
    options = parser.parse_args()

    table = cases.FIXTURE_CASES if options.fixture else cases.GAME_CASES
    if options.list:
        for case in table:
            print(case.name)
        return 0
    chosen = [c for c in table if not options.case or c.name in options.case]
    unknown = set(options.case) - {c.name for c in table}
    if unknown:
        print(f"web test: no case named {', '.join(sorted(unknown))}", file=sys.stderr)
        return 2

    # Before any thread or socket: the numbers Chromium's pipe ends go to.
    browser.reserve_pipe_fds()
    chromium = browser.find_chromium()
    if not chromium:
        print("web test: no chromium (install it, or name it in GEARLINE_CHROMIUM)")
        return NO_CHROMIUM

    if options.fixture:
        root = options.root or os.path.join(SOURCE, "tests", "web", "harness_fixture")
    else:
        root = options.root or os.path.join(SOURCE, "build-web")
    page = "index.html" if options.fixture else "gearline.html"
    if not os.path.isfile(os.path.join(root, page)):
        print(f"web test: no {page} in {root} (make web builds it)")
        return 1
    out = options.out or tempfile.mkdtemp(prefix="gearline-web-test-")
    os.makedirs(out, exist_ok=True)

    # The web-only scripts are served beside the build's copy of tests/scenarios/.
    server = Server(root, [("/web-scenarios/", os.path.join(SOURCE, "tests", "web"))],
                    log=lambda line: print(f"[server] {line}"))
    try:
        if options.measure:
            return measure.run(chromium, server.url, root, out)
        return run_cases(chosen, chromium, server.url, out)
    finally:
        server.close()


def run_cases(chosen, chromium, url, out):
    started = time.monotonic()
    failures = []
    for case in chosen:
        print(f"web test: {case.name} ...", flush=True)
        run = CaseRun(case, chromium, url, out, echo=lambda line: print(line, flush=True))
        reason = run.run()
        # A drive by sight steers from screenshots, whose timing follows the machine's load:
        # a drive that goes wrong is driven once more, in a fresh profile, and both are told.
        if reason and not case.expect_failure and "the drive failed" in reason:
            print(f"web test: {case.name} drive went wrong ({reason}); once more", flush=True)
            run = CaseRun(case, chromium, url, out, echo=lambda line: print(line, flush=True))
            reason = run.run()
        if case.expect_failure:
            if reason and re.search(case.expect_failure, reason):
                print(f"web test: {case.name} failed as it should ({reason}) in {run.seconds:.1f} s")
                continue
            reason = f"should have failed with /{case.expect_failure}/ but " + (
                f"failed with: {reason}" if reason else "held")
        if reason:
            failures.append(f"{case.name}: {reason}")
            print(f"web test: {case.name} FAILED in {run.seconds:.1f} s: {reason}", flush=True)
        else:
            print(f"web test: {case.name} passed in {run.seconds:.1f} s", flush=True)
    print(f"web test: {len(chosen) - len(failures)} of {len(chosen)} cases held in "
          f"{time.monotonic() - started:.1f} s; screenshots in {out}")
    for failure in failures:
        print(f"web test FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
