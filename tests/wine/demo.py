#!/usr/bin/env python3
"""The demo: a sample update run from its medium under Wine.

Makes a sample medium of two disks (a plain file, a file packed by
mscompress, a file split over both disks whose parts are packed by the
makers' tool, a file in a subdirectory), sets up a sample installation
registered in a fresh Wine prefix, and runs A:\\Corvell.exe (of the
build given: scripts/demo gives the i686 one, which ships; the installation
is registered in the registry view its programs read).

With a display (DISPLAY set, no --headless) you click through the boxes
yourself and press Enter here when the update asks for disk 2. Without one it
runs under Xvfb with a default script of answers, saves a screenshot of every
box and dialog, and tells what happened step by step.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import media  # noqa: E402
import winelab  # noqa: E402
from media import TIME_LATER, TIME_OLD, Packed  # noqa: E402

APP_NAME = "샘플 게임"
INSTALL_DIR = "C:\\Program Files\\샘플 게임"
README = ("샘플 게임 업데이트 안내\r\n버전 2.0의 새 기능을 담았습니다.\r\n").encode("cp949")
MAIN_EXE = media.pattern(11, 6000)
DATA_PAK = media.pattern(12, 16000)
VOICE_DAT = media.pattern(13, 4000)

INFO = media.info_file([
    "; ZEMA sample update, two disks",
    "APPNAME=" + APP_NAME,
    "REGISTRY=SampleGame",
    "ZELVANREGISTRY=SampleGameExpansion",
    "MODE=NORMAL",
    "1:README.TXT",
    "1:MAIN.EX_>MAIN.EXE",
    "1+2:DATA.PA_>DATA.PAK",
    "2:SOUND\\VOICE.DAT",
])
PARTS = media.split(DATA_PAK, 2)
DISKS = {
    1: {"README.TXT": README, "MAIN.EX_": Packed(MAIN_EXE), "DATA.PA1_": Packed(PARTS[0], "update-media")},
    2: {"DATA.PA2_": Packed(PARTS[1], "update-media"), "SOUND\\VOICE.DAT": VOICE_DAT},
}
# README.TXT is older than the new one (copied without a question); MAIN.EXE
# and DATA.PAK are newer (the user is asked); SOUND\VOICE.DAT is missing.
INSTALLED = {
    "README.TXT": (b"version 1.0\r\n", TIME_OLD),
    "MAIN.EXE": (b"main program 1.5", TIME_LATER),
    "DATA.PAK": (b"data 1.5", TIME_LATER),
    "Setup.log": (b"installed\r\n", TIME_OLD),
}
# Yes to the update, Yes to replacing MAIN.EXE (dialog 103), disk 2 inserted
# at its prompt, Yes to replacing DATA.PAK (dialog 104), OK to the report and
# to the restart notice.
ANSWERS = "click 6\nclick 6\ndisk D:\\2\nclick 1\nclick 6\nclick 1\nclick 1\n"


def build_medium(out, paths, packer):
    disks = os.path.join(out, "disks")
    for number, files in DISKS.items():
        folder = os.path.join(disks, str(number))
        media.write_files(folder, dict(files, **{"disk%d.fix" % number: b""}), packer)
    first = os.path.join(disks, "1")
    shutil.copy(paths["launcher"], first)
    shutil.copy(paths["engine"], first)
    media.write_files(first, {"Corvell.fix": INFO}, packer)
    medium = os.path.join(out, "medium")
    shutil.copytree(first, medium)
    return disks, medium


def install_sample(prefix, out, target):
    reg = os.path.join(out, "installation.reg")
    winelab.write_registry_file(reg, media.sample_registry("SampleGame", INSTALL_DIR, "SampleGameExpansion", 0))
    prefix.regedit(reg, target)
    install = prefix.unix_path(INSTALL_DIR)
    os.makedirs(os.path.join(install, "SOUND"), exist_ok=True)
    for name, (data, mtime) in INSTALLED.items():
        path = os.path.join(install, name)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))


def show_folder(title, folder):
    """Lists a folder with sizes and last-write times in Seoul time, as the
    Korean system in the prefix shows them."""
    print(title)
    for root, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            path = os.path.join(root, name)
            status = os.stat(path)
            print("    %-18s %6d bytes  %s" % (os.path.relpath(path, folder).replace(os.sep, "\\"), status.st_size,
                                             time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(status.st_mtime))))


def summarise(number, description):
    """One step of the run in a few words, from the driver's description."""
    caption = re.search(r'^  caption "(.*)"$', description, re.M)
    texts = [t for t in re.findall(r'^  static \d+ "(.*)"$', description, re.M) if t]
    lines = ["%d. %s" % (number, caption.group(1) if caption else "?")]
    for text in texts:
        lines.append("     " + text.replace("\\n", " / ").replace("\\r", ""))
    return "\n".join(lines)


def run_headless(prefix_path, paths, out):
    shots = os.path.join(out, "screenshots")
    if os.path.exists(shots):
        shutil.rmtree(shots)
    os.makedirs(shots)
    with winelab.Display() as display:
        prefix = winelab.Prefix(prefix_path, display.name)

        def on_window(number, description):
            path = os.path.join(shots, "%02d.png" % number)
            display.screenshot(path)
            subprocess.run(["convert", path, "-trim", "+repage", "-bordercolor", "black", "-border", "8", path],
                           check=False)
            print(summarise(number, description))
            answer = ANSWER_WORDS.get(number)
            if answer:
                print("     -> " + answer)
            print("     screenshot: " + path)

        code, transcript = winelab.run_driver(prefix, paths["driver"], ANSWERS,
                                              os.path.join(out, "transcript.txt"),
                                              pause_dir=os.path.join(out, "pause"), on_window=on_window)
        prefix.stop()
    return code, shots


ANSWER_WORDS = {
    1: "Yes: update",
    2: "Yes: replace MAIN.EXE (dialog 103)",
    3: "disk 2 inserted, OK",
    4: "Yes: replace DATA.PAK (dialog 104)",
    5: "OK",
    6: "OK",
}


def run_with_display(prefix, disks):
    print("Click through the boxes. When the update asks for disk 2, press Enter here to insert it.")
    process = subprocess.Popen([winelab.WINE, "A:\\Corvell.exe"], env=prefix.environment(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def insert_disk():
        try:
            sys.stdin.readline()
        except (OSError, ValueError):
            return
        prefix.drive("a", os.path.join(disks, "2"))
        print("disk 2 is in drive A: now")

    threading.Thread(target=insert_disk, daemon=True).start()
    process.wait()
    prefix.run([winelab.WINESERVER, "-w"], check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--windows-build", required=True)
    parser.add_argument("--update-media", help="the makers' tool (packs the parts of the split file)")
    parser.add_argument("--out", required=True, help="folder for the prefix, the medium and the screenshots")
    parser.add_argument("--headless", action="store_true", help="use Xvfb and the default answers even with a display")
    options = parser.parse_args()

    paths = {
        "launcher": os.path.join(options.windows_build, "launcher", "Corvell.exe"),
        "engine": os.path.join(options.windows_build, "engine", "Brevant.bin"),
        "driver": winelab.driver_in(options.windows_build),
    }
    for what, path in paths.items():
        if not os.path.exists(path):
            print("missing %s: %s" % (what, path))
            return 1
    os.environ["TZ"] = winelab.WINE_ENVIRONMENT["TZ"]
    time.tzset()
    out = os.path.abspath(options.out)
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(out)

    print("== making a fresh Wine prefix (Korean locale, code page 949)")
    winelab.use_korean_locale(out)
    prefix = winelab.make_template(os.path.join(out, "prefix"), lambda text: print("   " + text))
    print("== making the sample medium: two disks")
    disks, medium = build_medium(out, paths, media.Packer(options.update_media))
    for number in sorted(DISKS):
        show_folder("   disk %d (%s):" % (number, os.path.join(disks, str(number))), os.path.join(disks, str(number)))
    prefix.drive("a", medium)
    prefix.drive("d", disks)
    print("== setting up the sample installation of %s in %s" % (APP_NAME, INSTALL_DIR))
    install_sample(prefix, out, winelab.target_of(paths["launcher"]))
    prefix.stop()
    install = prefix.unix_path(INSTALL_DIR)
    show_folder("   installed before the update:", install)

    print("== running A:\\Corvell.exe")
    headless = options.headless or not os.environ.get("DISPLAY")
    if headless:
        code, shots = run_headless(prefix.path, paths, out)
        if code != 0:
            print("the run did not go as planned; see %s" % os.path.join(out, "transcript.txt"))
    else:
        prefix.display = os.environ["DISPLAY"]
        run_with_display(prefix, disks)
        prefix.stop()

    print("== after the update")
    show_folder("   installed now:", install)
    temp = prefix.unix_path("C:\\TEMP")
    print("   temp folder C:\\TEMP holds: %s" % (", ".join(sorted(os.listdir(temp))) or "nothing"))
    for source, target in prefix.pending_renames():
        print("   to delete at the restart: %s" % source)
    print("== playing the restart (wineboot -r)")
    prefix.display = None
    prefix.restart()
    print("   temp folder C:\\TEMP holds: %s" % (", ".join(sorted(os.listdir(temp))) or "nothing"))
    if headless:
        print("== screenshots of every box and dialog: %s" % shots)
    return 0


if __name__ == "__main__":
    sys.exit(main())
