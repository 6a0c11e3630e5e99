"""The info file Corvell.fix read as the engine reads it: bytes of code page
949, lines of at most 259 bytes, fields split at "=", ">" and ":" with runs
of a delimiter counting as one and blanks and tabs trimmed (no other blank),
at most three fields of which two are used."""

LINE_BYTES = 259  # the engine's read delivers at most this much of a line
KEYS = (b"APPNAME", b"REGISTRY", b"ZELVANREGISTRY", b"MODE")


class Entry:
    """One file line: the disks of its parts, its name on the medium and the
    name it is installed under (the source name when it has no destination)."""

    def __init__(self, disks, source, dest):
        self.disks = disks
        self.source = source
        self.dest = dest

    @property
    def install_name(self):
        return self.dest if self.dest else self.source

    def part_names(self):
        """[(disk, name on the medium)] of every part, part 1 first."""
        if len(self.disks) == 1:
            return [(self.disks[0], self.source)]
        if self.source.endswith(b"_"):
            return [(disk, b"%s%d_" % (self.source[:-1], i)) for i, disk in enumerate(self.disks, 1)]
        return [(disk, b"%s%d" % (self.source, i)) for i, disk in enumerate(self.disks, 1)]


class InfoFile:
    """The keys ({b"APPNAME": b"...", ...}) and the entries of an info file;
    error is the reason the engine would refuse it, or None."""

    def __init__(self, data):
        self.keys = {}
        self.entries = []
        self.error = None
        for line in engine_lines(data):
            line = line.rstrip(b"\r\n")
            if not line or line.startswith(b";"):
                continue
            fields = split_fields(line, b"=")
            if len(fields) >= 2:
                key = fields[0].upper()
                if key not in KEYS:
                    self.error = "the key %r is not one the engine knows" % fields[0].decode("cp949", "replace")
                    return
                self.keys[key] = fields[1]
                continue
            fields = split_fields(line, b">")
            where = split_fields(fields[0] if fields else b"", b":")
            if len(where) != 2:
                self.error = "the line %r names no disk and file as the engine reads them" % line.decode(
                    "cp949", "replace")
                return
            disks = parse_disks(where[0])
            if disks is None:
                self.error = "the line %r names too many disks" % line.decode("cp949", "replace")
                return
            if len(fields) < 2 and len(disks) > 1:
                self.error = "the split file of the line %r has no destination" % line.decode("cp949", "replace")
                return
            self.entries.append(Entry(disks, where[1], fields[1] if len(fields) >= 2 else b""))

    def text(self, key):
        """A key's value as text (no text when absent)."""
        return self.keys.get(key.encode(), b"").decode("cp949", "replace")

    def is_expansion_update(self):
        return self.keys.get(b"MODE", b"NORMAL").upper() != b"NORMAL"


def engine_lines(data):
    """The lines as the engine's reads deliver them: each up to and including
    its LF, a longer one cut after 259 bytes."""
    lines = []
    at = 0
    while at < len(data):
        end = data.find(b"\n", at, at + LINE_BYTES)
        stop = end + 1 if end >= 0 else min(at + LINE_BYTES, len(data))
        lines.append(data[at:stop])
        at = stop
    return lines


def split_fields(line, delimiter):
    """Up to three fields between runs of the delimiter, each trimmed of blanks and tabs."""
    fields = []
    for piece in line.split(delimiter):
        if piece:
            fields.append(piece.strip(b" \t"))
            if len(fields) == 3:
                break
    return fields


def parse_disks(text):
    """The disk numbers of a list like 1+2+3 (read up to its first other
    byte; a number without digits is disk 0), or None past 19 numbers."""
    disks = []
    at = 0
    while True:
        value = 0
        while at < len(text) and text[at:at + 1].isdigit():
            value = value * 10 + text[at] - 0x30
            at += 1
        disks.append(value)
        if len(disks) == 20:
            return None
        if text[at:at + 1] != b"+":
            return disks
        at += 1
