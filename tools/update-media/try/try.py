#!/usr/bin/env python3
"""update-media try: applies built media under Wine, headless, as a user would.

The set's own programs (disk 1's Corvell.exe and Brevant.bin) run in a fresh
Wine prefix with the Korean locale (code page 949), the set's disk 1 in drive
A:, and an installation recorded under the set's REGISTRY name. A driver
program answers every box and dialog: by default Yes to every question, OK
to every notice, and the disk asked for inserted at every disk prompt; or
from an answers file. Afterwards it shows the installed files, the temp
folder and what is scheduled for the restart.

The update-media tool starts this script with the drivers it found
(--driver, one per Windows build).
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no caches beside the script

HERE = os.path.dirname(os.path.abspath(__file__))
# Installed, the Wine helpers lie beside this script; in the source tree they
# are those of the Wine tests.
for folder in (HERE, os.path.join(HERE, "..", "..", "..", "tests", "wine")):
    if os.path.exists(os.path.join(folder, "winelab.py")):
        sys.path.insert(0, os.path.abspath(folder))
        break

import winelab  # noqa: E402
from report import file_times, restart_schedule, show_files, show_transcript  # noqa: E402
from trialset import TrialError, find_name, find_program, machine_of, read_answers, read_info, read_set  # noqa: E402

COMPLETED = 0
NOT_COMPLETED = 1
USAGE = 2

ANSWERS_HELP = """\
answers file (--answers): UTF-8 text, one action a line; blank lines and
lines starting with '#' are skipped. Each box or dialog takes the actions up
to and including one click, in order:
  click <id>          click the button with that control id: 1 OK, 2 Cancel,
                      6 Yes, 7 No (the replace questions use 6 and 7 too)
  click-text <text>   click the button whose text is exactly <text>
  disk <n>            before the click, put the set's disk n in drive A:
  auto                answer this box and every later one by default
A box left without an answer stops the trial (not completed).
"""


def check_host(needs_screenshots):
    if sys.platform.startswith("win"):
        raise TrialError("a trial needs Linux with Wine")
    find_program(winelab.WINE, "install Wine (Debian: apt-get install wine wine64 fonts-wine)")
    find_program("Xvfb", "install Xvfb, which shows the windows headless (Debian: apt-get install xvfb)")
    if needs_screenshots:
        find_program("import", "install ImageMagick for the screenshots (Debian: apt-get install imagemagick)")


def choose_driver(drivers, machine):
    """The driver built for the engine's machine, else any that exists."""
    existing = [d for d in drivers if os.path.exists(d)]
    for driver in existing:
        if machine_of(driver) == machine:
            return driver
    if existing:
        return existing[0]
    raise TrialError("the Wine driver (wine-driver.exe) is missing: build it with the Windows build "
                     "(cmake --build BUILD --target wine-driver) or install update-media with it")


def check_engine_runs(machine):
    if machine == "i686" and not (os.path.exists("/usr/lib/wine/wine") or
                                  os.path.isdir("/usr/lib/i386-linux-gnu/wine")):
        raise TrialError("the set's programs are 32-bit Windows programs, and this Wine runs only 64-bit ones: "
                         "install the 32-bit Wine (Debian: dpkg --add-architecture i386; apt-get update; "
                         "apt-get install wine32), or build the set with --programs of an x86_64 build")


def install(prefix, work, info, install_dir, installed, machine):
    """Records the installation as the application's setup does and lays out
    its files. An update of the expansion (a MODE other than NORMAL) finds
    the expansion edition recorded too; for one of the base application it
    is not."""
    install_path = prefix.unix_path(install_dir)
    os.makedirs(install_path, exist_ok=True)
    if installed:
        shutil.copytree(installed, install_path, dirs_exist_ok=True)
    registry = info.get("REGISTRY", "")
    if registry:
        import media  # the sample installation's registry entries
        expansion = info.get("ZELVANREGISTRY") if info.get("MODE", "NORMAL").upper() != "NORMAL" else None
        reg = os.path.join(work, "installation.reg")
        winelab.write_registry_file(reg, media.sample_registry(registry, install_dir, expansion, 1))
        # A 32-bit engine reads HKLM\SOFTWARE through the 32-bit view.
        prefix.regedit(reg, machine)


def make_template(lab):
    """The prefix template of the lab folder; made once and reused."""
    template = os.path.join(lab, "template")
    stamp = os.path.join(lab, "template.ready")
    if not os.path.exists(stamp):
        print("== making a fresh Wine prefix (Korean locale, code page 949)")
        winelab.make_template(template, lambda text: print("   " + text))
        open(stamp, "w").close()
    return template


def trial(options):
    check_host(options.screenshots is not None)
    script = read_answers(options.answers) if options.answers is not None else "auto\n"
    if options.installed is not None and not os.path.isdir(options.installed):
        raise TrialError("--installed '%s' is not a folder" % options.installed)
    install_dir = options.install_dir
    work = tempfile.mkdtemp(prefix="update-media-try-")
    try:
        disks = read_set(os.path.abspath(options.out_dir), work)
        info = read_info(disks[1])
        app_name, registry = info.get("APPNAME", ""), info.get("REGISTRY", "")
        if install_dir is None:
            install_dir = "C:\\Program Files\\" + app_name
        if not re.match(r"[cC]:\\", install_dir):
            raise TrialError("the install folder must be on drive C: (as C:\\...), not '%s'" % install_dir)
        install_dir = install_dir.rstrip("\\")
        for program in ("Corvell.exe", "Brevant.bin"):
            if find_name(disks[1], program) is None:
                raise TrialError("disk 1 holds no %s: a set made by update-media build holds it" % program)
        machine = machine_of(find_name(disks[1], "Brevant.bin"))
        check_engine_runs(machine)
        driver = choose_driver(options.driver, machine)
        if not registry:
            print("warning: the info file names no REGISTRY: no installation can be recorded, "
                  "and the update will say it is not set up")

        lab = os.path.abspath(options.lab) if options.lab else work
        os.makedirs(lab, exist_ok=True)
        winelab.use_korean_locale(lab)
        template = make_template(lab)
        # Times as the Korean system in the prefix shows them.
        os.environ["TZ"] = winelab.WINE_ENVIRONMENT["TZ"]
        time.tzset()

        print("== the set: %s, %d disk%s, programs for %s" % (
            options.out_dir, len(disks), "" if len(disks) == 1 else "s", machine or "an unknown machine"))
        print("   application %s, registry name %s%s" % (
            app_name or "(none)", registry or "(none)",
            ", an update of the expansion" if info.get("MODE", "NORMAL").upper() != "NORMAL" else ""))
        copies = os.path.join(work, "disks")
        for number, folder in disks.items():
            shutil.copytree(folder, os.path.join(copies, str(number)))
        medium = os.path.join(work, "medium")
        shutil.copytree(disks[1], medium)

        with winelab.Display() as display:
            prefix = winelab.copy_prefix(template, os.path.join(work, "prefix"), display.name)
            prefix.start_server()
            prefix.drive("a", medium)
            install(prefix, work, info, install_dir, options.installed, machine)
            install_path = prefix.unix_path(install_dir)
            temp_path = prefix.unix_path("C:\\TEMP")
            before = file_times(install_path)
            temp_before = file_times(temp_path)
            print("== installed in %s%s" % (install_dir, "" if registry else " (not recorded)"))
            show_files("   before the update:", before)

            on_window = None
            if options.screenshots:
                shots = os.path.abspath(options.screenshots)
                os.makedirs(shots, exist_ok=True)

                def on_window(number, description):
                    display.screenshot(os.path.join(shots, "%02d.png" % number))

            print("== running A:\\%s (%s answers)" % (os.path.basename(find_name(medium, "Corvell.exe")),
                                                     "the file's" if options.answers else "the default"))
            try:
                code, transcript = winelab.run_driver(
                    prefix, driver, script, os.path.join(work, "transcript.txt"),
                    program="A:\\" + os.path.basename(find_name(medium, "Corvell.exe")), timeout=60,
                    pause_dir=os.path.join(work, "pause"), on_window=on_window,
                    driver_options=["--disks", winelab.windows_path(copies)])
            finally:
                prefix.stop()
        texts = show_transcript(transcript)

        print("== after the update")
        after = file_times(install_path)
        show_files("   installed in %s:" % install_dir, after, before)
        show_files("   left in the temp folder C:\\TEMP:", {
            name: entry for name, entry in file_times(temp_path).items() if temp_before.get(name) != entry})
        print("   scheduled for the restart:")
        for line in restart_schedule(prefix) or ["(nothing)"]:
            print("    " + line)
        if options.screenshots:
            print("   screenshots of every box and dialog: %s" % os.path.abspath(options.screenshots))

        done_text = "「%s」의 업데이트를 완료했습니다." % app_name
        completed = code == 0 and done_text in texts
        if completed:
            print("== the update completed")
            return COMPLETED
        if "cannot start the program" in transcript:
            print("== Wine could not start the set's launcher")
        else:
            print("== the update did not complete")
        return NOT_COMPLETED
    finally:
        if options.keep:
            print("   work folder kept: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(
        prog="update-media try",
        usage="update-media try OUTDIR [--install-dir PATH] [--installed DIR] [--answers FILE] "
              "[--screenshots DIR]",
        description="Applies built media under Wine, headless: a fresh Wine prefix with the Korean\n"
                    "locale, the set's disk 1 in drive A:, an installation recorded under the set's\n"
                    "REGISTRY name, every box answered. Exit code 0: the update completed; 1: it did\n"
                    "not; 2: no trial (a usage error, a missing tool, no set in OUTDIR).",
        epilog=ANSWERS_HELP, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out_dir", metavar="OUTDIR",
                        help="the set as build wrote it: disk1, disk2, ... folders or disk1.img, disk2.img, ...")
    parser.add_argument("--install-dir", metavar="PATH",
                        help="the install folder recorded in the registry (default: C:\\Program Files\\APPNAME)")
    parser.add_argument("--installed", metavar="DIR", help="files of the installation, copied into the install "
                        "folder with their times (default: none)")
    parser.add_argument("--answers", metavar="FILE", help="the answers to give (default: Yes, OK, disks inserted)")
    parser.add_argument("--screenshots", metavar="DIR", help="save a screenshot of every box and dialog here")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (prefix, disks, transcript)")
    parser.add_argument("--lab", help=argparse.SUPPRESS)  # a folder whose prefix template is reused (tests)
    parser.add_argument("--driver", action="append", default=[], help=argparse.SUPPRESS)
    options = parser.parse_args()
    try:
        return trial(options)
    except (TrialError, winelab.WineError) as error:
        print("update-media try: %s" % error, file=sys.stderr)
        return USAGE if isinstance(error, TrialError) else NOT_COMPLETED


if __name__ == "__main__":
    sys.stdout.reconfigure(line_buffering=True)
    sys.exit(main())
