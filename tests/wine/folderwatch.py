"""Counting the file operations made in a few folders, through inotify.

Each creation, close after writing, rename (from and to), deletion and change
of attributes or times counts as one operation; writing counts one operation
for every `quantum` bytes a file grows by (the kernel merges repeated write
events that are not read yet, so the writes themselves cannot be counted).
"""
import ctypes
import os
import select
import struct

IN_MODIFY = 0x002
IN_ATTRIB = 0x004
IN_CLOSE_WRITE = 0x008
IN_MOVED_FROM = 0x040
IN_MOVED_TO = 0x080
IN_CREATE = 0x100
IN_DELETE = 0x200
IN_Q_OVERFLOW = 0x4000

NAMES = [(IN_CREATE, "create"), (IN_CLOSE_WRITE, "written"), (IN_MOVED_FROM, "renamed from"),
         (IN_MOVED_TO, "renamed to"), (IN_DELETE, "deleted"), (IN_ATTRIB, "attributes or times of")]
WATCHED = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE

_libc = ctypes.CDLL(None, use_errno=True)


class FolderWatch:
    """Watches folders (not their subfolders); ignores the names in `ignored`."""

    def __init__(self, folders, quantum=256 * 1024, ignored=()):
        self.fd = _libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.folders = {}
        for label, folder in folders.items():
            wd = _libc.inotify_add_watch(self.fd, os.fsencode(folder), WATCHED)
            if wd < 0:
                raise OSError(ctypes.get_errno(), "inotify_add_watch " + folder)
            self.folders[wd] = (label, folder)
        self.quantum = quantum
        self.ignored = {name.lower() for name in ignored}
        self.sizes = {}
        self.count = 0
        self.overflowed = False

    def close(self):
        os.close(self.fd)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def wait(self, timeout):
        """Reads the events that come within timeout seconds; returns the
        operations they make, each as (count after it, description)."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return []
        try:
            data = os.read(self.fd, 1 << 16)
        except BlockingIOError:
            return []
        operations = []
        at = 0
        while at < len(data):
            wd, mask, _, length = struct.unpack_from("iIII", data, at)
            raw = data[at + 16:at + 16 + length].split(b"\0", 1)[0]
            at += 16 + length
            if mask & IN_Q_OVERFLOW:
                self.overflowed = True
                continue
            if wd not in self.folders or not raw:
                continue
            name = os.fsdecode(raw)
            if name.lower() in self.ignored:
                continue
            label, folder = self.folders[wd]
            key = (wd, name)
            if mask & IN_MODIFY:
                try:
                    size = os.stat(os.path.join(folder, name)).st_size
                except OSError:
                    continue
                before = self.sizes.get(key, 0)
                for step in range(before // self.quantum + 1, size // self.quantum + 1):
                    self.count += 1
                    operations.append((self.count, "%s\\%s written to %d KB" % (label, name,
                                                                               step * self.quantum // 1024)))
                self.sizes[key] = max(before, size)
            for bit, what in NAMES:
                if mask & bit:
                    self.count += 1
                    operations.append((self.count, "%s %s\\%s" % (what, label, name)))
                    if bit in (IN_CREATE, IN_MOVED_TO, IN_DELETE, IN_MOVED_FROM):
                        self.sizes.pop(key, None)
        return operations
