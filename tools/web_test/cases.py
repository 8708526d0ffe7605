"""The web test cases: what `make test-web` runs against the game's page, and the fixture cases
the harness's own test runs against tests/web/harness_fixture/.

Scripts under scenarios/ are the desktop's tests/scenarios/ as the web build copies them;
scripts under web-scenarios/ are tests/web/, which the harness serves itself.
"""

import glob
import os
import re

from runner import Case

HD = (1280, 720)
# The drives by sight look at the page a few times a second: a smaller page draws faster.
DRIVE_VIEW = (960, 540)
LONG = 400  # seconds for a script that drives a whole level on the software rasteriser

FINISHED = r"level complete: mode 1, level index 0"
WRECKED = r"level fail|revive offered"


def LEVEL1_DRIVE(by):
    return [
        ("run", "web-scenarios/level1_open.gls"),
        ("drive", by, LONG, FINISHED, WRECKED),
        ("screenshot", f"level1-{by}-finished.png"),
        ("settle",),
        ("run", "web-scenarios/level1_finished.gls"),
    ]


GAME_CASES = [
    # The page loads and its frame loop runs; the main menu comes up and answers keys.
    Case("startup", [
        ("run", "scenarios/startup.gls"),
        ("run", "scenarios/nav_main_menu.gls"),
        ("screenshot", "startup-menu.png"),
    ]),
    # A new player's first session through the menus, level 1 and back to the grid; the next
    # page load of the same profile finds level 2 open and the coins kept (a reload).
    Case("first_session_then_reload", [
        ("run", "scenarios/whole_loop/new_player.gls", LONG),
        ("run", "scenarios/whole_loop/after_restart.gls"),
        ("screenshot", "level-2.png"),
    ]),
    # Progress saved, the browser closed and started again on the profile: still there.
    Case("restart_keeps_progress", [
        ("run", "web-scenarios/progress_set.gls"),
        ("restart",),
        ("run", "web-scenarios/progress_kept.gls"),
    ]),
    Case("level_autopilot", [("run", "scenarios/gameplay_level_autopilot.gls", LONG)]),
    Case("rewarded_ad", [("run", "scenarios/ads_rewarded_sequence.gls")]),
    Case("daily_reward", [("run", "scenarios/daily_reward.gls")]),
    # Level 1 to its finish with keys sent through the browser, steered by sight; the next
    # page load finds level 2 open. A wreck fails at once.
    Case("level1_keyboard", LEVEL1_DRIVE("keys"), viewport=DRIVE_VIEW),
    # The same with touch emulation: fingers on the on-screen gas pedal and arrows.
    Case("level1_touch", LEVEL1_DRIVE("touch"), viewport=DRIVE_VIEW, touch=True),
]


def ROAD_DRIVE(by):
    return [("open", "road.gls"), ("drive", by, 60, r"^road: kept", r"^FAIL off the road"),
            ("title", 10), ("settle",)]


FIXTURE_CASES = [
    # Serving (the script as text/plain, a wasm module as application/wasm), console lines,
    # the closing title, keys and mouse through the protocol, a screenshot of the viewport's
    # size, and IndexedDB kept over a second page load and over a browser restart.
    Case("fixture_basics", [
        ("run", "visits_0.gls"),
        ("console", r"^wasm ok$", 5),
        ("console", r"^visits before 0$", 5),
        ("key", "Up", "press"),
        ("console", r"^key ArrowUp down ArrowUp$", 5),
        ("console", r"^key ArrowUp up ArrowUp$", 5),
        ("key", "Space", "press"),
        ("console", r"^key   down Space$", 5),
        ("click", 100, 200),
        ("console", r"^mouse down 100 200$", 5),
        ("screenshot", "fixture.png"),
        ("run", "visits_1.gls"),
        ("console", r"^visits before 1$", 5),
        ("reload",),
        ("title", 30),
        ("console", r"^visits before 2$", 5),
        ("restart",),
        ("run", "visits_2.gls"),
        ("console", r"^visits before 3$", 5),
    ], page="index.html", viewport=(800, 600)),
    # Touch emulation: the page sees touch points, and two fingers go down and up.
    Case("fixture_touch", [
        ("run", "touch.gls"),
        ("console", r"^touch points 5, ontouchstart yes$", 5),
        ("touch", 0, 700, 500),
        ("console", r"^touchstart 700 500 \(1 down\)$", 5),
        ("touch", 1, 100, 520),
        ("console", r"^touchstart 100 520 \(2 down\)$", 5),
        ("touch", 1, 120, 500),
        ("console", r"^touchmove 120 500 \(2 down\)$", 5),
        ("lift", 0),
        ("console", r"^touchend 700 500 \(1 down\)$", 5),
        ("lift", 1),
        ("console", r"^touchend 120 500 \(0 down\)$", 5),
        ("tap", 400, 300),
        ("console", r"^touchend 400 300 \(0 down\)$", 5),
        ("screenshot", "fixture-touch.png"),
    ], page="index.html", viewport=(1280, 720), touch=True),
    # The drive by sight keeps a car on a bending road, with keys and with fingers on the
    # places of the game's on-screen controls.
    Case("fixture_drive_keys", ROAD_DRIVE("keys"), page="index.html", viewport=(1280, 720)),
    Case("fixture_drive_touch", ROAD_DRIVE("touch"), page="index.html", viewport=(1280, 720),
         touch=True),
    # The ways a page fails must fail the case.
    Case("fixture_failed_check", [("run", "fail.gls", 30)],
         page="index.html", expect_failure=r"3 passed, 1 failed$"),
    Case("fixture_exception", [("run", "throw.gls", 30)],
         page="index.html", expect_failure=r"page exception: .*the script asks to throw"),
    Case("fixture_no_closing_line", [("run", "silent.gls", 3)],
         page="index.html", expect_failure=r"timeout after 3 s: the title is 'harness fixture'"),
    Case("fixture_missing_console_line", [
        ("run", "visits_0.gls", 30),
        ("console", r"^no such line$", 2),
    ], page="index.html", expect_failure=r"timeout after 2 s: no console line matches"),
]


# Every scenario script of tests/scenarios/ that CMake runs headless, in the browser: each in a
# case of its own (a new profile, so an empty data folder as a first run has), its folder's
# options as the address's. Scripts with a step only the desktop has are left out by that step;
# the few others left out say why here.
SCENARIO_FOLDERS = [
    ("", {}),
    ("touch/", {"touch": ""}),
    ("slow_loads/", {"slow-loads": "8"}),
    ("classic/", {"scene-set": "classic"}),
]
DESKTOP_ONLY_STEPS = re.compile(r"^\s*screenshot\b", re.MULTILINE)
SCENARIOS_LEFT_OUT = {
    # The main menu has no QUIT in a browser tab: the player closes the tab.
    "nav_main_menu_panels": "clicks QUIT, which a browser tab does not have",
    # The window's size and mode are the browser's: the canvas follows the page.
    "settings_pages_keyboard": "sets the window's size, which in a browser is the page's",
}
SCENARIOS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "tests", "scenarios")


def scenario_cases():
    found = []
    for folder, options in SCENARIO_FOLDERS:
        for path in sorted(glob.glob(os.path.join(SCENARIOS, folder + "*.gls"))):
            name = os.path.splitext(os.path.basename(path))[0]
            with open(path, encoding="utf-8") as f:
                if DESKTOP_ONLY_STEPS.search(f.read()):
                    continue
            if not folder and name in SCENARIOS_LEFT_OUT:
                continue
            found.append(Case(f"scenario.{folder.replace('/', '.')}{name}",
                              [("run", f"scenarios/{folder}{name}.gls", LONG)],
                              viewport=(1920, 1080), options=options))
    return found


GAME_CASES += scenario_cases()
