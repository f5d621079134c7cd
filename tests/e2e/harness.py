"""Wine under Xvfb for the end-to-end tests: the template prefix, and one session per case.

A session owns everything that a case starts: a folder of its own below the work folder, a Wine
prefix in it (hard links to the template prefix, so a copy costs milliseconds; the registry files,
which the wineserver rewrites, are real copies), an Xvfb on a display number of its own, and the
wineserver of that prefix. On the way out it stops them by process id and by prefix (never
another prefix, never ~/.wine) and removes its folder. Every wait is bounded.
"""

import os
import select
import shutil
import signal
import subprocess
import time
from pathlib import Path

# Big enough that a message box, centred on the screen, stays clear of the start window, which
# Wine puts at the top left corner.
SCREEN = "1280x1024x24"
XVFB_START_TIMEOUT = 20
WINEBOOT_TIMEOUT = 240
WINESERVER_STOP_TIMEOUT = 20
# Wine draws the caption buttons with this font; a fresh prefix lacks it and shows letters in
# their place. Debian's fonts-wine ships it.
MARLETT = Path("/usr/share/wine/fonts/marlett.ttf")
TEMPLATE_READY = "template-ready"
TEMPLATE_XVFB_LOG = "template-xvfb.log"


class HarnessError(Exception):
    """The test machinery failed; the program under test was not judged."""


class TimedOut(Exception):
    """A started program did not end in time; it has been killed."""


def wine_environment(prefix, display=None):
    """The environment of every Wine command: a private prefix, no debug output, no Mono/Gecko
    install dialogs, no menu entries written into the home folder."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "WINE"))}
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEARCH": "win32",
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        "LANG": "C.UTF-8",
    })
    env.pop("DISPLAY", None)
    if display is not None:
        env["DISPLAY"] = display
    return env


def require_tools():
    missing = [tool for tool in ("wine", "wineserver", "Xvfb", "xdotool", "xwininfo", "import")
               if shutil.which(tool) is None]
    if missing:
        raise HarnessError(
            "missing tools: " + " ".join(missing) +
            " (Debian: wine wine32:i386 xvfb x11-utils xdotool imagemagick)")


class Xvfb:
    """An X server of our own; Xvfb picks a free display number and tells it through a pipe."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log,
                stderr=subprocess.STDOUT, start_new_session=True)
        finally:
            os.close(write_end)
        try:
            self.display = ":" + _read_line(read_end, XVFB_START_TIMEOUT, self.process)
        except HarnessError:
            self.stop()
            raise
        finally:
            os.close(read_end)

    def stop(self):
        _end_process_group(self.process)
        self._log.close()


def _read_line(fd, timeout, process):
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or process.poll() is not None:
            raise HarnessError("Xvfb did not start")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 64)
            if not chunk:
                raise HarnessError("Xvfb did not start")
            data += chunk
    return data.decode().strip()


def _end_process_group(process, grace=3):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait(grace)


def _stop_wineserver(env):
    """Ends every process of this prefix and waits for its wineserver to go."""
    subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=WINESERVER_STOP_TIMEOUT, check=False)
    subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=WINESERVER_STOP_TIMEOUT, check=False)


def make_template(template):
    """Makes the prefix that every case copies: wineboot once, the Marlett font, no crash dialog
    (a crash fails the case instead of waiting for a click), then the wineserver is let go so
    that the registry is written out."""
    require_tools()
    if not MARLETT.is_file():
        raise HarnessError(f"{MARLETT} is missing (Debian: fonts-wine)")
    template = Path(template)
    remove_template(template)
    template.mkdir(parents=True)
    xvfb = Xvfb(template.parent / TEMPLATE_XVFB_LOG)
    env = wine_environment(template, xvfb.display)
    try:
        subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=WINEBOOT_TIMEOUT, check=True)
        shutil.copy2(MARLETT, template / "drive_c" / "windows" / "Fonts" / MARLETT.name)
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v",
                        "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0", "/f"],
                       env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=WINEBOOT_TIMEOUT, check=True)
        subprocess.run(["wineserver", "-w"], env=env, timeout=WINEBOOT_TIMEOUT, check=True)
    finally:
        _stop_wineserver(env)
        xvfb.stop()
    (template / "dosdevices" / "d:").unlink(missing_ok=True)
    (template.parent / TEMPLATE_READY).write_text("ready\n")


def remove_template(template):
    template = Path(template)
    shutil.rmtree(template, ignore_errors=True)
    for beside in (TEMPLATE_READY, TEMPLATE_XVFB_LOG):
        (template.parent / beside).unlink(missing_ok=True)


def _clone_prefix(template, prefix):
    if not (template.parent / TEMPLATE_READY).exists():
        raise HarnessError(f"no template prefix at {template}: the setup test makes it")
    shutil.copytree(template, prefix, symlinks=True, copy_function=os.link)
    for registry in template.glob("*.reg"):
        (prefix / registry.name).unlink()
        shutil.copy2(registry, prefix / registry.name)


class Session:
    """One case's Wine: its own folder, prefix, Xvfb and wineserver; a context manager."""

    def __init__(self, work, name, template, keep=False):
        self.folder = Path(work) / "cases" / name
        self.template = Path(template)
        self.keep = keep
        self._processes = []
        self._xvfb = None

    def __enter__(self):
        require_tools()
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        self.prefix = self.folder / "prefix"
        try:
            _clone_prefix(self.template, self.prefix)
            self._xvfb = Xvfb(self.folder / "xvfb.log")
        except BaseException:
            self._remove_folder()
            raise
        self.display = self._xvfb.display
        self.env = wine_environment(self.prefix, self.display)
        return self

    def __exit__(self, *exc):
        for process in self._processes:
            _end_process_group(process)
        try:
            _stop_wineserver(self.env)
        finally:
            for process in self._processes:
                _end_process_group(process)
            self._xvfb.stop()
            self._remove_folder()
        return False

    def _remove_folder(self):
        if not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)

    def map_drive(self, letter, folder):
        """Maps the drive letter to a Unix folder of this prefix, as `ln -sfn` does."""
        link = self.prefix / "dosdevices" / (letter.lower() + ":")
        link.unlink(missing_ok=True)
        link.symlink_to(Path(folder).resolve())

    def unmap_drive(self, letter):
        """Takes the drive letter away, as when a disc leaves its drive."""
        (self.prefix / "dosdevices" / (letter.lower() + ":")).unlink()

    def start(self, command, cwd=None, extra_env=None, stdout=subprocess.DEVNULL):
        """Starts a command in this session (Wine or X tool) in a process group of its own,
        which the session ends on its way out if the command has not ended by itself."""
        env = dict(self.env)
        env.update(extra_env or {})
        process = subprocess.Popen([str(part) for part in command], cwd=cwd, env=env,
                                   stdin=subprocess.DEVNULL, stdout=stdout,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self._processes.append(process)
        return process

    def run(self, command, timeout, cwd=None, extra_env=None):
        """Runs a command to its end within the timeout; gives (exit code, stdout bytes)."""
        process = self.start(command, cwd, extra_env, stdout=subprocess.PIPE)
        try:
            output, _ = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            _end_process_group(process)
            raise TimedOut(f"{' '.join(map(str, command))} did not end in {timeout} s") from None
        return process.returncode, output

    @staticmethod
    def wait(process, timeout, what):
        """The exit code of a started process, which must end within the timeout."""
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            _end_process_group(process)
            raise TimedOut(f"{what} did not end in {timeout} s") from None
