"""Whether a trial completed: the engine showed its report of completion,
every installed file holds what the set installs, and nothing changed on
drive C outside the install folder but the engine's own temp files."""
import collections
import os
import re
import subprocess
import tempfile

from drivechanges import UNCHANGED, is_below, mark, state_of
from trialset import find_path

BOX_CAPTION = "ZEMA 업데이트 "
DONE_FORMAT = ("「".encode("cp949"), "」의 업데이트를 완료했습니다.".encode("cp949"))
# The replace questions (dialogs 103 and 104) name the installed file so.
QUESTION_CAPTION = "파일 저장을 확인"
QUESTION_NAME = (("새 파일 ''", "새 파일 ' '"), "'이 있습니다.")
QUESTION_TEXT_ID = 1002
ANSWER_NO = 7
SZDD_MAGIC = b"SZDD\x88\xf0\x27\x33"
# The engine's own files in the temp folder: the launcher's copy of it, the
# parts of split files gathered there (their medium names without the
# packed mark, see part_names), and the names that the platform gives a
# file being written (GetTempFileNameA with "zu" and "zuo": up to four hex
# digits and ".tmp").
ENGINE_COPY = "Brevant.bin"
PLATFORM_TEMP_NAME = re.compile(r"zuo?[0-9a-f]{1,4}\.tmp", re.IGNORECASE)
# On the 95 family the engine's copy is deleted at the restart through the
# [rename] section of WININIT.INI, in the Windows folder.
WININIT = "windows\\wininit.ini"


def done_text(app_name):
    """The engine's report of completion for the info file's APPNAME bytes,
    as a Korean system shows it."""
    return (DONE_FORMAT[0] + app_name + DONE_FORMAT[1]).decode("cp949", errors="replace")


def reported_done(windows, app_name):
    """Whether one of the engine's boxes showed exactly its report of completion."""
    wanted = done_text(app_name)
    return any(window.caption == BOX_CAPTION and (0xFFFF, wanted) in window.texts for window in windows)


def declined_names(windows):
    """The names (lower case) of the installed files whose replacement was answered No."""
    names = set()
    for window in windows:
        if window.caption != QUESTION_CAPTION or window.answer != ANSWER_NO:
            continue
        for control, text in window.texts:
            for start in QUESTION_NAME[0]:
                if control == QUESTION_TEXT_ID and text.startswith(start) and text.endswith(QUESTION_NAME[1]):
                    names.add(text[len(start):-len(QUESTION_NAME[1])].lower())
    return names


class Expander:
    """Expands packed files with the tool's own strict expand."""

    def __init__(self, tool, work):
        self.tool = tool
        self.work = work

    def content(self, path):
        """What the engine installs from a file of the medium: expanded when
        packed, else its bytes as they are (as the platform's library reads them)."""
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(SZDD_MAGIC):
            return data
        with tempfile.TemporaryDirectory(dir=self.work) as folder:
            out = os.path.join(folder, "expanded")
            result = subprocess.run([self.tool, "expand", path, out], stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT)
            if result.returncode != 0:
                raise ValueError(result.stdout.decode("utf-8", "replace").strip())
            with open(out, "rb") as f:
                return f.read()


def installed_problems(info, trial_set, install_root, expander, before, declined):
    """[text] for every installed file that does not hold what the set
    installs (a later line for the same name wins); a file kept as it was
    after No to its replace question is right."""
    last = {}
    for entry in info.entries:
        last[entry.install_name.decode("cp949", "replace").lower()] = entry
    problems = []
    for key, entry in sorted(last.items()):
        name = entry.install_name.decode("cp949", "replace")
        try:
            wanted = b"".join(expander.content(source_of(trial_set, disk, part)) for disk, part in entry.part_names())
        except (OSError, ValueError) as error:
            problems.append("%s: the set's file cannot be read: %s" % (name, error))
            continue
        path = find_path(install_root, entry.install_name)
        if path is None or not os.path.isfile(path):
            problems.append("%s is not installed" % name)
            continue
        with open(path, "rb") as f:
            installed = f.read()
        if installed == wanted:
            continue
        relative = os.path.relpath(path, install_root).replace(os.sep, "\\")
        if (relative in before and mark(relative, before, {relative: state_of(path)}) == UNCHANGED
                and name.split("\\")[-1].lower() in declined):
            continue
        at = next((i for i, (a, b) in enumerate(zip(installed, wanted)) if a != b), min(len(installed), len(wanted)))
        problems.append("%s differs from what the set installs: %d bytes, %d expected, first difference at byte %d"
                        % (name, len(installed), len(wanted), at))
    return problems


def source_of(trial_set, disk, name):
    folder = trial_set.disk(disk)
    path = find_path(folder, name) if folder is not None else None
    if path is None:
        raise OSError("disk %d holds no %s" % (disk, name.decode("cp949", "replace")))
    return path


def engine_temp_names(info):
    """The names (lower case) that the engine may leave in the temp folder."""
    names = {ENGINE_COPY.lower()}
    for entry in info.entries:
        if len(entry.disks) > 1:
            stem = entry.source[:-1] if entry.source.endswith(b"_") else entry.source
            names.update((b"%s%d" % (stem, i)).decode("cp949", "replace").lower()
                         for i in range(1, len(entry.disks) + 1))
    return names


def only_engines_deletions(before, after, engine_copy, left_aside=()):
    """Whether WININIT.INI's text after the update (bytes) differs from its
    text before (bytes, or None) only by lines that the engine adds on the
    95 family to delete its own files at the restart: the [rename] section,
    NUL=<its copy>, and NUL=<a file it moved aside> (any folder: the engine
    may give a short path) for a name of left_aside, the names (lower case)
    of the files left in the install folder that the platform named for it."""
    def lines(text):
        text = (text or b"").decode("cp949", "replace")
        return collections.Counter(line.strip().lower() for line in text.splitlines())

    def engines(line):
        name = line.split("\\")[-1]
        return line in ("[rename]", ("nul=" + engine_copy).lower()) or (
            line.startswith("nul=") and name in left_aside and PLATFORM_TEMP_NAME.fullmatch(name) is not None)

    return not (lines(before) - lines(after)) and all(engines(line) for line in lines(after) - lines(before))


def stray_changes(changes, install_folder, temp_folder, temp_names, wininit_kept=False):
    """[name] of every change on drive C ({name below C:\\: mark}) that
    leaves a completed update not completed: outside the install folder
    (below C:\\), other than a file of temp_names in the temp folder's
    top, and other than WININIT.INI when wininit_kept says that it holds
    only the engine's deletions (only_engines_deletions)."""
    stray = []
    for name in sorted(changes, key=str.lower):
        if is_below(name, install_folder):
            continue
        if is_below(name, temp_folder):
            inside = name[len(temp_folder.strip("\\")) + 1:]
            if inside.lower() in temp_names or PLATFORM_TEMP_NAME.fullmatch(inside):
                continue
        if name.lower() == WININIT and wininit_kept:
            continue
        stray.append(name)
    return stray
