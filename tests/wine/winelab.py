"""Running the Windows programs under Wine, headless, one fresh prefix each.

Shared by the scenario runner (tests/wine/run-scenarios), the demo
(scripts/demo) and `update-media try`. A prefix template is made once
(wineboot -i, Korean locale, no window manager waits, no crash dialog,
TEMP=C:\\TEMP, the title bars' glyph font) and copied for each run; the big
DLL folders are hard links, everything else a real copy.

The prefix is a 64-bit one that also holds the 32-bit side (WoW64): the
64-bit loader starts the programs of both targets, i686 (what ships) and
x86_64. A 32-bit program reads HKEY_LOCAL_MACHINE\\SOFTWARE through the
32-bit view (Wow6432Node), as on 64-bit Windows; HKEY_CURRENT_USER\\SOFTWARE
is one for both.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import time

# The locale gives the ANSI code page 949; TZ makes local times exact.
WINE_ENVIRONMENT = {
    "WINEDEBUG": "-all",
    "WINEDLLOVERRIDES": "mscoree=;mshtml=",
    "LC_ALL": "ko_KR.UTF-8",
    "TZ": "Asia/Seoul",
}

# Folders of a prefix that no run writes to: hard-linked into each copy.
LINKED_FOLDERS = ("drive_c/windows/system32", "drive_c/windows/winsxs", "drive_c/windows/syswow64")

TEMPLATE_SETTINGS = r"""REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Environment]
"TEMP"="C:\\TEMP"
"TMP"="C:\\TEMP"
"""


class WineError(Exception):
    pass


def _loader(name64, plain):
    """The 64-bit loader (or server) where there is one: with the 32-bit Wine
    installed, the plain command starts the 32-bit loader, which runs under
    an emulator here. The 64-bit loader hands 32-bit programs on by itself."""
    path = "/usr/lib/wine/" + name64
    return path if os.path.exists(path) else plain


WINE = _loader("wine64", "wine")
WINESERVER = _loader("wineserver64", "wineserver")

# The Windows targets, by the machine field of their programs' PE header.
TARGETS = {0x14C: "i686", 0x8664: "x86_64"}

# Where a Windows build puts the driver that answers the boxes (the trial's,
# tools/update-media/try/driver).
DRIVER_IN_BUILD = ("tools", "update-media", "try", "driver", "wine-driver.exe")


def driver_in(windows_build):
    """The driver program of a Windows build folder."""
    return os.path.join(windows_build, *DRIVER_IN_BUILD)


# The registry editor that writes in the view a program of the target reads.
REGEDIT = {"x86_64": "regedit", "i686": "C:\\windows\\syswow64\\regedit.exe"}


def target_of(program):
    """"i686" or "x86_64": the target a Windows program was built for."""
    with open(program, "rb") as f:
        header = f.read(4096)
    at = int.from_bytes(header[0x3C:0x40], "little")
    if header[:2] != b"MZ" or header[at:at + 4] != b"PE\0\0":
        raise WineError("not a Windows program: " + program)
    machine = int.from_bytes(header[at + 4:at + 6], "little")
    if machine not in TARGETS:
        raise WineError("%s: unknown machine 0x%x" % (program, machine))
    return TARGETS[machine]


# Where the Korean locale of the C library lies, when the system has none.
_locale_path = None


def use_korean_locale(work):
    """Makes sure Wine finds the C library's ko_KR.UTF-8 locale.

    The name alone gives Wine the code page 949, but file names with Korean
    letters need the locale itself: without it Wine cannot turn them into
    host names. A system without it gets one compiled into work/locale
    (from the locales package's sources) and found through LOCPATH.
    """
    global _locale_path
    installed = subprocess.run(["locale", "-a"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    if any(name.lower() in (b"ko_kr.utf8", b"ko_kr.utf-8") for name in installed.split()):
        return
    folder = os.path.join(os.path.abspath(work), "locale")
    target = os.path.join(folder, "ko_KR.UTF-8")
    if not os.path.exists(os.path.join(target, "LC_CTYPE")):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["localedef", "-i", "ko_KR", "-f", "UTF-8", target],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not os.path.exists(os.path.join(target, "LC_CTYPE")):
            raise WineError("cannot make the ko_KR.UTF-8 locale (is the locales package installed?)")
    _locale_path = folder


def windows_path(unix_path):
    """The path under drive Z:, which Wine maps to the root folder."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def write_registry_file(path, text):
    """A REGEDIT4 file in code page 949 with CR LF line ends."""
    with open(path, "wb") as f:
        f.write(text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp949"))


def _end_with_parent():
    """In a child before it starts: the kernel ends it when its parent ends,
    killed or not (Linux)."""
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


class Display:
    """A private Xvfb server; DISPLAY is its name."""

    def __init__(self, width=1024, height=768):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
                 "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=_end_with_parent)
        except OSError as error:
            os.close(read_end)
            raise WineError("Xvfb did not start: %s" % error)
        finally:
            os.close(write_end)
        number = b""
        try:
            with os.fdopen(read_end, "rb") as pipe:
                while not number.endswith(b"\n"):
                    chunk = pipe.read(1)
                    if not chunk:
                        break
                    number += chunk
        except BaseException:
            self.close()
            raise
        if not number.strip():
            self.close()
            raise WineError("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.name, "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        self.process.terminate()
        self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Prefix:
    """One Wine prefix and the commands run in it."""

    def __init__(self, path, display=None):
        self.path = os.path.abspath(path)
        self.display = display

    def environment(self):
        env = dict(os.environ)
        for name in ("WINEARCH", "WINELOADER", "LANG", "LANGUAGE"):
            env.pop(name, None)
        env.update(WINE_ENVIRONMENT)
        if _locale_path is not None:
            env["LOCPATH"] = _locale_path
        env["WINEPREFIX"] = self.path
        if self.display is not None:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        return env

    def run(self, arguments, check=True):
        # Output goes to a file: a server started on the way may keep a
        # pipe open long after the command ends.
        with tempfile.TemporaryFile() as output:
            result = subprocess.run(arguments, env=self.environment(), stdout=output, stderr=subprocess.STDOUT)
            output.seek(0)
            text = output.read().decode(errors="replace")
        if check and result.returncode != 0:
            raise WineError("%s failed (%d): %s" % (" ".join(arguments), result.returncode, text[-2000:]))
        return result

    def start_server(self):
        """Keeps the prefix's server and its system programs running between
        the programs started in it, so that each starts at once."""
        # The server stays in the background: it must not hold our pipes.
        subprocess.run([WINESERVER, "-p"], env=self.environment(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        """Ends every program of the prefix and waits until the registry is saved."""
        self.run([WINESERVER, "-k"], check=False)
        self.run([WINESERVER, "-w"], check=False)

    def regedit(self, reg_path, target="x86_64"):
        """Imports a REGEDIT4 file into the registry view that the
        programs of target read."""
        self.run([WINE, REGEDIT[target], "/S", windows_path(reg_path)])

    def restart(self):
        """Plays a restart of the system: pending renames and WININIT.INI are carried out."""
        self.run([WINE, "wineboot", "-r"])
        self.stop()

    def drive(self, letter, folder):
        link = os.path.join(self.path, "dosdevices", letter.lower() + ":")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.abspath(folder), link)

    def unix_path(self, windows):
        """Where a C: path of the prefix lies on the host (no case folding)."""
        assert windows[:3].upper() == "C:\\", windows
        return os.path.join(self.path, "drive_c", *windows[3:].split("\\"))

    def registry_text(self, hive="system"):
        with open(os.path.join(self.path, hive + ".reg"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def has_key(self, key, hive="system"):
        """Whether the hive's file (saved by stop()) holds the key, given
        below the hive with single backslashes; letter case is ignored."""
        wanted = ("[" + key.replace("\\", "\\\\") + "]").lower()
        return any(line.lower().startswith(wanted + " ") or line.lower() == wanted
                   for line in self.registry_text(hive).splitlines())

    def pending_renames(self):
        """The entries of PendingFileRenameOperations, as (source, target) pairs."""
        text = self.registry_text("system")
        marker = "[System\\\\CurrentControlSet\\\\Control\\\\Session Manager]"
        at = text.find(marker)
        if at < 0:
            return []
        section = text[at:text.find("\n[", at + 1)]
        for line in section.splitlines():
            if line.startswith('"PendingFileRenameOperations"='):
                value = line.split(":", 1)[1].strip()
                assert value.startswith('"') and value.endswith('"'), value
                raw = unescape_registry_string(value[1:-1])
                items = raw.split("\x00")
                pairs = []
                for i in range(0, len(items) - 1, 2):
                    if items[i]:
                        pairs.append((items[i], items[i + 1]))
                return pairs
        return []


def unescape_registry_string(text):
    """A string value as the server's registry files write it."""
    out = []
    i = 0
    simple = {"\\": "\\", '"': '"', "0": "\x00", "n": "\n", "r": "\r", "t": "\t"}
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 >= len(text):
            out.append(c)
            i += 1
            continue
        code = text[i + 1]
        if code == "x":
            digits = ""
            i += 2
            while i < len(text) and len(digits) < 4 and text[i] in "0123456789abcdefABCDEF":
                digits += text[i]
                i += 1
            out.append(chr(int(digits, 16)))
            continue
        out.append(simple.get(code, code))
        i += 2
    return "".join(out)


# Wine's own fonts (Debian: fonts-wine). Debian's Wine looks for them in the
# system's font folder, where they are not, and fontconfig does not list them.
WINE_FONT_FOLDERS = ("/usr/share/wine/fonts", "/usr/local/share/wine/fonts", "/opt/wine/share/wine/fonts")


def install_glyph_font(prefix, log):
    """Puts Wine's Marlett into the prefix's Fonts folder, where every Wine
    finds it. The title bar's buttons are glyphs of that font: without it the
    close button shows the letter "r" of whatever font replaces it."""
    for folder in WINE_FONT_FOLDERS:
        source = os.path.join(folder, "marlett.ttf")
        if os.path.exists(source):
            fonts = prefix.unix_path("C:\\windows\\Fonts")
            os.makedirs(fonts, exist_ok=True)
            shutil.copy(source, fonts)
            return
    log("warning: Wine's marlett.ttf is missing (Debian: install fonts-wine): "
        "the title bars' close buttons show the letter r")


def make_template(path, log=print):
    """A fresh prefix with the settings of every run. About 10 to 20 s."""
    if os.path.exists(path):
        shutil.rmtree(path)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    prefix = Prefix(path)
    started = time.time()
    prefix.run([WINE, "wineboot", "-i"])
    settings = os.path.join(os.path.dirname(prefix.path), "template-settings.reg")
    write_registry_file(settings, TEMPLATE_SETTINGS)
    prefix.regedit(settings)
    os.remove(settings)
    install_glyph_font(prefix, log)
    prefix.stop()
    os.makedirs(os.path.join(prefix.path, "drive_c", "TEMP"), exist_ok=True)
    log("prefix template ready in %.1f s" % (time.time() - started))
    return prefix


def copy_prefix(template, path, display=None):
    """A prefix of its own for one run, made from the template."""
    if os.path.exists(path):
        shutil.rmtree(path)
    linked = {os.path.normpath(os.path.join(template, folder)) for folder in LINKED_FOLDERS}

    def ignore(folder, names):
        return [n for n in names if os.path.normpath(os.path.join(folder, n)) in linked]

    shutil.copytree(template, path, symlinks=True, ignore=ignore)
    for folder in LINKED_FOLDERS:
        source = os.path.join(template, folder)
        if os.path.isdir(source):
            subprocess.run(["cp", "-al", source, os.path.join(path, folder)], check=True)
    return Prefix(path, display)


def long_path(prefix, driver, path):
    """The long form of a path of the prefix, as the system resolves it
    (the driver's --long-path); "" when it resolves to nothing."""
    with tempfile.TemporaryFile() as output:
        result = subprocess.run([WINE, driver, "--long-path", path], env=prefix.environment(), stdout=output,
                                stderr=subprocess.DEVNULL)
        output.seek(0)
        text = output.read().decode("utf-8", "replace").strip()
    return text if result.returncode == 0 else ""


def short_path(prefix, driver, path):
    """The short (8.3) form of a path of the prefix, as the system makes it
    (the driver's --short-path); "" when it resolves to nothing."""
    with tempfile.TemporaryFile() as output:
        result = subprocess.run([WINE, driver, "--short-path", path], env=prefix.environment(), stdout=output,
                                stderr=subprocess.DEVNULL)
        output.seek(0)
        text = output.read().decode("utf-8", "replace").strip()
    return text if result.returncode == 0 else ""


def run_driver(prefix, driver, script, transcript_path, program="A:\\Corvell.exe", timeout=90,
               pause_dir=None, on_window=None, driver_options=()):
    """Runs the driver in the prefix until the program and the engine end.

    timeout: how long the driver waits for something to happen before it
    gives up. Generous: the 32-bit programs run under an emulator here, and
    with several runs at once on a busy machine a program start alone can
    take tens of seconds.

    script: the answers (text of the driver's script format). With on_window,
    the driver pauses before each answer and on_window(number, description)
    is called meanwhile (to take a screenshot). driver_options go to the
    driver before its script (--disks). Returns (exit code, transcript).
    """
    work = os.path.dirname(os.path.abspath(transcript_path))
    script_path = os.path.join(work, "answers.txt")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)
    command = [WINE, driver, "--timeout", str(timeout)] + list(driver_options)
    if on_window is not None:
        if os.path.exists(pause_dir):
            shutil.rmtree(pause_dir)
        os.makedirs(pause_dir)
        command += ["--pause", windows_path(pause_dir)]
    command += [windows_path(script_path), windows_path(transcript_path), program]
    # Errors go to a file: the system programs that the driver's start brings
    # up outlive it and would keep a pipe open.
    errors_file = tempfile.TemporaryFile()
    process = subprocess.Popen(command, env=prefix.environment(), stdout=subprocess.DEVNULL, stderr=errors_file)
    handled = 0
    deadline = time.time() + timeout * 10
    while process.poll() is None:
        if on_window is not None:
            note = os.path.join(pause_dir, "%d.txt" % (handled + 1))
            if os.path.exists(note):
                time.sleep(0.05)
                with open(note, encoding="utf-8") as f:
                    on_window(handled + 1, f.read())
                handled += 1
                open(os.path.join(pause_dir, "%d.done" % handled), "w").close()
                continue
        if time.time() > deadline:
            process.kill()
            break
        time.sleep(0.05)
    process.wait()
    errors_file.seek(0)
    errors = errors_file.read().decode(errors="replace")
    errors_file.close()
    text = ""
    if os.path.exists(transcript_path):
        with open(transcript_path, encoding="utf-8") as f:
            text = f.read()
    if process.returncode == 2:
        raise WineError("the driver failed: " + errors.strip()[-2000:])
    return process.returncode, text
