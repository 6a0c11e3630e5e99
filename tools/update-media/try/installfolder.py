"""The install folder of a trial: a default made from the application's name
that Windows, the engine and the host can all hold, and the checks of one
given with --install-dir."""
from trialset import TrialError

PROGRAM_FILES = "C:\\Program Files\\"
FALLBACK_NAME = "Application"
# Characters that no Windows file name holds, besides the controls 1 to 31.
FORBIDDEN = set(':?*"<>|/\\')
DEVICES = ({"CON", "PRN", "AUX", "NUL"} | {"COM%s" % d for d in "123456789\u00b9\u00b2\u00b3"}
           | {"LPT%s" % d for d in "123456789\u00b9\u00b2\u00b3"})
COMPONENT_UNITS = 255  # a Windows file name, in UTF-16 units
HOST_NAME_BYTES = 255  # a Linux file name, in bytes of UTF-8, as Wine writes it
PATH_BYTES = 259       # the engine's paths, in bytes of code page 949
# The trial records the installation as its setup does: the engine reads the
# install folder from this text, in a buffer that keeps 258 bytes of it.
UNINSTALL_TEXT = "C:\\WINDOWS\\UNINST.EXE -f*%s\\Setup.log"
UNINSTALL_BYTES = 258
SHORTEST = len("C:\\X")  # the shortest install folder there is


def cp949_length(text):
    return len(text.encode("cp949"))


def is_device(name):
    """CON, NUL, COM1 and the like name devices, with any extension too."""
    return name.split(".")[0].rstrip(" ").upper() in DEVICES


def longest_folder(longest_install_name):
    """The most bytes an install folder may have, so that the uninstall text
    and every installed file's path still fit the engine's buffers."""
    return min(UNINSTALL_BYTES - cp949_length(UNINSTALL_TEXT % ""), PATH_BYTES - 1 - longest_install_name)


def room_left(longest_install_name):
    """Why an install folder may have no more than longest_folder bytes, and
    which --install-dir would do."""
    most = longest_folder(longest_install_name)
    if most == PATH_BYTES - 1 - longest_install_name:
        why = "the set's longest install name (%d bytes) leaves %d bytes of the engine's %d-byte paths for it" % (
            longest_install_name, max(most, 0), PATH_BYTES)
    else:
        why = "the uninstall text, from which the engine reads the install folder, holds at most %d bytes of it" % most
    if most < SHORTEST:
        return why + ": no --install-dir fits (C:\\X alone takes %d), shorten the install name" % SHORTEST
    if most == SHORTEST:
        return why + ": only an --install-dir of %d bytes fits (C:\\ and one byte more, as C:\\X)" % SHORTEST
    return why + ": an --install-dir of %d to %d bytes fits (C:\\ and at most %d bytes more)" % (
        SHORTEST, most, most - len("C:\\"))


def fits_host(name):
    return len(name.encode("utf-8")) <= HOST_NAME_BYTES and len(name.encode("utf-16-le")) // 2 <= COMPONENT_UNITS


def default_install_dir(app_name, longest_install_name):
    """C:\\Program Files\\ and the application's name made a valid folder
    name: forbidden characters as "_", no blank or dot at its end, no device
    name, cut at a character to what the paths allow."""
    room = longest_folder(longest_install_name) - cp949_length(PROGRAM_FILES)
    if room < 1:
        raise TrialError("no default install folder (%s and APPNAME): %s" % (
            PROGRAM_FILES, room_left(longest_install_name)))
    name = "".join("_" if c in FORBIDDEN or ord(c) < 32 or not encodable(c) else c for c in app_name).strip(" ")
    while name and (cp949_length(name) > room or not fits_host(name)):
        name = name[:-1]
    name = name.rstrip(". ") or FALLBACK_NAME[:room]
    if is_device(name):
        name = "_" + name if cp949_length(name) < room else "_" + name[1:]
    return PROGRAM_FILES + name


def encodable(c):
    try:
        c.encode("cp949")
        return True
    except UnicodeEncodeError:
        return False


def check_install_dir(path, longest_install_name):
    """The folder given with --install-dir, without a backslash at its end;
    raises TrialError when Windows, the engine or the host cannot hold it."""
    def refuse(reason):
        raise TrialError("--install-dir '%s': %s" % (path, reason))

    if path[:3].upper() != "C:\\":
        refuse("the install folder must be on drive C: (as C:\\...)")
    folder = path.rstrip("\\")
    if len(folder) <= 2:
        refuse("give a folder on C:, not the drive itself")
    for name in folder[3:].split("\\"):
        if not name:
            refuse("two backslashes leave a folder without a name")
        bad = sorted({c for c in name if c in FORBIDDEN or ord(c) < 32})
        if bad:
            refuse("no Windows folder name holds %s" % " ".join(repr(c) for c in bad))
        if name.endswith((".", " ")):
            refuse("a Windows folder name does not end in a dot or a blank ('%s')" % name)
        if is_device(name):
            refuse("'%s' names a device on Windows, not a folder" % name)
        if not all(encodable(c) for c in name):
            refuse("the engine reads it in code page 949, which has no %r" % next(
                c for c in name if not encodable(c)))
        if not fits_host(name):
            refuse("the folder name '%s' is longer than a file name may be (%d characters, %d bytes here)" % (
                name, COMPONENT_UNITS, HOST_NAME_BYTES))
    if cp949_length(folder) > longest_folder(longest_install_name):
        refuse("%d bytes, too long: %s" % (cp949_length(folder), room_left(longest_install_name)))
    return folder
