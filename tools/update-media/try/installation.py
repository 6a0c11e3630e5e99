"""The files of an installation given with --installed, as the trial copies
them into the install folder, times kept. A link that leads to a file or a
folder is followed, and said; one that leads nowhere, or round a loop, is
left out with a warning naming it, and so is anything that is neither a
file nor a folder (a device, a pipe, a socket), which no copy reads to an
end."""
import errno
import os
import shutil
import stat


def shown(path):
    """A host path as text that can be printed, whatever its bytes."""
    return path.encode("utf-8", "surrogateescape").decode("utf-8", "replace")


class Installation:
    """folders and files: what is copied, as paths below the folder (host
    separators), parents first; followed: [(path, where the link leads)];
    left_out: [(path, why)]. Reads the whole tree at once."""

    def __init__(self, folder):
        self.folder = folder
        self.folders = []
        self.files = []
        self.followed = []
        self.left_out = []
        self._read("", {os.path.realpath(folder)})

    def _read(self, below, ways):
        """Reads the folder below (a path below self.folder); ways holds the
        real paths of it and of every folder read on the way to it, which a
        link that leads back into one of them would go round, as would one
        that leads to a folder that holds it."""
        here = os.path.realpath(os.path.join(self.folder, below))
        for name in sorted(os.listdir(os.path.join(self.folder, below))):
            relative = os.path.join(below, name)
            path = os.path.join(self.folder, relative)
            link = os.path.islink(path)
            try:
                mode = os.stat(path).st_mode
            except OSError as error:
                if not link:
                    raise
                self.left_out.append((relative, "a symbolic link in a loop of links" if error.errno == errno.ELOOP
                                      else "a symbolic link to %s, which does not exist" % shown(os.readlink(path))))
                continue
            if stat.S_ISDIR(mode):
                real = os.path.realpath(path)
                if link and (real in ways or here == real or here.startswith(real.rstrip(os.sep) + os.sep)):
                    self.left_out.append((relative, "a symbolic link to %s, a folder that holds it (a loop)" %
                                          shown(os.readlink(path))))
                    continue
                self._note(link, relative, path)
                self.folders.append(relative)
                self._read(relative, ways | {real})
            elif stat.S_ISREG(mode):
                self._note(link, relative, path)
                self.files.append(relative)
            else:
                self.left_out.append((relative, "%sneither a file nor a folder (a device, a pipe or a socket)" % (
                    "a symbolic link to %s, which is " % shown(os.readlink(path)) if link else "")))

    def _note(self, link, relative, path):
        if link:
            self.followed.append((relative, shown(os.readlink(path))))

    def warnings(self):
        """[text] of each path left out, named as given."""
        return ["%s is %s: left out of the installation" % (shown(os.path.join(self.folder, relative)), why)
                for relative, why in self.left_out]

    def notes(self):
        """[text] of each link followed."""
        return ["followed the link %s to %s" % (shown(os.path.join(self.folder, relative)), target)
                for relative, target in self.followed]

    def copy(self, target):
        """Copies what was read into target, with the times of the files and
        folders (what a followed link leads to)."""
        os.makedirs(target, exist_ok=True)
        for relative in self.folders:
            os.makedirs(os.path.join(target, relative), exist_ok=True)
        for relative in self.files:
            # A file there may be a hard link to the prefix template's (its
            # system folders are shared so): a new file, never written through.
            copy = os.path.join(target, relative)
            if os.path.lexists(copy) and not os.path.isdir(copy):
                os.remove(copy)
            shutil.copy2(os.path.join(self.folder, relative), copy)
        for relative in reversed(self.folders + [""]):
            shutil.copystat(os.path.join(self.folder, relative), os.path.join(target, relative))
