#!/usr/bin/env python3
"""Benchmark: the desktop window with the generated ride of gpx/bench at 100,000 and 1,000,000 points (BENCH_POINTS
gives other sizes, BENCH_RUNS the launches of each). Prints, beside references measured in the same run (the
window's launch without a file until the editor is drawn, and the Edit menu opened by a click): the launch with the
file until it is drawn with its statistics and profile, the web process's memory then, Reverse pressed in the
routing tool's panel and its undo (Ctrl+Z) until the map and the statistics show them, and the export until its
file is written. Clicks and keys are real X input (xdotool); the page tells where to click and times from the
press it receives, with the same detection as the browser's benchmark (website/editor/browser/bench-page.ts).
Asserts nothing. Run under xvfb-run (scripts/bench-desktop-window.sh)."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from bench_start import EDITOR, launch  # noqa: E402
from desktop_test import BUILD, REPO, Host, page, under_window_manager  # noqa: E402

RUNS = int(os.environ.get("BENCH_RUNS", "3"))
SIZES = [int(points) for points in os.environ.get("BENCH_POINTS", "100000,1000000").split(",")]
PROGRAM = os.path.join(BUILD, "tramvale-test-app")
# The longest any step may take: a million points on a loaded machine take minutes.
STEP_LIMIT = 600

# After the shared observer: the steps a user takes, each press asked of the benchmark (`act`) and timed from
# the moment the page receives it. `SAVE_PATH` is where the save dialog answers.
STEPS = """
observePage(%(limit)d);
const w = window.testScratch;
let asked = 0;
const act = (request) => report({ act: { ...request, n: ++asked } });
const centre = (element) => {
  const box = element.getBoundingClientRect();
  return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
};
const click = (element) => act({ click: centre(element) });
const key = (keys) => act({ key: keys });
const element = async (find) => {
  let found;
  while (!(found = find())) await sleep(50);
  return found;
};
const button = (selector, text) => () =>
  [...document.querySelectorAll(selector)].find((candidate) => candidate.textContent.trim().includes(text));

// The profile alone, to tell the page's own work from the map's drawing of it.
const [profiled, opened] = await Promise.all([w.__until(() => w.__profileFirst() !== '', 0),
                                              w.__until(() => w.__opened(0, ''), 0)]);
await act({ memory: true });
await element(() => w.__settled(1000));
await sleep(500);

w.__timeMenu();
await click(await element(button('[role=menuitem]', 'Edit')));
const [menu] = await w.__timed;
await key('Escape');
await element(() => document.querySelector('[role=menu]') === null);

await click(await element(() => document.querySelector('[data-tool-button="0"]')));
const reverse = await element(button('[data-routing-panel] button', 'Reverse'));
await element(() => w.__mapDrawn());
await sleep(500);
w.__timeEdit();
await click(reverse);
const reversed = await w.__editTimes();
await sleep(500);
w.__timeEdit();
await key('ctrl+z');
const undone = await w.__editTimes();
await key('Escape');
await element(() => document.querySelector('[data-tool-panel]') === null);
await sleep(500);

await key('ctrl+shift+s');
const download = await element(button('[data-export-dialog] button', 'Download'));
w.__timed = w.__afterInput(() => document.body.textContent.includes(%(save)s));
await click(download);
const [exported] = await w.__timed;
await report({ figures: { opened, profiled, origin: performance.timeOrigin, menu, reversed, undone, exported } });
"""


class Window:
    """The program's window: real clicks at page coordinates and keys, as X input."""

    def __init__(self):
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tramvale$"], capture_output=True,
                               text=True, timeout=STEP_LIMIT).stdout.split()
        self.id = found[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", self.id], check=True, timeout=STEP_LIMIT)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1"], check=True,
                       timeout=STEP_LIMIT)

    def key(self, keys):
        # To the focused window: keys sent to a named window are synthetic ones, which GTK may ignore.
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=True, timeout=STEP_LIMIT)


def descendants(pid):
    """The processes started by `pid`, at any depth (the web view's own processes)."""
    parents = {}
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (ValueError, OSError):
            continue
    found, queue = [], [pid]
    while queue:
        parent = queue.pop()
        children = [child for child, of in parents.items() if of == parent]
        found += children
        queue += children
    return found


def resident_megabytes(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            line = next(line for line in status if line.startswith("VmRSS:"))
        return int(line.split()[1]) / 1024
    except (OSError, StopIteration):
        return 0


def web_process_megabytes(host_pid):
    """The resident memory of the largest process under the host: the web process, which holds the page."""
    return max((resident_megabytes(pid) for pid in descendants(host_pid)), default=0)


def run(observer, track, save_path):
    """One launch with the track: the page's figures (seconds since the process start for the open) and the web
    process's memory once the track is drawn."""
    host = Host(LANG="en_US.UTF-8", LANGUAGE="en", TRAMVALE_TEST_SAVE_PATH=save_path)
    try:
        host.script(page("globalThis.__name = (f) => f;\n" + observer + STEPS % {
            "limit": STEP_LIMIT * 1000, "save": json.dumps(save_path)}))
        started_at = time.time()  # the page's time origin is wall-clock time
        with open(os.path.join(host.home, "host.log"), "ab") as log:
            process = subprocess.Popen([PROGRAM, track], env=host.env, cwd=host.home, stdout=log,
                                       stderr=subprocess.STDOUT)
        host.processes.append(process)
        window, done, memory = None, 0, 0
        deadline = time.monotonic() + 5 * STEP_LIMIT
        while time.monotonic() < deadline:
            for line in host.lines():
                record = line.get("report", {})
                if "failure" in record:
                    raise AssertionError("the page failed: %s" % record["failure"])
                if "figures" in record:
                    figures = record["figures"]
                    for step in ("opened", "profiled"):
                        figures[step] = figures["origin"] / 1000 - started_at + figures[step] / 1000
                    figures["memory"] = memory
                    return figures
                request = record.get("act")
                if not request or request["n"] <= done:
                    continue
                done = request["n"]
                window = window or Window()
                if "memory" in request:
                    memory = web_process_megabytes(process.pid)
                elif "click" in request:
                    window.click(request["click"]["x"], request["click"]["y"])
                else:
                    window.key(request["key"])
            time.sleep(0.05)
        raise AssertionError("the steps did not end; reports %r" % host.lines())
    finally:
        host.close()


def observer_and_tracks(folder):
    """Writes the generated rides into `folder`; gives the shared page observer's source."""
    setup = os.path.join(REPO, "website", "editor", "browser", "bench-window-setup.ts")
    return subprocess.run(["npx", "tsx", setup, folder, *map(str, SIZES)], cwd=REPO, check=True,
                          capture_output=True, text=True).stdout


def seconds(values):
    return "%.2f s (runs: %s)" % (statistics.median(values), ", ".join("%.2f" % value for value in values))


def milliseconds(values):
    return "%.0f ms (runs: %s)" % (statistics.median(values), ", ".join("%.0f" % value for value in values))


def main():
    folder = tempfile.mkdtemp(prefix="tramvale-bench-window-")
    try:
        observer = observer_and_tracks(folder)
        print("load average at the start: %.1f %.1f %.1f" % os.getloadavg())
        for points in SIZES:
            track = os.path.join(folder, "generated-%d.gpx" % points)
            starts, runs = [], []
            for _ in range(RUNS):
                starts.append(launch(PROGRAM, EDITOR)[0])
                runs.append(run(observer, track, os.path.join(folder, "export.gpx")))
            edits = {step: [r[step] for r in runs] for step in ("reversed", "undone")}
            print("generated track, %s points (%.0f MB), median of %d runs" % (
                format(points, ","), os.path.getsize(track) / 1e6, RUNS))
            print("  reference: launch until drawn, no file  %s" % seconds(starts))
            print("  reference: Edit menu opened             %s" % milliseconds([r["menu"] for r in runs]))
            print("  launch with the file until drawn        %s" % seconds([r["opened"] for r in runs]))
            print("    its profile shown                     %s" % seconds([r["profiled"] for r in runs]))
            print("  web process's memory then, MB           %.0f" % statistics.median(r["memory"] for r in runs))
            for label, step in (("reverse", "reversed"), ("undo", "undone")):
                print("  %-7s until map and statistics       %s" % (label, milliseconds(
                    [e["shown"] for e in edits[step]])))
                print("    by the page's marks                   %s" % milliseconds([e["marked"] for e in edits[step]]))
                print("    and until the profile too             %s" % milliseconds([e["profile"] for e in edits[step]]))
            print("  export until its file is written        %s" % milliseconds([r["exported"] for r in runs]))
        print("load average at the end: %.1f %.1f %.1f" % os.getloadavg())
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    under_window_manager(main, "the benchmark needs a display: run it under xvfb-run (scripts/bench-desktop-window.sh)")
