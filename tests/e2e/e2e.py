#!/usr/bin/env python3
"""End-to-end run of the console: the real program under Xvfb, driven only by X input events
(xdotool), against mvt330-sim over the report bridge. The processor's registers and mode names
are checked through the simulator's state dump (SIGUSR1 with --dump), the preset file through
mvt330-preset.

Usage: e2e.py BUILD_DIR    (the build folder with app/mvt330, sim/mvt330-sim, tools/mvt330-preset)

Everything the run makes goes to BUILD_DIR/e2e/; on a failure the screen is captured there as
failure-<step>.xwd. Exit code 0 when every step passed, 1 on a failure, 2 when a tool is missing.
"""

import json
import math
import os
import shutil
import signal
import subprocess
import sys
import time

# The main window's design size, and where its parts are in design pixels (app/CMVT330Dlg.cpp,
# tuning/CWinDelay.cpp, tuning/CWin_EQ.cpp). The window opens at the design size on a screen
# larger than it, so design pixels are window pixels.
DESIGN_WIDTH, DESIGN_HEIGHT = 1229, 680
OPTION_BUTTON = (1034, 5, 1095, 27)
DELAY_PAGE = (0, 172)  # page origin in the window
EQ_PAGE = (408, 172)
# On the delay page: speaker buttons and delay boxes of CH1..CH6 (left, top, right, bottom).
SPEAKERS = [(136, 188, 159, 221), (250, 188, 273, 221), (136, 275, 159, 308),
            (250, 275, 273, 308), (150, 368, 183, 391), (230, 368, 263, 391)]
DELAY_BOXES = [(23, 130, 112, 152), (299, 130, 388, 152), (23, 296, 112, 318),
               (299, 296, 388, 318), (92, 425, 181, 447), (232, 425, 321, 447)]
# The graph on the equaliser page, and its plot inside it (controls/ScopeGeometry.h).
GRAPH = (10, 13, 804, 262)  # left, top, width, height
PLOT_MARGINS = (30, 10, 18, 18)  # left, top, right, bottom
LOWEST_HZ, HIGHEST_HZ = 19.0, 20600.0
DEFAULT_BAND_HZ = [50, 80, 125, 315, 630, 1250, 2500, 5000, 10000, 16000]

# The progress window's fixed size (app/CJinDuTiao.h): it comes and goes by itself.
PROGRESS_SIZE = (541, 161)
SCREEN = "1400x800x24"
MODE_NAME_COMMAND = 4  # frames the console sends to ask for a mode's name
MODE_COUNT = 16
STEP_TIMEOUT = 15.0  # seconds any one wait may take


class Failure(Exception):
    pass


class Run:
    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.console_bin = os.path.join(self.build, "app", "mvt330")
        self.sim_bin = os.path.join(self.build, "sim", "mvt330-sim")
        self.preset_bin = os.path.join(self.build, "tools", "mvt330-preset")
        self.scratch = os.path.join(self.build, "e2e")
        self.work = os.path.join(self.scratch, "work")
        self.dump_path = os.path.join(self.scratch, "state.json")
        self.step = "start"
        self.xvfb = self.sim = self.console = None
        self.display = None
        self.env = None
        self.window = None
        self.origin = (0, 0)
        self.places = {}
        self.started = time.monotonic()

    # ---------------------------------------------------------------------------------------
    # Helpers

    def log(self, text):
        print(f"[{time.monotonic() - self.started:6.2f}s] {text}", flush=True)

    def begin(self, step):
        self.step = step
        self.log(f"step: {step}")

    def fail(self, text):
        raise Failure(f"step '{self.step}': {text}")

    def wait(self, what, condition, timeout=STEP_TIMEOUT, interval=0.05):
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if self.console and self.console.poll() is not None:
                self.fail(f"the console ended (exit code {self.console.returncode}) while waiting for {what}")
            if time.monotonic() > deadline:
                self.fail(f"timed out after {timeout:.0f} s waiting for {what}")
            time.sleep(interval)

    def xdo(self, *args, check=True):
        try:
            done = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                                  timeout=10)
        except subprocess.TimeoutExpired:
            self.fail(f"xdotool {' '.join(map(str, args))} did not return")
        if check and done.returncode != 0:
            self.fail(f"xdotool {' '.join(map(str, args))} failed: {done.stderr.strip()}")
        return done.stdout

    def visible_windows(self):
        out = self.xdo("search", "--onlyvisible", "--pid", self.console.pid, check=False)
        return [int(w) for w in out.split()]

    def window_name(self, window):
        return self.xdo("getwindowname", window, check=False).strip()

    def geometry(self, window):
        """X, Y, width and height; all 0 for a window that has gone meanwhile."""
        values = {}
        for line in self.xdo("getwindowgeometry", "--shell", window, check=False).splitlines():
            key, _, value = line.partition("=")
            if value.strip().isdigit():
                values[key] = int(value)
        return tuple(values.get(key, 0) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    # Input, in window coordinates of the main window.
    def point(self, x, y):
        return self.origin[0] + int(x), self.origin[1] + int(y)

    def click(self, x, y, button=1):
        sx, sy = self.point(x, y)
        self.xdo("mousemove", "--sync", sx, sy)
        self.xdo("click", button)

    def click_centre(self, rect, offset=(0, 0)):
        left, top, right, bottom = rect
        self.click(offset[0] + (left + right) / 2, offset[1] + (top + bottom) / 2)

    def key(self, *keys):
        self.xdo("key", "--delay", 30, *keys)

    def type_text(self, text):
        self.xdo("type", "--delay", 30, text)

    def focus(self, window):
        self.xdo("windowfocus", "--sync", window)

    def screenshot(self, name):
        """The whole screen, and each window of the console on its own (a dialog may show black in
        the screen's picture)."""
        shots = []
        windows = [("root", ["-root"])]
        if self.console and self.console.poll() is None and self.env:
            windows += [(f"{w:#x}", ["-id", str(w)]) for w in self.visible_windows()]
        for label, target in windows:
            path = os.path.join(self.scratch, f"{name}-{label}.xwd")
            try:
                with open(path, "wb") as out:
                    subprocess.run(["xwd", "-silent", *target], env=self.env, stdout=out, timeout=10, check=True)
                shots.append(path)
            except (OSError, subprocess.SubprocessError) as error:
                shots.append(f"(no picture of {label}: {error})")
        return " ".join(shots)

    # ---------------------------------------------------------------------------------------
    # The simulated processor's state

    def dump(self):
        """Asks the simulator for its state and returns the parsed document."""
        try:
            os.remove(self.dump_path)
        except FileNotFoundError:
            pass
        if self.sim.poll() is not None:
            self.fail(f"the simulator ended (exit code {self.sim.returncode})")
        self.sim.send_signal(signal.SIGUSR1)
        deadline = time.monotonic() + 5
        while not os.path.exists(self.dump_path):
            if time.monotonic() > deadline:
                self.fail("the simulator wrote no state dump within 5 s of SIGUSR1")
            time.sleep(0.01)
        with open(self.dump_path, encoding="utf-8") as dump:
            state = json.load(dump)
        if not self.places:
            for entry in state["registers"]:
                if "parameter" in entry:
                    place = (entry["parameter"], entry.get("channel", 0), entry.get("index", 0))
                    self.places[place] = entry["register"]
        state["values"] = {entry["register"]: entry["value"] for entry in state["registers"]}
        return state

    def register(self, parameter, channel=0, index=0):
        """The register number of a parameter for channel CHn (1..6) and index, from the dump."""
        try:
            return self.places[(parameter, channel, index)]
        except KeyError:
            self.fail(f"the state dump names no register for {parameter} CH{channel} index {index}")

    def wait_state(self, what, condition, timeout=STEP_TIMEOUT):
        """Dumps the state until condition(state) holds; returns that state."""
        last = {}

        def check():
            last["state"] = self.dump()
            return condition(last["state"])

        self.wait(what, check, timeout, interval=0.1)
        return last["state"]

    def wait_settled(self, what, reg, condition, timeout=STEP_TIMEOUT):
        """Waits until the register's value meets condition(value) in two dumps 0.3 s apart with
        the same value (a drag writes as it goes); returns the state."""
        seen = {}

        def settled(state):
            value = state["values"][reg]
            previous, seen["value"] = seen.get("value"), value
            if condition(value) and value == previous:
                return True
            time.sleep(0.2)
            return False

        return self.wait_state(what, settled, timeout)

    # ---------------------------------------------------------------------------------------
    # Processes

    def start(self):
        for tool in ("Xvfb", "xdotool", "xwd"):
            if not shutil.which(tool):
                print(f"e2e: {tool} is not installed (scripts/setup-debian.sh --test installs it)", file=sys.stderr)
                sys.exit(2)
        for binary in (self.console_bin, self.sim_bin, self.preset_bin):
            if not os.access(binary, os.X_OK):
                print(f"e2e: {binary} is missing; build first", file=sys.stderr)
                sys.exit(2)
        shutil.rmtree(self.scratch, ignore_errors=True)
        os.makedirs(self.work)
        home = os.path.join(self.scratch, "home")
        runtime = os.path.join(self.scratch, "runtime")
        for directory in (home, runtime):
            os.makedirs(directory, mode=0o700)
        with open(os.path.join(self.work, "Language.ini"), "wb") as ini:
            ini.write(b"[CP950]\r\nLanguage=2\r\n")

        self.begin("start Xvfb")
        # Xvfb picks a free display itself and writes its number to the pipe once it listens.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten",
                                      "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.scratch, "xvfb.log"), "wb"))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + STEP_TIMEOUT
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                self.fail("Xvfb did not start (see e2e/xvfb.log)")
            chunk = os.read(read_end, 16)
            if not chunk:
                self.fail("Xvfb closed its display pipe (see e2e/xvfb.log)")
            number += chunk
        os.close(read_end)
        self.display = f":{int(number)}"
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
        }
        self.log(f"Xvfb on {self.display}")

        self.begin("start the simulator")
        self.sim = subprocess.Popen([self.sim_bin, "--listen", "0", "--dump", self.dump_path], stdout=subprocess.PIPE,
                                    stderr=open(os.path.join(self.scratch, "sim.log"), "wb"), text=True)
        line = self.sim.stdout.readline()  # "mvt330-sim: serving on 127.0.0.1:PORT"
        if "serving on" not in line:
            self.fail(f"the simulator did not start: {line.strip()!r} (see e2e/sim.log)")
        address = line.split()[-1]
        self.log(f"simulator on {address}")

        self.begin("start the console")
        self.console = subprocess.Popen([self.console_bin, "--bridge", address], cwd=self.work, env=self.env,
                                        stdout=open(os.path.join(self.scratch, "console.log"), "wb"),
                                        stderr=subprocess.STDOUT)

        self.begin("wait for the main window")

        def main_window():
            for window in self.visible_windows():
                if self.window_name(window).startswith("DSP-Z3"):
                    return window
            return None

        self.window = self.wait("the main window to be shown", main_window)
        x, y, width, height = self.geometry(self.window)
        if (width, height) != (DESIGN_WIDTH, DESIGN_HEIGHT):
            self.fail(f"the main window is {width} x {height}, not at its design size")
        self.origin = (x, y)
        self.log(f"main window {self.window:#x} at {x},{y}")

        self.begin("wait for the first full read")
        # After reading every register the console asks for the names of all sixteen modes, and
        # only then turns to the user's edits.
        self.wait_state("the console to read the device and ask for the mode names",
                        lambda s: s["frames"].get(str(MODE_NAME_COMMAND), 0) >= MODE_COUNT, timeout=30)
        self.wait("the progress window to close",
                  lambda: all(self.geometry(w)[2:] != PROGRESS_SIZE for w in self.visible_windows()))

    def stop(self):
        for process in (self.console, self.sim, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    # ---------------------------------------------------------------------------------------
    # Dialogs and message boxes

    def new_window(self, what, before):
        """Waits for a visible window of the console that was not there before, other than the
        progress window; returns its id."""
        def appeared():
            for window in self.visible_windows():
                if window not in before and self.geometry(window)[2:] != PROGRESS_SIZE:
                    return window
            return None
        window = self.wait(what, appeared)
        self.focus(window)
        return window

    def wait_closed(self, what, window):
        self.wait(what, lambda: window not in self.visible_windows())

    def answer_message(self, what, before, back_to):
        """Waits for a message box, answers it with Return and gives the keyboard back."""
        box = self.new_window(what, before)
        text = self.window_name(box)
        self.key("Return")
        self.wait_closed(f"the message box '{text}' to close", box)
        self.focus(back_to)
        return text

    def open_system_dialog(self):
        before = self.visible_windows()
        self.click_centre(OPTION_BUTTON)
        dialog = self.new_window("the System dialog", before)
        name = self.window_name(dialog)
        if name != "System":
            self.fail(f"expected the System dialog, a window '{name}' opened")
        return dialog

    # ---------------------------------------------------------------------------------------
    # The graph

    def plot(self):
        left, top, width, height = GRAPH
        plot_left = PLOT_MARGINS[0]
        plot_top = PLOT_MARGINS[1]
        plot_width = width - PLOT_MARGINS[2] - plot_left
        plot_height = height - PLOT_MARGINS[3] - plot_top
        zero = math.trunc(200 * plot_height / 400 + plot_top)
        return left, top, plot_left, plot_width, plot_height, zero

    def band_marker(self, hz, gain_db):
        """Window coordinates of a band's marker on the equaliser page's graph."""
        left, top, plot_left, plot_width, plot_height, zero = self.plot()
        column = math.trunc(math.log10(hz / LOWEST_HZ) / math.log10(HIGHEST_HZ / LOWEST_HZ) * plot_width)
        row = -math.trunc(plot_height / 400 * gain_db * 10)
        return EQ_PAGE[0] + left + plot_left + column, EQ_PAGE[1] + top + zero + row

    def drag(self, start, end, steps=12):
        sx, sy = self.point(*start)
        self.xdo("mousemove", "--sync", sx, sy)
        self.xdo("mousedown", 1)
        for k in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * k / steps
            y = start[1] + (end[1] - start[1]) * k / steps
            px, py = self.point(x, y)
            self.xdo("mousemove", "--sync", px, py)
            time.sleep(0.02)
        self.xdo("mouseup", 1)

    # ---------------------------------------------------------------------------------------
    # The run

    def type_delay(self, channel, milliseconds):
        self.click_centre(DELAY_BOXES[channel - 1], DELAY_PAGE)
        self.key("ctrl+a")
        self.type_text(milliseconds)
        self.key("Return")

    def scenario(self):
        ch = 3
        band = 5  # 630 Hz
        gain_reg = self.register("band gain", ch, band - 1)
        delay_reg = self.register("delay", ch)
        first = self.dump()
        gain_before = first["values"][gain_reg]
        others_before = {c: first["values"][self.register("band gain", c, band - 1)] for c in range(1, 7) if c != ch}
        self.log(f"CH{ch} band {band} gain register {gain_reg} = {gain_before}, delay register {delay_reg} = "
                 f"{first['values'][delay_reg]}")

        self.begin(f"select CH{ch} on the speaker diagram and drag band {band} up on its graph")
        self.click_centre(SPEAKERS[ch - 1], DELAY_PAGE)
        marker = self.band_marker(DEFAULT_BAND_HZ[band - 1], 0)
        self.drag(marker, (marker[0], marker[1] - 60))
        state = self.wait_settled(f"CH{ch} band {band} gain to rise by about 10 dB", gain_reg,
                                  lambda value: value >= gain_before + 80)
        dragged_gain = state["values"][gain_reg]
        if dragged_gain > gain_before + 120:
            self.fail(f"the gain register went from {gain_before} to {dragged_gain}: more than the drag's 10 dB")
        changed = {c: state["values"][self.register("band gain", c, band - 1)] for c in others_before}
        if changed != others_before:
            self.fail(f"band {band} gain changed on other channels: {others_before} -> {changed}")
        self.log(f"gain register {gain_reg}: {gain_before} -> {dragged_gain}")

        self.begin(f"type a delay of 2.5 ms for CH{ch}")
        self.type_delay(ch, "2.5")
        # 2.5 ms is 120 samples at 48 kHz; the register holds microseconds.
        state = self.wait_state("the delay register to hold 2500 µs", lambda s: s["values"][delay_reg] == 2500)
        delays = {c: state["values"][self.register("delay", c)] for c in range(1, 7) if c != ch}
        if any(delays.values()):
            self.fail(f"other channels' delays changed: {delays}")

        self.begin("store mode 2 with a name in the System dialog")
        dialog = self.open_system_dialog()
        self.store_mode(dialog, 2, "E2E Stage")
        state = self.wait_state("mode 2 to be stored with its name",
                                lambda s: s["modes"][1]["name"] == "E2E Stage")
        stored = state["modes"][1]["stored"]
        if stored.get(str(gain_reg)) != dragged_gain or stored.get(str(delay_reg)) != 2500:
            self.fail(f"mode 2's stored set lacks the edits: gain {stored.get(str(gain_reg))}, "
                      f"delay {stored.get(str(delay_reg))}")

        self.begin("save the device into a preset file")
        preset = self.save_preset(dialog, "e2e-preset")
        values = self.preset_values(preset)
        if values[gain_reg] != dragged_gain or values[delay_reg] != 2500:
            self.fail(f"the preset file holds gain {values[gain_reg]} and delay {values[delay_reg]}, "
                      f"not {dragged_gain} and 2500")
        self.log(f"preset file {preset} holds the edits")
        self.key("Escape")
        self.wait_closed("the System dialog to close", dialog)
        self.focus(self.window)

        self.begin("change the delay to 7.5 ms")
        self.type_delay(ch, "7.5")
        self.wait_state("the delay register to hold 7500 µs", lambda s: s["values"][delay_reg] == 7500)

        self.begin("upload the saved preset file")
        dialog = self.open_system_dialog()
        self.upload_preset(dialog, os.path.basename(preset))
        state = self.wait_state("the delay register to be back at the file's 2500 µs",
                                lambda s: s["values"][delay_reg] == 2500)
        # Nothing else changed since the save, so every per-output register holds the file's value.
        differing = [(e["register"], e["value"], values[e["register"]]) for e in state["registers"]
                     if "channel" in e and e["value"] != values[e["register"]]]
        if differing:
            self.fail(f"after the upload these registers differ from the file (register, device, file): "
                      f"{differing[:10]}")
        self.key("Escape")
        self.wait_closed("the System dialog to close", dialog)
        self.focus(self.window)

        self.begin("drag the band down and undo it with Ctrl+Z")
        marker = self.band_marker(DEFAULT_BAND_HZ[band - 1], (dragged_gain - 500) / 10)
        self.drag(marker, (marker[0], marker[1] + 100))
        lowered = self.wait_settled(f"CH{ch} band {band} gain to fall", gain_reg,
                                    lambda value: value < dragged_gain - 80)["values"][gain_reg]
        self.log(f"gain register {gain_reg}: {dragged_gain} -> {lowered}")
        self.focus(self.window)
        self.key("ctrl+z")
        self.wait_state("Ctrl+Z to bring the gain back to the file's value",
                        lambda s: s["values"][gain_reg] == dragged_gain)

    def store_mode(self, dialog, mode, name):
        # The Mode page: the keyboard starts on the tab bar; Tab leads to the mode list, the
        # name box, Call and Save.
        before_frames = self.dump()["frames"].get(str(MODE_NAME_COMMAND), 0)
        self.key("Tab")
        for _ in range(mode - 1):
            self.key("Down")
        # Choosing a mode asks the device for its name; the page shows it within half a second
        # unless the name box has the keyboard, so the name is typed only once it is shown.
        self.wait_state(f"the console to ask for mode {mode}'s name",
                        lambda s: s["frames"].get(str(MODE_NAME_COMMAND), 0) > before_frames)
        time.sleep(0.8)  # the page's name poll runs every 500 ms
        self.key("Tab", "ctrl+a")
        self.type_text(name)
        before = self.visible_windows()
        self.key("Tab", "Tab", "space")
        text = self.answer_message("the message that the mode was stored", before, dialog)
        self.log(f"message: {text}")

    def save_page(self, dialog, name):
        # Ctrl+Tab turns to the Save page; the keyboard, when it was on the Mode page, moves to
        # the Save page's first field, the name box.
        self.key("ctrl+Tab")
        self.key("ctrl+a")
        self.type_text(name)

    def save_preset(self, dialog, name):
        self.save_page(dialog, name)
        before = self.visible_windows()
        self.key("Tab", "Tab", "space")  # list, "Save to local"
        text = self.answer_message("the message that the file was saved", before, dialog)
        self.log(f"message: {text}")
        for folder in (self.work, os.path.join(self.scratch, "home")):
            for root, _, files in os.walk(folder):
                if name + ".vxb" in files:
                    return os.path.join(root, name + ".vxb")
        self.fail(f"no file {name}.vxb was written")

    def upload_preset(self, dialog, file_name):
        # From the tab bar to the Mode page's Save button, where Ctrl+Tab turns the page (the mode
        # list would take it for a search).
        self.key("Tab", "Tab", "Tab", "Tab")
        self.save_page(dialog, file_name)
        self.key("Tab", "Tab", "Tab", "Tab", "space")  # list, save, delete, "Update to equipment"

    def preset_values(self, path):
        done = subprocess.run([self.preset_bin, "show", path], capture_output=True, text=True, timeout=30)
        if done.returncode != 0:
            self.fail(f"mvt330-preset show {path} failed: {done.stderr.strip()}")
        try:
            document = json.loads(done.stdout)
        except json.JSONDecodeError as error:
            self.fail(f"mvt330-preset show printed no JSON: {error}")
        # One value per register, register 0 first.
        if document.get("model") != 146 or len(document.get("values", [])) != document.get("count"):
            self.fail(f"the preset file is not a full file of this model: {done.stdout[:200]}")
        return document["values"]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    run = Run(sys.argv[1])
    try:
        run.start()
        run.scenario()
    except Failure as failure:
        shot = run.screenshot(f"failure-{run.step.split()[0]}")
        print(f"e2e: FAILED: {failure}\n  screen: {shot}\n  logs: {run.scratch}", file=sys.stderr)
        return 1
    finally:
        run.stop()
    run.log("e2e: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
