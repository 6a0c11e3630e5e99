"""What a trial is given: the set as build wrote it (disk folders or floppy
images), its info file and programs, and the answers file."""
import os
import re
import shutil
import struct
import subprocess

from infofile import InfoFile

MACHINES = {0x14C: "i686", 0x8664: "x86_64"}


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


def disk_number(name, suffix):
    match = re.fullmatch(r"disk([1-9][0-9]*)" + re.escape(suffix), name, re.IGNORECASE)
    return int(match.group(1)) if match else None


DEFAULT_ZONE = "Asia/Seoul"
ZONE_FOLDER = "/usr/share/zoneinfo"
# Zones as a Korean user's Windows reads the disks, knowing no past rules:
# the same on every computer, with no time zone database.
FIXED_ZONES = {"Asia/Seoul": "KST-9", "UTC": "UTC0"}
# mtools as nothing of the maker's sets it (no ~/.mtoolsrc, every global
# setting at mtools' own default), names in UTF-8 whatever the locale.
MTOOLS_ENVIRONMENT = {
    "HOME": "/dev/null", "MTOOLSRC": "/dev/null", "LC_ALL": "C.UTF-8",
    "MTOOLS_LOWER_CASE": "0", "MTOOLS_FAT_COMPATIBILITY": "0", "MTOOLS_SKIP_CHECK": "0", "MTOOLS_NO_VFAT": "0",
    "MTOOLS_RATE_0": "0", "MTOOLS_RATE_ANY": "0", "MTOOLS_NAME_NUMERIC_TAIL": "1", "MTOOLS_DOTTED_DIR": "0",
    "MTOOLS_TWENTY_FOUR_HOUR_CLOCK": "1", "MTOOLS_DATE_STRING": "yyyy-mm-dd", "MTOOLS_LOCK_TIMEOUT": "30",
    "DEFAULT_CODEPAGE": "850",
}


class TrialSet:
    """The set's disks as folders: disk(n) is the folder that holds disk n
    (the one folder of a one-folder set holds every disk); zone is the time
    zone of the users, in which a floppy image's times are read, and tz the
    value of TZ that gives a program that zone."""

    def __init__(self, folders, one_folder, zone):
        self.folders = folders
        self.one_folder = one_folder
        self.zone = zone
        self.tz = tz_value(zone)

    def disk(self, number):
        return self.folders[1] if self.one_folder else self.folders.get(number)


def users_zone(out_dir):
    """The time-zone line of build's note of the disks (disk-format.txt, read
    as a person may have edited it), else Asia/Seoul."""
    zone = DEFAULT_ZONE
    note = find_name(out_dir, "disk-format.txt")
    if note is not None:
        with open(note, "rb") as f:
            text = f.read().decode("utf-8-sig", errors="replace")
        for line in text.splitlines():
            key, equals, value = line.partition("=")
            if equals and key.strip().lower() == "time-zone" and value.strip():
                zone = value.strip()
    return zone


def tz_value(zone):
    """TZ for a zone: Asia/Seoul and UTC as the users' Windows reads them
    (UTC+9 and UTC all year), any other from the system's time zone
    database; refused when the system has no such zone."""
    if zone in FIXED_ZONES:
        return FIXED_ZONES[zone]
    path = os.path.join(ZONE_FOLDER, zone)
    try:
        if re.fullmatch(r"[A-Za-z0-9_+-][A-Za-z0-9/_+-]*", zone) and ".." not in zone:
            with open(path, "rb") as f:
                if f.read(4) == b"TZif":
                    return ":" + path
    except OSError:
        pass
    raise TrialError("the users' time zone '%s' (disk-format.txt) is not known to this system (%s holds none of "
                     "that name): install its time zone data (Debian: apt-get install tzdata)" % (zone, ZONE_FOLDER))


def read_set(out_dir, work):
    """The set as build wrote it: its disk folders as they are, its floppy
    images unpacked with mtools (times read in the users' zone), or the one
    folder of a one-folder set."""
    if not os.path.isdir(out_dir):
        raise TrialError("'%s' is not a folder" % out_dir)
    folders, images = {}, {}
    for name in os.listdir(out_dir):
        path = os.path.join(out_dir, name)
        if os.path.isdir(path) and disk_number(name, "") is not None:
            folders[disk_number(name, "")] = path
        elif os.path.isfile(path) and disk_number(name, ".img") is not None:
            images[disk_number(name, ".img")] = path
    if folders and images:
        raise TrialError("'%s' holds both disk folders and disk images: give a folder with one kind" % out_dir)
    zone = users_zone(out_dir)
    tz = tz_value(zone)
    if images:
        mcopy = find_program("mcopy", "install mtools to read disk images (Debian: apt-get install mtools)")
        # FAT keeps local times: read them as the users' system does.
        environment = dict(os.environ, TZ=tz, **MTOOLS_ENVIRONMENT)
        for number, image in sorted(images.items()):
            folder = os.path.join(work, "images", str(number))
            os.makedirs(folder)
            result = subprocess.run([mcopy, "-s", "-m", "-n", "-i", image, "::*", folder + "/"], env=environment,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if result.returncode != 0:
                raise TrialError("cannot read the disk image '%s': %s" % (
                    image, result.stdout.decode(errors="replace").strip()))
            folders[number] = folder
    one_folder = not folders and find_name(out_dir, "Corvell.fix") is not None
    if one_folder:
        folders[1] = out_dir  # a one-folder set (build --one-dir): every disk at once
    if 1 not in folders:
        raise TrialError("'%s' holds no disk 1 (a folder disk1 or an image disk1.img, as build writes them) "
                         "and no Corvell.fix of a one-folder set" % out_dir)
    return TrialSet(folders, one_folder, zone)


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


def machine_of(path):
    """The machine a Windows program is made for, from its PE header."""
    with open(path, "rb") as f:
        head = f.read(4096)
    if head[:2] == b"MZ" and len(head) >= 0x40:
        at = struct.unpack_from("<I", head, 0x3C)[0]
        if head[at:at + 4] == b"PE\0\0" and len(head) >= at + 6:
            return MACHINES.get(struct.unpack_from("<H", head, at + 4)[0])
    return None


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
