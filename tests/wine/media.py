"""Update media and sample installations for the runs under Wine.

A medium is a set of disks, each a folder; a file on a disk is given as its
bytes, or as Packed(bytes) for a file packed in the LZ format that the
platform's expansion library reads. Packing is done by `mscompress` (a packer
nobody here wrote) or by the makers' tool `update-media pack`.
"""
import calendar
import hashlib
import os
import subprocess
import tempfile


def utc(year, month, day, hour=0, minute=0, second=0):
    """Seconds since 1970 for a UTC calendar time."""
    return calendar.timegm((year, month, day, hour, minute, second))


# Times of the samples: the new files on the medium are from 7 March 1998,
# 09:05:02 in Seoul; installed files are older or newer than that.
TIME_NEW = utc(1998, 3, 7, 0, 5, 2)
TIME_OLD = utc(1997, 1, 1, 3, 0, 0)
TIME_LATER = utc(1999, 1, 1, 1, 2, 3)


class Packed:
    """A file that lies packed on the medium; data is what it expands to.
    by says which packer makes it: "mscompress" or "update-media"."""

    def __init__(self, data, by="mscompress"):
        self.data = data
        self.by = by


class Packer:
    def __init__(self, update_media=None):
        self.update_media = update_media if update_media and self._has_pack(update_media) else None

    @staticmethod
    def _has_pack(tool):
        result = subprocess.run([tool, "pack", "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return b"update-media pack" in result.stdout

    def pack(self, packed):
        with tempfile.TemporaryDirectory() as work:
            plain = os.path.join(work, "FILE.BIN")
            with open(plain, "wb") as f:
                f.write(packed.data)
            if packed.by == "update-media" and self.update_media:
                out = os.path.join(work, "FILE.BI_")
                subprocess.run([self.update_media, "pack", plain, out], check=True,
                               stdout=subprocess.DEVNULL)
            else:
                # mscompress writes FILE.BIN_ beside its input.
                subprocess.run(["mscompress", plain], check=True, stdout=subprocess.DEVNULL)
                out = plain + "_"
            with open(out, "rb") as f:
                return f.read()


def write_files(folder, files, packer, mtime=TIME_NEW):
    """Writes {relative path with backslashes: bytes or Packed} below folder."""
    for name, content in files.items():
        path = os.path.join(folder, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = packer.pack(content) if isinstance(content, Packed) else content
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (mtime, mtime))


def split(data, parts):
    """Cuts data into consecutive pieces of nearly equal size."""
    size = (len(data) + parts - 1) // parts
    return [data[i * size:(i + 1) * size] for i in range(parts)]


def pattern(seed, length):
    """Deterministic bytes that compress somewhat, as program files do."""
    out = bytearray()
    state = seed
    while len(out) < length:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        run = b"ZEMA" if state % 3 == 0 else bytes([(state >> 16) & 0xFF]) * (state % 7 + 1)
        out += run
    return bytes(out[:length])


def noise(seed, length):
    """Deterministic bytes that do not compress, as sound or pictures already
    packed by their own format."""
    sha256 = hashlib.sha256
    return b"".join([sha256(b"%d:%d" % (seed, block)).digest() for block in range((length + 31) // 32)])[:length]


def info_file(lines):
    """The info file's bytes: code page 949, CR LF line ends."""
    return "".join(line + "\r\n" for line in lines).encode("cp949")


def sample_registry(registry_name, install_dir, expansion_name=None, expansion_value=None, uninstall=True,
                    temp=None, win98=False):
    """REGEDIT4 text for an installation as the application's setup leaves it."""
    def quoted(text):
        return text.replace("\\", "\\\\").replace('"', '\\"')

    lines = ["REGEDIT4", ""]
    if uninstall:
        lines += ["[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s]"
                  % registry_name,
                  '"DisplayName"="%s"' % quoted(registry_name),
                  '"UninstallString"="%s"' % quoted("C:\\WINDOWS\\UNINST.EXE -f*%s\\Setup.log" % install_dir),
                  ""]
    if expansion_name is not None:
        lines += ["[HKEY_CURRENT_USER\\SOFTWARE\\ZEMA\\%s]" % registry_name,
                  '"%s"=dword:%08x' % (quoted(expansion_name), expansion_value), ""]
    if temp is not None:
        lines += ["[HKEY_CURRENT_USER\\Environment]", '"TEMP"="%s"' % quoted(temp), '"TMP"="%s"' % quoted(temp), ""]
    if win98:
        lines += ["[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\Brevant.bin]", '"Version"="win98"', ""]
    return "\n".join(lines) + "\n"
