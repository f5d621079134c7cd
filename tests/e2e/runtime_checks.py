#!/usr/bin/env python3
"""Windows-side checks of the program's runtime under Wine and Xvfb: runtime_checks.exe runs one
part of the runtime (its start, its error report, its window) in a session of its own, and
this driver judges its exit code and, where there is one, the box it shows. CTest runs one check
per test, with the end-to-end tests' template prefix:

    runtime_checks.py PATHS check NAME   runs one check
    runtime_checks.py list               prints the names of the checks

PATHS: --runtime-checks EXE --box-probe EXE --work FOLDER
"""

import argparse
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import e2e  # noqa: E402
import harness  # noqa: E402

# SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX: the system hands a drive without its disc
# to the program instead of asking the user first.
PROGRAM_ERROR_MODE = 0x8001
REPORT_TITLE = "RuntimeChecks"
ERROR_EXIT_CODE = 1


@dataclass(frozen=True)
class Check:
    name: str
    argument: str
    exit_code: int
    output: str = None   # what it must print, if anything
    report: str = None   # the whole text of the box that must show before OK, if any


CHECKS = [
    Check("StartSetsErrorMode", "error-mode", 0, output=f"{PROGRAM_ERROR_MODE}\n"),
    Check("ReportShowsWithQuitWaiting", "report-after-quit", ERROR_EXIT_CODE,
          report="Laufzeitfehler: Die Datei X:\\Probe.ini wurde nicht gefunden.\n\n"
                 "Datei nicht gefunden. (Code 2)"),
    Check("WindowEndsWithObject", "window-ends-with-object", 0),
    Check("ObjectLetsGoOfWindow", "object-lets-go-of-window", 0),
]


def run_check(check, paths, checks):
    for path in (paths.runtime_checks, paths.box_probe):
        if not path.is_file():
            raise harness.HarnessError(f"{path} is missing: build first (cmake --build)")
    with harness.Session(paths.work, "runtime-" + check.name, paths.work / "template-prefix") \
            as session:
        program = session.start(["wine", paths.runtime_checks, check.argument],
                                stdout=subprocess.PIPE)
        if check.report is not None:
            probe = e2e.Probe(session, paths.box_probe)
            box = probe.find(REPORT_TITLE)
            texts = [s["text"] for s in box["statics"] if s["text"]]
            checks.equal("report text", texts, [check.report])
            probe.press_ok(REPORT_TITLE)
        exit_code = session.wait(program, e2e.RUN_TIMEOUT, "runtime_checks")
        checks.equal("exit code", exit_code, check.exit_code)
        if check.output is not None:
            checks.equal("output", program.stdout.read().decode("utf-8"), check.output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runtime-checks", type=Path)
    parser.add_argument("--box-probe", type=Path)
    parser.add_argument("--work", type=Path)
    parser.add_argument("command", choices=("list", "check"))
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()
    if args.command == "list":
        print(";".join(check.name for check in CHECKS))
        return 0
    checks_by_name = {check.name: check for check in CHECKS}
    if args.name not in checks_by_name or args.work is None:
        parser.error(f"name one of: {', '.join(checks_by_name)}, and --work")
    check = checks_by_name[args.name]
    args.work = args.work.resolve()
    return e2e.judge(lambda checks: run_check(check, args, checks))


if __name__ == "__main__":
    sys.exit(main())
