"""What a trial changed on drive C: a listing of every file of the prefix's
drive C taken just before the update and one taken after it, compared.

Wine itself writes nothing on drive C while the set's programs run (its
registry lies beside drive C, in the prefix's .reg files), measured with
the programs of both targets, on both families; so nothing is left out,
and every difference is the update's. Wine links the user's folders of a
prefix (Desktop, Documents, ...) to the host's home folder, where a file
would land outside the prefix, unseen; the trial's prefix gets folders of
its own in their place first."""
import os
from collections import namedtuple


class FileState(namedtuple("FileState", "size mtime inode mtime_ns ctime_ns")):
    """A file as a listing found it: its size and time (whole seconds) as
    shown, and what tells a rewritten file from the one before it. ctime_ns
    is None for a file with other hard links (a prefix shares the template's
    DLL folders so), whose change time moves whenever another prefix is
    copied or removed."""

    def same_file(self, other):
        """Whether other is this file, untouched: the same inode, size and
        time, and the same change time where both have one (a file written
        in place and stamped with its old time again changes that)."""
        return (self.inode, self.size, self.mtime_ns) == (other.inode, other.size, other.mtime_ns) and (
            self.ctime_ns is None or other.ctime_ns is None or self.ctime_ns == other.ctime_ns)


def state_of(path):
    """The FileState of a file or link (not followed)."""
    status = os.lstat(path)
    return FileState(status.st_size, int(status.st_mtime), status.st_ino, status.st_mtime_ns,
                     status.st_ctime_ns if status.st_nlink == 1 else None)


def listing(folder):
    """{name below folder with backslashes: FileState} of every file and
    link below folder (links not followed); {} when there is no folder."""
    found = {}
    for root, folders, files in os.walk(folder):
        for name in files + [name for name in folders if os.path.islink(os.path.join(root, name))]:
            path = os.path.join(root, name)
            try:
                found[os.path.relpath(path, folder).replace(os.sep, "\\")] = state_of(path)
            except FileNotFoundError:
                pass  # gone since its folder was read
    return found


NEW, REPLACED, UNCHANGED, REMOVED = "new", "replaced", "", "removed"


def mark(name, before, after):
    """How the file name fared from one listing to the next: NEW, REPLACED,
    UNCHANGED or REMOVED. A (size, time) pair in place of a FileState is
    replaced when either differs."""
    if name not in before:
        return NEW
    if name not in after:
        return REMOVED
    old, new = before[name], after[name]
    if isinstance(old, FileState) and isinstance(new, FileState):
        return UNCHANGED if old.same_file(new) else REPLACED
    return UNCHANGED if tuple(old[:2]) == tuple(new[:2]) else REPLACED


def changes(before, after):
    """{name: mark} of every file created, replaced or removed."""
    found = {}
    for name in set(before) | set(after):
        how = mark(name, before, after)
        if how != UNCHANGED:
            found[name] = how
    return found


def is_below(name, folder):
    """Whether name lies in folder, both below one root with backslashes,
    compared as Windows compares them."""
    folder = folder.strip("\\")
    return not folder or name.lower().startswith(folder.lower() + "\\")


def below(files, folder):
    """The entries of files in folder, named from there."""
    folder = folder.strip("\\")
    return {name[len(folder) + 1:] if folder else name: entry
            for name, entry in files.items() if is_below(name, folder)}


def own_folders(drive_c):
    """Makes every link to a folder below drive_c an empty folder of the
    prefix's own. Returns their names."""
    made = []
    for root, folders, _ in os.walk(drive_c):
        for name in folders:
            path = os.path.join(root, name)
            if os.path.islink(path):
                os.remove(path)
                os.mkdir(path)
                made.append(os.path.relpath(path, drive_c).replace(os.sep, "\\"))
    return made
