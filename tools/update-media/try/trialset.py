"""What a trial is given: the set as the tool reads it (disk folders, floppy
images or one folder), its info file and programs, and the answers file."""
import json
import os
import re
import shutil
import subprocess

from infofile import InfoFile


class TrialError(Exception):
    """A problem before the update could be tried; its text says what to do."""


def find_program(name, hint):
    if os.path.sep in name:
        found = name if os.access(name, os.X_OK) else None
    else:
        found = shutil.which(name)
    if found is None:
        raise TrialError("%s is missing: %s" % (name, hint))
    return found


def find_name(folder, name):
    """The entry of folder called name, compared without regard to case, or None."""
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


class TrialSet:
    """The set laid out one folder a disk by update-media disks, the tool's
    reader of a set: disk(n) is the folder of what the engine finds as disk
    n (None when no medium holds its marker), start the medium the update
    starts from, root the folder that holds them as 1, 2, ... and start;
    zone is the users' time zone, in which a floppy image's times were
    read, and tz the value of TZ that gives a program that zone."""

    def __init__(self, disks, start=None, zone="Asia/Seoul", tz="KST-9", root=None):
        self.disks = disks
        self.root = root
        self.start = start if start is not None else disks.get(1)
        self.zone = zone
        self.tz = tz

    def disk(self, number):
        return self.disks.get(number)


def read_set(out_dir, work, tool):
    """The set in out_dir as the tool reads it (its disk folders, floppy
    images or one folder), laid out in work/disks with the files' times."""
    result = subprocess.run([tool, "disks", "--json", out_dir, os.path.join(work, "disks")],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        answer = json.loads(result.stdout.decode("utf-8"))
    except ValueError:
        answer = {"error": (result.stdout + result.stderr).decode("utf-8", "replace").strip() or
                  "update-media disks exited with %d" % result.returncode}
    if result.returncode != 0 or "error" in answer:
        raise TrialError(answer.get("error", "update-media disks failed"))
    disks = {int(number): folder for number, folder in answer["disks"].items()}
    return TrialSet(disks, answer["start"], answer["timeZone"], answer["tz"], os.path.join(work, "disks"))


def read_info(disk1):
    """The set's info file, read as the engine reads it."""
    path = find_name(disk1, "Corvell.fix")
    if path is None:
        raise TrialError("disk 1 holds no Corvell.fix: is it a set made by update-media build?")
    with open(path, "rb") as f:
        return InfoFile(f.read())


def find_path(root, windows_name):
    """The host path of a Windows path below root (backslashes, code page 949
    bytes), each name found without regard to case as Wine finds it; None
    when a part is missing."""
    path = root
    for part in windows_name.decode("cp949", errors="replace").split("\\"):
        if not os.path.isdir(path):
            return None
        path = find_name(path, part)
        if path is None:
            return None
    return path


def read_answers(path):
    """The answers file's text, each line checked against the driver's script format."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as error:
        raise TrialError("cannot read the answers file '%s': %s" % (path, error))
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if line and not line.startswith("#") and not re.fullmatch(r"click \d+|click-text .+|disk .+|auto", line):
            raise TrialError("%s:%d: not an answer: '%s' (click ID, click-text TEXT, disk N or auto)"
                             % (path, number, line))
    return text
