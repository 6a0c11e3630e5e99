#!/usr/bin/env python3
"""update-media try: applies built media under Wine, headless, as a user would.

The set's own programs (disk 1's Corvell.exe and Brevant.bin) run in a Wine
prefix of their own with the Korean locale (code page 949), copied from a
template kept in the cache folder, the set's disk 1 in drive A:, and an
installation recorded under the set's REGISTRY name. A driver program
answers every box and dialog: by default Yes to every question, OK to every
notice, and the disk asked for inserted at every disk prompt; or from an
answers file. Afterwards it shows the installed files, the temp folder and
what is scheduled for the restart, and every other file created, changed or
removed anywhere on drive C, and compares every installed file with what the
set installs.

The update-media tool starts this script with the drivers it found
(--driver, one per Windows build) and itself (--update-media), whose expand
unpacks the set's packed files.
"""
import argparse
import os
import shutil
import sys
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
from drivechanges import below, changes, is_below, listing, own_folders  # noqa: E402
from installation import Installation  # noqa: E402
from installfolder import check_install_dir, default_install_dir  # noqa: E402
from outcome import (ENGINE_COPY, PLATFORM_TEMP_NAME, Expander, declined_names, engine_temp_names,  # noqa: E402
                     installed_problems, only_engines_deletions, reported_done, stray_changes)
from report import restart_schedule, show_files, show_transcript  # noqa: E402
from trialcache import TrialCache, default_folder  # noqa: E402
from trialprocesses import Interrupted, TrialProcesses, stop_on_signals  # noqa: E402
from trialset import TrialError, find_name, find_program, read_answers, read_info, read_set  # noqa: E402

COMPLETED = 0
NOT_COMPLETED = 1
NO_TRIAL = 2
TEMP = "C:\\TEMP"  # the temp folder of every prefix (winelab's template)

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


def machine_of(path):
    """The machine a Windows program is made for ("i686", "x86_64"), or None."""
    try:
        return winelab.target_of(path)
    except (OSError, winelab.WineError):
        return None


def choose_driver(drivers, machine):
    """The driver built for the engine's machine, else any that exists."""
    existing = [d for d in drivers if os.path.exists(d)]
    for driver in existing:
        if machine_of(driver) == machine:
            return driver
    if existing:
        return existing[0]
    raise TrialError("the Wine driver (wine-driver.exe) is missing: build it with the Windows programs "
                     "(cmake --build BUILD --target Corvell Brevant wine-driver) and install update-media again")


def check_engine_runs(machine):
    if machine == "i686" and not (os.path.exists("/usr/lib/wine/wine") or
                                  os.path.isdir("/usr/lib/i386-linux-gnu/wine")):
        raise TrialError("the set's programs are 32-bit Windows programs, and this Wine runs only 64-bit ones: "
                         "install the 32-bit Wine (Debian: dpkg --add-architecture i386; apt-get update; "
                         "apt-get install wine32), or build the set with --programs of an x86_64 build")


def install(prefix, work, info, install_dir, installed, machine, family):
    """Records the installation as the application's setup does and lays out
    its files. An update of the expansion (a MODE other than NORMAL) finds
    the expansion edition recorded too; for one of the base application it
    is not. On the 95 family, Wine tells the engine alone that it runs there."""
    install_path = prefix.unix_path(install_dir)
    os.makedirs(install_path, exist_ok=True)
    if installed is not None:
        installed.copy(install_path)
    registry = info.text("REGISTRY")
    if registry or family == "95":
        import media  # the sample installation's registry entries
        expansion = info.text("ZELVANREGISTRY") if info.is_expansion_update() else None
        reg = os.path.join(work, "installation.reg")
        winelab.write_registry_file(reg, media.sample_registry(
            registry, install_dir, expansion if registry else None, 1, uninstall=bool(registry),
            win98=family == "95"))
        # A 32-bit engine reads HKLM\SOFTWARE through the 32-bit view.
        prefix.regedit(reg, machine)


def read_wininit(drive_c):
    """The bytes of the Windows folder's WININIT.INI, or None."""
    windows = os.path.join(drive_c, "windows")
    path = find_name(windows, "wininit.ini") if os.path.isdir(windows) else None
    if path is None:
        return None
    with open(path, "rb") as f:
        return f.read()


def show_changes(title, names, before, after, folder=None):
    """Prints the files of names (below C:\\) as they are after the update,
    each marked new or replaced, and those gone as removed: named from
    folder, or else in full."""
    def shown(files):
        return below(files, folder) if folder is not None else {"C:\\" + name: entry for name, entry in files.items()}

    show_files(title, shown({name: after[name] for name in names if name in after}),
               shown({name: before[name] for name in names if name in before}))


def trial(options):
    """Makes the trial's work folder in the cache folder and ends every
    process of the trial before it goes, however the trial ends."""
    check_host(options.screenshots is not None)
    script = read_answers(options.answers) if options.answers is not None else "auto\n"
    installed = None
    if options.installed is not None:
        if not os.path.isdir(options.installed):
            raise TrialError("--installed '%s' is not a folder" % options.installed)
        installed = Installation(options.installed)
        for warning in installed.warnings():
            print("warning: --installed: " + warning)
        for note in installed.notes():
            print("   --installed: " + note)
    if not options.update_media or not os.path.exists(options.update_media):
        raise TrialError("the trial is started by update-media try, which names itself (--update-media)")
    cache = TrialCache(options.lab or default_folder(), kept_by_caller=options.lab is not None)
    with TrialProcesses() as processes:
        cache.sweep(processes)
        work, lock = cache.new_trial()
        try:
            with lock:
                return run_trial(options, script, installed, cache, work, processes)
        finally:
            processes.close()
            if options.keep:
                cache.keep(work)
                print("   work folder kept: %s" % work)
            else:
                shutil.rmtree(work, ignore_errors=True)


def run_trial(options, script, installed, cache, work, processes):
    the_set = read_set(os.path.abspath(options.out_dir), work, options.update_media)
    disk1 = the_set.start
    info = read_info(disk1)
    app_name, registry = info.keys.get(b"APPNAME", b""), info.text("REGISTRY")
    longest = max([len(entry.install_name) for entry in info.entries] + [0])
    if options.install_dir is None:
        install_dir = default_install_dir(app_name.decode("cp949", "replace"), longest)
    else:
        install_dir = check_install_dir(options.install_dir, longest)
    for program in ("Corvell.exe", "Brevant.bin"):
        if find_name(disk1, program) is None:
            raise TrialError("disk 1 holds no %s: a set made by update-media build holds it" % program)
    machine = machine_of(find_name(disk1, "Brevant.bin"))
    check_engine_runs(machine)
    driver = choose_driver(options.driver, machine)
    if not registry:
        print("warning: the info file names no REGISTRY: no installation can be recorded, "
              "and the update will say it is not set up")

    winelab.use_korean_locale(cache.folder)
    # Times as the users' system shows them.
    winelab.WINE_ENVIRONMENT = dict(winelab.WINE_ENVIRONMENT, TZ=the_set.tz)
    os.environ["TZ"] = the_set.tz
    time.tzset()

    disks = the_set.disks
    print("== the set: %s, %d disk%s, programs for %s" % (
        options.out_dir, len(disks), "" if len(disks) == 1 else "s", machine or "an unknown machine"))
    print("   application %s, registry name %s%s" % (
        app_name.decode("cp949", "replace") or "(none)", registry or "(none)",
        ", an update of the expansion" if info.is_expansion_update() else ""))
    if options.family == "95":
        print("   the engine runs as on the Windows 95 family (Wine plays Windows 98 for Brevant.bin)")
    copies = the_set.root  # the disks as folders 1, 2, ..., from which the driver inserts them
    medium = os.path.join(work, "medium")
    shutil.copytree(disk1, medium)

    display = processes.start_display()
    prefix = cache.copy_template(os.path.join(work, "prefix"), display.name, processes, print)
    prefix.start_server()
    prefix.drive("a", medium)
    drive_c = prefix.unix_path("C:\\")
    own_folders(drive_c)
    install(prefix, work, info, install_dir, installed, machine, options.family)
    install_path = prefix.unix_path(install_dir)
    wininit_before = read_wininit(drive_c)
    drive_before = listing(drive_c)
    before = below(drive_before, install_dir[3:])
    print("== installed in %s%s" % (install_dir, "" if registry else " (not recorded)"))
    show_files("   before the update:", before)

    on_window = None
    if options.screenshots:
        shots = os.path.abspath(options.screenshots)
        os.makedirs(shots, exist_ok=True)

        def on_window(number, description):
            display.screenshot(os.path.join(shots, "%02d.png" % number))

    launcher = os.path.basename(find_name(medium, "Corvell.exe"))
    print("== running A:\\%s (%s answers)" % (launcher, "the file's" if options.answers else "the default"))
    code, transcript = winelab.run_driver(
        prefix, driver, script, os.path.join(work, "transcript.txt"), program="A:\\" + launcher, timeout=60,
        pause_dir=os.path.join(work, "pause"), on_window=on_window,
        driver_options=["--disks", winelab.windows_path(copies)])
    prefix.stop()
    windows = show_transcript(transcript)

    print("== after the update")
    drive_after = listing(drive_c)
    changed = changes(drive_before, drive_after)
    after = below(drive_after, install_dir[3:])
    show_files("   installed in %s:" % install_dir, after, before)
    in_temp = [name for name in changed if is_below(name, TEMP[3:]) and not is_below(name, install_dir[3:])]
    show_changes("   left in the temp folder %s:" % TEMP, in_temp, drive_before, drive_after, TEMP[3:])
    elsewhere = [name for name in changed if not is_below(name, TEMP[3:]) and not is_below(name, install_dir[3:])]
    show_changes("   changed elsewhere on drive C:", elsewhere, drive_before, drive_after)
    print("   scheduled for the restart:")
    for line in restart_schedule(prefix) or ["(nothing)"]:
        print("    " + line)
    if options.screenshots:
        print("   screenshots of every box and dialog: %s" % os.path.abspath(options.screenshots))

    left_aside = {name.split("\\")[-1].lower() for name in after if PLATFORM_TEMP_NAME.fullmatch(name.split("\\")[-1])}
    stray = stray_changes(changed, install_dir[3:], TEMP[3:], engine_temp_names(info), only_engines_deletions(
        wininit_before, read_wininit(drive_c), TEMP + "\\" + ENGINE_COPY, left_aside))
    if stray:
        print("== the update changed files outside its install folder:")
        for name in stray:
            print("   C:\\%s (%s)" % (name, changed[name]))
    if code == 0 and reported_done(windows, app_name):
        problems = installed_problems(info, the_set, install_path, Expander(options.update_media, work), before,
                                      declined_names(windows))
        if not problems and not stray:
            print("== the update completed")
            return COMPLETED
        if problems:
            print("== the engine reported completion, but the installed files are not what the set installs:")
            for problem in problems:
                print("   " + problem)
        print("== the update did not complete")
        return NOT_COMPLETED
    if "cannot start the program" in transcript:
        print("== Wine could not start the set's launcher")
    else:
        print("== the update did not complete")
    return NOT_COMPLETED


def main():
    parser = argparse.ArgumentParser(
        prog="update-media try",
        usage="update-media try OUTDIR [--install-dir PATH] [--installed DIR] [--answers FILE] "
              "[--family nt|95] [--screenshots DIR] [--keep]",
        description="Applies built media under Wine, headless: a Wine prefix with the Korean locale,\n"
                    "the set's disk 1 in drive A:, an installation recorded under the set's REGISTRY\n"
                    "name, every box answered. Exit code 0: the update completed, every installed\n"
                    "file holds what the set installs and nothing changed on drive C outside the\n"
                    "install folder but the engine's own temp files; 1: it did not; 2: no trial, or\n"
                    "none to the end (a usage error, a missing tool, no set in OUTDIR, Wine or Xvfb\n"
                    "failing, interrupted). The Wine prefix template is kept for later trials in\n"
                    "$XDG_CACHE_HOME/zema-update/try (else ~/.cache/zema-update/try).",
        epilog=ANSWERS_HELP, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out_dir", metavar="OUTDIR",
                        help="the set as build wrote it: disk1, disk2, ... folders or disk1.img, disk2.img, ...")
    parser.add_argument("--install-dir", metavar="PATH",
                        help="the install folder recorded in the registry (default: C:\\Program Files\\ and "
                             "APPNAME made a valid folder name)")
    parser.add_argument("--installed", metavar="DIR", help="files of the installation, copied into the install "
                        "folder with their times (default: none)")
    parser.add_argument("--answers", metavar="FILE", help="the answers to give (default: Yes, OK, disks inserted)")
    parser.add_argument("--family", choices=("nt", "95"), default="nt",
                        help="the Windows family the engine sees (default: nt; 95 as Wine plays Windows 98)")
    parser.add_argument("--screenshots", metavar="DIR", help="save a screenshot of every box and dialog here")
    parser.add_argument("--keep", action="store_true", help="keep the work folder (prefix, disks, transcript)")
    parser.add_argument("--lab", help=argparse.SUPPRESS)  # the Wine tests' folder, whose template is reused
    parser.add_argument("--driver", action="append", default=[], help=argparse.SUPPRESS)
    parser.add_argument("--update-media", help=argparse.SUPPRESS)  # the tool that started the trial
    options = parser.parse_args()
    stop_on_signals()
    try:
        return trial(options)
    except TrialError as error:
        print("update-media try: %s" % error, file=sys.stderr)
    except winelab.WineError as error:
        print("update-media try: Wine failed: %s" % error, file=sys.stderr)
    except (KeyboardInterrupt, Interrupted):
        print("update-media try: interrupted; the trial's processes are ended", file=sys.stderr)
    except Exception as error:  # a report, never a traceback
        print("update-media try: %s: %s" % (type(error).__name__, error), file=sys.stderr)
    return NO_TRIAL


if __name__ == "__main__":
    sys.stdout.reconfigure(line_buffering=True)
    sys.exit(main())
