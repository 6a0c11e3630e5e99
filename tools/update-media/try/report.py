"""What a trial prints: the boxes and dialogs with the answers given, the
installed files, the temp folder and what is scheduled for the restart."""
import re
import time

from drivechanges import REMOVED, mark
from trialset import find_name


def show_files(title, files, before=None):
    """Prints the files ({name: FileState or (size, time)}) with their sizes
    and times; given the files before, each marked new or replaced, and
    those gone listed as removed."""
    print(title)
    if not files and not before:
        print("    (none)")
    for name in sorted(files, key=str.lower):
        size, mtime = files[name][:2]
        how = mark(name, before, files) if before is not None else ""
        print("    %-24s %9d %-5s  %s%s" % (name, size, "byte" if size == 1 else "bytes",
                                           time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(mtime)),
                                           "  " + how if how else ""))
    for name in sorted(set(before or ()) - set(files), key=str.lower):
        print("    %-24s %s" % (name, REMOVED))


def unquote(text):
    """A text as the driver's transcript quotes it (backslash escapes)."""
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)), text)


class Window:
    """A box or dialog as the driver read it: its caption, its texts as
    (control id, text), its buttons {id: text} and the button clicked."""

    def __init__(self):
        self.caption = None
        self.texts = []
        self.buttons = {}
        self.answer = None


def show_transcript(transcript):
    """Prints every box and dialog with its texts, its buttons and the answer
    given, from the driver's transcript (the windows shown beside a box are
    left out). Returns the windows as Window objects."""
    windows = []
    beside = False
    for line in transcript.splitlines():
        if line.startswith("window "):
            beside = False
            windows.append(Window())
            print(line)
            continue
        if line == "  beside it":
            beside = True
            continue
        if beside and line.startswith("    "):
            continue
        beside = False
        window = windows[-1] if windows else Window()
        match = re.fullmatch(r'  (caption|static \d+|button \d+) "(.*)"', line)
        if match:
            kind, text = match.group(1), unquote(match.group(2))
            if kind.startswith("button"):
                window.buttons[int(kind.split()[1])] = text
                print("  button %s" % text)
            elif kind == "caption":
                window.caption = text
                print("  title  %s" % text)
            else:
                window.texts.append((int(kind.split()[1]), text))
                if text:
                    print("  text   %s" % text.replace("\r", "").replace("\n", "\n         "))
            continue
        match = re.fullmatch(r"  answer: click (\d+)", line)
        if match:
            window.answer = int(match.group(1))
            print("  answer %s" % window.buttons.get(window.answer, "button %s" % match.group(1)))
            continue
        match = re.fullmatch(r"  disk change: A: now holds .*\\(\d+)", line)
        if match:
            print("  disk %s put in drive A:" % match.group(1))
            continue
        if re.match(r"  (from|icon|progress) |start |exit ", line):
            continue
        print(line)
    return windows


def restart_schedule(prefix):
    """What the system would do at the next restart: pending deletions and renames, WININIT.INI."""
    lines = []
    for source, target in prefix.pending_renames():
        source = source[4:] if source.startswith("\\??\\") else source
        lines.append("delete %s" % source if not target else "rename %s to %s" % (source, target))
    windows = prefix.unix_path("C:\\windows")
    ini = find_name(windows, "wininit.ini")
    if ini is not None:
        with open(ini, "rb") as f:
            text = f.read().decode("cp949", errors="replace").strip()
        lines.append("WININIT.INI: " + " / ".join(text.splitlines()))
    return lines
