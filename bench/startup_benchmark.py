#!/usr/bin/env python3
"""Start-up figures of StartZelmor.exe against a bare Win32 program (the floor) that does the same
work, a window for two seconds and then the reader started, measured side by side under Wine on
an Xvfb and in a Wine prefix of the benchmark's own, and the sizes of both executables. Prints
figures and whether the aims are met; it checks nothing and fails only when a run cannot be
measured at all."""

import argparse
import glob
import os
import queue
import shutil
import statistics
import struct
import subprocess
import sys
import threading
import time

try:
    import Xlib.display
    import Xlib.error
    from Xlib import X, Xatom
except ImportError:
    sys.exit("the benchmark needs python3-xlib (scripts/setup installs it)")

START_WINDOW = {"caption": "Velgrana", "window_class": "Form1", "exe": "StartZelmor.exe"}
FLOOR_WINDOW = {"caption": "Floor", "window_class": "BenchFloor", "exe": "bench_floor.exe"}
READER_CLASS = "StandInReader"
DOCUMENT = "Texte\\Inhalt.pdf"
# Long enough for the probe to see the reader's window. A run ends only when its reader has ended,
# a tenth of a second after this, so that the next one starts on a quiet session.
READER_LIFETIME_MS = 300
# The waiting phase whose CPU is counted: from well after the window is painted until shortly
# before the timer's tick, both counted from the window's creation.
WAIT_FROM_S, WAIT_UNTIL_S = 0.3, 1.9
TIMEOUT_S = 15


def now_us():
    return time.time_ns() // 1000


class XMapWatcher:
    """Listens on the X server for top-level windows being mapped, and learns each mapped window's
    name and owning Unix process."""

    def __init__(self, display_name):
        self.maps = queue.Queue()  # (time_us, window name, Unix pid)
        # One connection only listens: it sends no request after this, so that nothing it waits
        # for holds up the reading of an event. The other one asks for the properties.
        self.events = Xlib.display.Display(display_name)
        self.queries = Xlib.display.Display(display_name)
        self.pid_atom = self.queries.intern_atom("_NET_WM_PID")
        # SubstructureNotify on the root reports the mapping of every top-level window.
        self.events.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.events.sync()
        threading.Thread(target=self._run, daemon=True).start()

    def _run(self):
        try:
            while True:
                event = self.events.next_event()
                if event.type != X.MapNotify:
                    continue
                seen = now_us()
                window = self.queries.create_resource_object("window", event.window.id)
                self.maps.put((seen, *self._name_and_pid(window)))
        except (Xlib.error.ConnectionClosedError, OSError):
            pass

    def _name_and_pid(self, window):
        # Wine sets both properties before it maps a window.
        try:
            name = window.get_full_text_property(Xatom.WM_NAME)
            pid = window.get_full_property(self.pid_atom, Xatom.CARDINAL)
        except Xlib.error.XError:  # the window is gone already
            return "", 0
        if isinstance(name, bytes):  # neither STRING nor UTF8_STRING: left undecoded
            name = name.decode("utf-8", "replace")
        return name or "", pid.value[0] if pid is not None and len(pid.value) else 0


class Probe:
    """The Windows-side probe in the same Wine session: window creations and process ends."""

    def __init__(self, exe, env, cwd):
        self.process = subprocess.Popen(
            ["wine", exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, cwd=cwd
        )
        self.lines = queue.Queue()
        self.seen = []  # lines read while waiting for others
        threading.Thread(target=self._run, daemon=True).start()
        self.wait_for(lambda line: line[0] == "ready")

    def _run(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\r\n").split("\t"))

    def wait_for(self, matches, timeout=TIMEOUT_S):
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(deadline - time.monotonic(), 0.001))
            except queue.Empty:
                raise RuntimeError("the probe reported no expected line in time") from None
            if matches(line):
                return line
            self.seen.append(line)

    def find(self, matches, timeout=TIMEOUT_S):
        for line in self.seen:
            if matches(line):
                self.seen.remove(line)
                return line
        return self.wait_for(matches, timeout)

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def creation(line):
    """A probe line 'create' as a dict."""
    return {
        "time": int(line[1]),
        "lag_ms": int(line[2]),
        "pid": int(line[3]),
        "process_created": int(line[4]),
        "window_class": line[5],
        "caption": line[6] if len(line) > 6 else "",
    }


def is_creation_of(window_class):
    return lambda line: line[0] == "create" and len(line) > 5 and line[5] == window_class


def is_end_of(windows_pid):
    return lambda line: line[0] == "exit" and int(line[2]) == windows_pid


def cpu_ns_of_threads(unix_pid):
    """Time on the CPU of every thread of a live process, in nanoseconds, at once."""
    total = 0
    for path in glob.glob(f"/proc/{unix_pid}/task/*/schedstat"):
        try:
            with open(path) as stat:
                total += int(stat.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


def run_once(program, probe, watcher, env, disc, record):
    """Starts one program from the disc's Texte folder and gathers its figures."""
    while not watcher.maps.empty():
        watcher.maps.get_nowait()
    probe.seen.clear()
    run_env = dict(env, STANDIN_READER_RECORD=record)
    if os.path.exists(record):
        os.remove(record)
    started = now_us()
    process = subprocess.Popen(
        ["wine", "D:\\" + program["exe"]], env=run_env, cwd=os.path.join(disc, "Texte")
    )
    created = creation(probe.find(is_creation_of(program["window_class"])))
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        try:
            seen, name, pid = watcher.maps.get(timeout=max(deadline - time.monotonic(), 0.001))
        except queue.Empty:
            raise RuntimeError(f"{program['exe']}'s window was not mapped in time") from None
        if name == program["caption"] and pid == process.pid:
            mapped = seen
            break
    waiting = []
    for offset in (WAIT_FROM_S, WAIT_UNTIL_S):
        delay = (created["time"] + offset * 1e6 - now_us()) / 1e6
        if delay > 0:
            time.sleep(delay)
        waiting.append(cpu_ns_of_threads(process.pid))
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{program['exe']} ended with exit code {process.returncode}")
    ended = probe.find(is_end_of(created["pid"]))
    reader = creation(probe.find(is_creation_of(READER_CLASS)))
    deadline = time.monotonic() + TIMEOUT_S
    while not os.path.exists(record):
        if time.monotonic() > deadline:
            raise RuntimeError(f"the stand-in reader that {program['exe']} started wrote no record")
        time.sleep(0.01)
    with open(record, encoding="utf-8", errors="replace") as lines:
        recorded = dict(line.rstrip("\r\n").split("=", 1) for line in lines if "=" in line)
    if int(recorded.get("pid", -1)) != reader["pid"]:
        raise RuntimeError("the reader's record names another process than its window")
    # The next run starts only when this reader has left nothing behind.
    probe.find(is_end_of(reader["pid"]))
    return {
        "start_to_created_ms": (created["time"] - started) / 1000,
        "start_to_mapped_ms": (mapped - started) / 1000,
        "created_to_reader_ms": (reader["process_created"] - created["time"]) / 1000,
        "created_to_exit_ms": (int(ended[3]) - created["time"]) / 1000,
        "cpu_life_ms": (usage.ru_utime + usage.ru_stime) * 1000,
        "cpu_waiting_ms": (waiting[1] - waiting[0]) / 1e6 if all(waiting) else float("nan"),
        "event_lag_ms": max(created["lag_ms"], reader["lag_ms"]),
        "reader_started_as": (
            f"{recorded.get('command_line', '')} (show state {recorded.get('show_window', '?')})"
        ),
    }


def make_disc(disc, startzelmor, floor, reader):
    shutil.rmtree(disc, ignore_errors=True)
    for folder in ("Reader", "Texte"):
        os.makedirs(os.path.join(disc, folder))
    shutil.copy(startzelmor, os.path.join(disc, START_WINDOW["exe"]))
    shutil.copy(floor, os.path.join(disc, FLOOR_WINDOW["exe"]))
    shutil.copy(reader, os.path.join(disc, "Reader", "AcroRd32.exe"))
    with open(os.path.join(disc, "CDStart.ini"), "w", newline="") as start_file:
        start_file.write(DOCUMENT + "\r\n")
    with open(os.path.join(disc, "Texte", "Inhalt.pdf"), "wb") as document:
        document.write(b"%PDF-1.4\n%%EOF\n")


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
        pass_fds=(write_end,),
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, number


# StartZelmor against the floor: start-up at most 10 % slower, the reader started at most 5 ms
# later after the window's creation, at most 5 % more CPU over the whole life.
AIM_START_UP_RATIO = 1.10
AIM_LAUNCH_DIFFERENCE_MS = 5.0
AIM_CPU_RATIO = 1.05


def section_sizes(path):
    """The executable's file size and the bytes of its .rsrc section, from its PE section table."""
    with open(path, "rb") as exe:
        data = exe.read()
    if data[:2] != b"MZ":
        raise RuntimeError(f"{path} is no DOS/PE executable")
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header : header + 4] != b"PE\0\0":
        raise RuntimeError(f"{path} has no PE header")
    # The COFF file header follows the signature; the section table follows the optional header.
    _, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, header + 4)
    table = header + 4 + 20 + optional_size
    resources = 0
    for index in range(sections):
        name, _, _, raw_size, _ = struct.unpack_from("<8sIIII", data, table + 40 * index)
        if name.rstrip(b"\0") == b".rsrc":
            resources += raw_size
    return {"file": len(data), "rsrc": resources, "outside_rsrc": len(data) - resources}


def spread(values):
    values = [value for value in values if value == value]
    if not values:
        return "n/a"
    return (
        f"median {statistics.median(values):8.1f}   min {min(values):8.1f}   "
        f"max {max(values):8.1f}"
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--startzelmor", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--reader", required=True)
    parser.add_argument("--work", required=True, help="the benchmark's folder in the build")
    parser.add_argument("--rounds", type=int, default=10)
    options = parser.parse_args()
    for path in (options.startzelmor, options.floor, options.probe, options.reader):
        if not os.path.isfile(path):
            sys.exit(f"missing: {path} (build the project first)")

    sizes = {
        "ours": section_sizes(options.startzelmor),
        "floor": section_sizes(options.floor),
    }
    work = os.path.abspath(options.work)
    prefix = os.path.join(work, "wineprefix")
    disc = os.path.join(work, "disc")
    make_disc(disc, options.startzelmor, options.floor, options.reader)
    env = dict(
        os.environ,
        WINEPREFIX=prefix,
        WINEDEBUG="-all",
        WINEDLLOVERRIDES="mscoree,mshtml=",
        STANDIN_READER_LIFETIME_MS=str(READER_LIFETIME_MS),
    )
    began = time.monotonic()
    xvfb, display = start_xvfb()
    env["DISPLAY"] = ":" + display
    probe = None
    try:
        if not os.path.exists(os.path.join(prefix, "system.reg")):
            print("Setting up the benchmark's Wine prefix (once) ...", flush=True)
            subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True)
        os.makedirs(os.path.join(prefix, "dosdevices"), exist_ok=True)
        drive = os.path.join(prefix, "dosdevices", "d:")
        if os.path.islink(drive) or os.path.exists(drive):
            os.remove(drive)
        os.symlink(disc, drive)

        probe = Probe(os.path.abspath(options.probe), env, work)
        watcher = XMapWatcher(env["DISPLAY"])
        record = os.path.join(work, "reader-record.txt")
        print("Warming up ...", flush=True)
        for program in (FLOOR_WINDOW, START_WINDOW):
            run_once(program, probe, watcher, env, disc, record)

        results = {"floor": [], "ours": []}
        for round_number in range(options.rounds):
            # Alternating which goes first, so that neither always follows the other.
            order = [FLOOR_WINDOW, START_WINDOW]
            if round_number % 2:
                order.reverse()
            for program in order:
                figures = run_once(program, probe, watcher, env, disc, record)
                results["ours" if program is START_WINDOW else "floor"].append(figures)
            print(f"  round {round_number + 1} of {options.rounds} done", flush=True)
    finally:
        if probe is not None:
            probe.stop()
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        xvfb.terminate()
        xvfb.wait()

    report(results, sizes, options.rounds, time.monotonic() - began)


def verdict(met):
    if met is None:
        return "not measured"
    return "met" if met else "NOT met"


def report(results, sizes, rounds, elapsed):
    ours, floor = results["ours"], results["floor"]

    def column(runs, key):
        return [run[key] for run in runs]

    def median(runs, key):
        return statistics.median(column(runs, key))

    print()
    print(f"StartZelmor start-up under Wine, {rounds} rounds alternating with the floor program")
    print("(milliseconds unless said otherwise)")
    print(f"reader started by StartZelmor as  {ours[0]['reader_started_as']}")
    print(f"reader started by the floor as    {floor[0]['reader_started_as']}")
    # Other work on the machine shows in every figure; the load says how much to trust them.
    load = ", ".join(f"{value:.1f}" for value in os.getloadavg())
    print(f"(took {elapsed:.0f} s; load average {load} on {os.cpu_count()} cores)")
    print()
    print("1. Process start until the start window is mapped on the X server")
    print(f"   StartZelmor  {spread(column(ours, 'start_to_mapped_ms'))}")
    print(f"   floor        {spread(column(floor, 'start_to_mapped_ms'))}")
    print("   of which process start until the window is created")
    print(f"   StartZelmor  {spread(column(ours, 'start_to_created_ms'))}")
    print(f"   floor        {spread(column(floor, 'start_to_created_ms'))}")
    print()
    print("2. Window created until the reader's process is created")
    print(f"   StartZelmor  {spread(column(ours, 'created_to_reader_ms'))}")
    print(f"   floor        {spread(column(floor, 'created_to_reader_ms'))}")
    # Both programs of a round ran under the same load, so each round gives one difference.
    launch_differences = [
        mine["created_to_reader_ms"] - bare["created_to_reader_ms"]
        for mine, bare in zip(ours, floor)
    ]
    print(f"   StartZelmor minus the floor, round by round: {spread(launch_differences)}")
    print("   window created until the process ended, for comparison")
    print(f"   StartZelmor  {spread(column(ours, 'created_to_exit_ms'))}")
    print(f"   floor        {spread(column(floor, 'created_to_exit_ms'))}")
    lags = column(ours, "event_lag_ms") + column(floor, "event_lag_ms")
    print(f"   (the probe saw each creation at most {max(lags)} ms late, by the event's own tick)")
    print()
    print("3. CPU time of the process")
    print("   over its whole life, Wine's process start and the reader's start included")
    print(f"   StartZelmor  {spread(column(ours, 'cpu_life_ms'))}")
    print(f"   floor        {spread(column(floor, 'cpu_life_ms'))}")
    print(
        f"   while waiting, {WAIT_FROM_S:.1f} s to {WAIT_UNTIL_S:.1f} s after the window's creation"
    )
    print(f"   StartZelmor  {spread(column(ours, 'cpu_waiting_ms'))}")
    print(f"   floor        {spread(column(floor, 'cpu_waiting_ms'))}")
    print()
    print("4. Size of the executable in bytes: the file, its .rsrc section, the rest (code part)")
    print(f"   {'':12} {'file':>10} {'.rsrc':>10} {'outside .rsrc':>14}")
    for label, key in (("StartZelmor", "ours"), ("floor", "floor")):
        size = sizes[key]
        print(f"   {label:12} {size['file']:10} {size['rsrc']:10} {size['outside_rsrc']:14}")
    code_ratio = sizes["ours"]["outside_rsrc"] / sizes["floor"]["outside_rsrc"]
    print(f"   StartZelmor's bytes outside .rsrc are {code_ratio:.1f} times the floor's")
    print()

    start_up_ratio = median(ours, "start_to_mapped_ms") / median(floor, "start_to_mapped_ms")
    launch_difference = statistics.median(launch_differences)
    launch_ratio = median(ours, "created_to_reader_ms") / median(floor, "created_to_reader_ms")
    cpu_ratio = median(ours, "cpu_life_ms") / median(floor, "cpu_life_ms")
    waiting = [value for value in column(ours, "cpu_waiting_ms") if value == value]
    waiting_floor = [value for value in column(floor, "cpu_waiting_ms") if value == value]
    rows = [
        (
            "start-up (1.), ratio of the medians",
            f"{start_up_ratio:.3f}",
            f"at most {AIM_START_UP_RATIO:.2f}",
            start_up_ratio <= AIM_START_UP_RATIO,
        ),
        (
            "launch (2.), median of the differences",
            f"{launch_difference:+.1f} ms",
            f"at most {AIM_LAUNCH_DIFFERENCE_MS:.0f} ms more",
            launch_difference <= AIM_LAUNCH_DIFFERENCE_MS,
        ),
        (
            "CPU over the whole life (3.), ratio of the medians",
            f"{cpu_ratio:.3f}",
            f"at most {AIM_CPU_RATIO:.2f}",
            cpu_ratio <= AIM_CPU_RATIO,
        ),
        # The threads' own counters, in nanoseconds: a thread that never ran adds exactly 0.
        (
            "CPU while waiting (3.), most in one round",
            f"{max(waiting):.3f} ms" if waiting else "n/a",
            "none",
            max(waiting) == 0 if waiting else None,
        ),
    ]
    print("Aims in this run, StartZelmor against the floor")
    for label, figure, aim, met in rows:
        print(f"   {label:<51} {figure:>9}   aim {aim:<20} {verdict(met)}")
    print(f"   (launch: ratio of the medians {launch_ratio:.4f}; ", end="")
    if waiting_floor:
        print(f"CPU while waiting: the floor's most in one round {max(waiting_floor):.3f} ms)")
    else:
        print("CPU while waiting: the floor's not measured)")


if __name__ == "__main__":
    main()
