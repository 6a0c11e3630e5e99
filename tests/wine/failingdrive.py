"""A drive whose medium fails to read midway: a FUSE file system that mirrors
a folder, read-only, and fails every read of one file from an offset on with
EIO, as a bad sector or a disk pulled out does. Mapped as a drive of a Wine
prefix (its dosdevices link pointing at the mount point), it gives the
programs a real failed read.

    with Mounted(folder, mount_point, "BIG.DAT", 100000):
        ...   # the mount point shows the folder; BIG.DAT reads fail from 100000 on

The file system runs in a process of its own (python3 with fusepy: Debian's
fuse3 and python3-fusepy). The mount ends when the block ends, also when it
ends by an error; should the process that mounted it be killed, the file
system's process is told by the kernel (its parent-death signal) and
unmounts. A mount left by a run killed harder is found and detached by
unmount_below before the work folder is used again.

Run as a program, this file is that file system:
    failingdrive.py serve FOLDER MOUNT_POINT NAME OFFSET
"""
import errno
import functools
import os
import shutil
import subprocess
import sys
import time

# Where fusepy is: the running interpreter, or the system's, which Debian's
# python3-fusepy serves (the tests may run under another Python).
INTERPRETERS = (sys.executable, "/usr/bin/python3")
PROBE = "import failingdrive; failingdrive.fuse_module()"


def fuse_module():
    """Debian's python3-fusepy (the Python package index calls the module fuse,
    in a version that takes times as seconds)."""
    import fusepy
    return fusepy


@functools.lru_cache(maxsize=None)
def _interpreter():
    here = os.path.dirname(os.path.abspath(__file__))
    for python in INTERPRETERS:
        if not python or not os.path.exists(python):
            continue
        probe = subprocess.run([python, "-B", "-c", PROBE], cwd=here, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        if probe.returncode == 0:
            return python
    return None


def unavailable():
    """Why no such drive can be had here, or None when it can."""
    if not os.path.exists("/dev/fuse"):
        return "no /dev/fuse"
    if os.geteuid() != 0 and not shutil.which("fusermount") and not shutil.which("fusermount3"):
        return "not root, and no fusermount"
    if _interpreter() is None:
        return "no python3 with fusepy (Debian: fuse3 and python3-fusepy)"
    return None


def _mounts():
    with open("/proc/self/mounts", encoding="utf-8", errors="replace") as f:
        return [line.split()[1].replace("\\040", " ") for line in f if len(line.split()) > 1]


def _detach(mount_point):
    """Detaches the mount at once, even while files on it are open."""
    for command in (["fusermount3", "-u", "-z"], ["fusermount", "-u", "-z"], ["umount", "-l"]):
        if shutil.which(command[0]) and subprocess.run(command + [mount_point], stdout=subprocess.DEVNULL,
                                                       stderr=subprocess.DEVNULL).returncode == 0:
            return True
    return mount_point not in _mounts()


def unmount_below(folder):
    """Detaches every mount at or below folder (left by a run that was killed)."""
    folder = os.path.abspath(folder)
    for mount_point in sorted(_mounts(), reverse=True):
        if mount_point == folder or mount_point.startswith(folder + os.sep):
            _detach(mount_point)


class Mounted:
    def __init__(self, folder, mount_point, name, offset):
        self.folder = os.path.abspath(folder)
        self.mount_point = os.path.abspath(mount_point)
        self.name = name
        self.offset = offset
        self.process = None

    def __enter__(self):
        python = _interpreter()
        if python is None:
            raise RuntimeError(unavailable() or "no python3 with fusepy")
        os.makedirs(self.mount_point, exist_ok=True)
        self.log = os.path.join(os.path.dirname(self.mount_point), os.path.basename(self.mount_point) + ".log")
        with open(self.log, "wb") as log:
            # A session of its own: a kill of the test's process group leaves
            # it to unmount when its parent is gone.
            self.process = subprocess.Popen(
                [python, "-B", os.path.abspath(__file__), "serve", self.folder, self.mount_point, self.name,
                 str(self.offset)], stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                start_new_session=True)
        deadline = time.monotonic() + 20
        while self.mount_point not in _mounts():
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.__exit__(None, None, None)
                with open(self.log, encoding="utf-8", errors="replace") as f:
                    raise RuntimeError("the failing drive did not mount at %s:\n%s" % (self.mount_point, f.read()))
            time.sleep(0.05)
        return self.mount_point

    def __exit__(self, *exc):
        if self.mount_point in _mounts():
            _detach(self.mount_point)
        if self.process is not None:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return False


def serve(folder, mount_point, name, offset):
    fuse = fuse_module()
    failing = name.replace("\\", "/").strip("/").lower()

    class FailingMirror(fuse.Operations):
        use_ns = True

        def _path(self, path):
            return os.path.join(folder, path.lstrip("/"))

        def _fails(self, path):
            return path.strip("/").lower() == failing

        def getattr(self, path, fh=None):
            try:
                st = os.lstat(self._path(path))
            except OSError as e:
                raise fuse.FuseOSError(e.errno)
            found = {key: getattr(st, key) for key in ("st_mode", "st_nlink", "st_uid", "st_gid", "st_size")}
            found.update(st_atime=st.st_atime_ns, st_mtime=st.st_mtime_ns, st_ctime=st.st_ctime_ns)
            return found

        def readdir(self, path, fh):
            try:
                return [".", ".."] + os.listdir(self._path(path))
            except OSError as e:
                raise fuse.FuseOSError(e.errno)

        def statfs(self, path):
            st = os.statvfs(folder)
            return {key: getattr(st, key) for key in ("f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail",
                                                      "f_files", "f_ffree", "f_favail", "f_namemax")}

        def open(self, path, fi):
            if fi.flags & (os.O_WRONLY | os.O_RDWR):
                raise fuse.FuseOSError(errno.EROFS)
            try:
                fi.fh = os.open(self._path(path), os.O_RDONLY)
            except OSError as e:
                raise fuse.FuseOSError(e.errno)
            # The failing file's reads come as the program asks for them, not
            # through the page cache: a short read is not taken for its end.
            fi.direct_io = 1 if self._fails(path) else 0
            return 0

        def read(self, path, size, position, fi):
            if self._fails(path):
                if position >= offset:
                    raise fuse.FuseOSError(errno.EIO)
                size = min(size, offset - position)
            return os.pread(fi.fh, size, position)

        def release(self, path, fi):
            os.close(fi.fh)
            return 0

    fuse.FUSE(FailingMirror(), mount_point, raw_fi=True, foreground=True, ro=True, nothreads=True,
              fsname="failingdrive")


def _die_with_parent():
    """The kernel sends SIGTERM when the parent ends; libfuse then unmounts."""
    import ctypes
    import signal
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


if __name__ == "__main__":
    if len(sys.argv) != 6 or sys.argv[1] != "serve":
        sys.exit(__doc__)
    _die_with_parent()
    if os.getppid() == 1:
        sys.exit("the parent is gone")
    serve(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
