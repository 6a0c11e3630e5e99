"""The end-to-end scenarios: the update as a user runs it from the medium.

Each scenario gives the medium (disks), the installation that the update
finds (registry and installed files), the user's answers, and what must be
true afterwards: the transcript of every box and dialog (expected/<name>.txt),
the installed files with their bytes and last-write times, the temp folder,
the deletion scheduled for the restart, and the temp folder after it.
Every scenario runs for each of its targets (i686, what ships, and x86_64)
with the same expected transcript.
"""
import functools

from media import (TIME_LATER, TIME_NEW, TIME_OLD, Packed, info_file, noise, pattern, sample_registry, split)

README = ("샘플 타이틀 업데이트 안내\r\n"
          "이 디스크는 샘플 타이틀을 최신 버전으로 바꿉니다.\r\n").encode("cp949")
README_OLD = "샘플 타이틀 1.0\r\n".encode("cp949")
NOTES = "바뀐 점: 소리 파일을 고쳤습니다.\r\n".encode("cp949")
MAIN_EXE = pattern(1, 5000)
DATA_PAK = pattern(2, 12000)
VOICE_DAT = pattern(3, 3000)
MOVIE_AVI = pattern(4, 7000)
SETUP_LOG = b"installed\r\n"
# Mostly noise, so that packed it is still larger than the room left on disk 1
# beside the shipping programs (about 1.35 MB).
BIG_PAK = b"".join(noise(block, 3600) + pattern(block, 400) for block in range(400))


@functools.lru_cache(maxsize=None)
def long_dat():
    """Noise that packing does not shrink: expanding it keeps the engine busy
    long enough for keys to be typed meanwhile (measured: about 0.6 s for
    x86_64, 5 s for i686 under the emulator)."""
    return noise(31, 40 * 1024 * 1024)


TARGETS = ("i686", "x86_64")


class Scenario:
    def __init__(self, name, about, **fields):
        self.name = name
        self.about = about
        self.targets = TARGETS      # the Windows builds it runs for
        self.expected = name        # the expected transcript: expected/<this>.txt
        self.engine = True          # ship the built engine on disk 1
        self.engine_bytes = None    # or these bytes as "Brevant.bin"
        self.info = None            # the info file's bytes
        self.disks = {}             # disk number -> {name: bytes or Packed}; or a function giving that
        self.manifest = None        # or manifest lines: `update-media build` makes the medium
        self.new_files = {}         # the maker's new files (time TIME_NEW), beside the manifest
        self.built = None           # disk number -> the names build must lay on that disk
        self.one_directory = False  # every disk's files on A: at once
        self.registry = ""          # REGEDIT4 text of the installation
        self.registry_view = None   # written in the view the program reads, or in this one ("32", "64")
        self.install_dir = "C:\\SAMPLE"
        self.installed = {}         # name -> (bytes, time, read-only)
        self.folders = []           # empty folders of the installation
        self.temp_dir = "C:\\TEMP"
        self.script = ""
        self.again = None           # the script of a second run from the same medium, after the first
        self.medium_readonly = False  # the medium's files read-only, as on a CD
        self.after = None           # name -> (bytes, time): the whole install folder afterwards; or a function
        self.temp_after = []        # names in the temp folder afterwards
        self.pending = False        # the engine's copy scheduled for deletion (NT way)
        self.wininit = False        # the same through WININIT.INI (95 family)
        self.wininit_before = []    # lines of [rename] in WININIT.INI before the run (kept by it)
        self.temp_files = {}        # name -> bytes: files in the temp folder before the run
        self.outside = {}           # Windows path -> bytes: files elsewhere on drive C before the run, each
                                    # to stay byte for byte (nothing else there may change either)
        self.wininit_short = False  # the new lines of WININIT.INI name their files by short (8.3) paths
        self.temp_short = False     # TEMP and TMP name temp_dir by its short (8.3) form, as the system makes it
        self.held = None            # an installed file that a running program holds (a copy of the build's
                                    # launcher, older than the medium's files): renamed, it cannot be deleted
        self.aside_left = False     # the old file moved aside stays in the install folder, its deletion left
                                    # to the restart through WININIT.INI
        self.failing_read = None    # (name, offset): reads of that file on A: fail from the offset on, as on
                                    # a medium with a bad sector (a FUSE drive)
        self.__dict__.update(fields)

    def materialize(self):
        """Makes the fields given as functions: large data is made only for
        a run that needs it, not each time the scenarios are listed."""
        for name in ("disks", "after"):
            if callable(getattr(self, name)):
                setattr(self, name, getattr(self, name)())

    @property
    def runs(self):
        return 1 if self.again is None else 2

    @property
    def needs_tool(self):
        return self.manifest is not None

    @property
    def needs_engine(self):
        return self.engine and self.engine_bytes is None


WORKED_INFO = info_file([
    "; sample update",
    "APPNAME=Sample Title",
    "REGISTRY=SampleApp",
    "ZELVANREGISTRY=SampleExpansion",
    "MODE=NORMAL",
    "1:README.TXT",
    "1 : MAIN.EX_ > MAIN.EXE",
    "1+2:DATA.PA_>DATA.PAK",
    "2:SOUND\\VOICE.DAT",
])
DATA_PARTS = split(DATA_PAK, 2)
WORKED_DISKS = {
    1: {"README.TXT": README, "MAIN.EX_": Packed(MAIN_EXE), "DATA.PA1_": Packed(DATA_PARTS[0], "update-media")},
    2: {"DATA.PA2_": Packed(DATA_PARTS[1], "update-media"), "SOUND\\VOICE.DAT": VOICE_DAT},
}
WORKED_INSTALLED = {
    "README.TXT": (README_OLD, TIME_OLD, True),
    "DATA.PAK": (b"old data", TIME_OLD, False),
    "Setup.log": (SETUP_LOG, TIME_OLD, False),
}
WORKED_UNCHANGED = {name: (data, time) for name, (data, time, _) in WORKED_INSTALLED.items()}

# An install folder of more than 200 bytes (Korean names and blanks), and a
# temp folder of more than 128: longer than the file name field of the LZ
# library's OFSTRUCT.
LONG_INSTALL_DIR = ("C:\\Program Files (x86)\\한국소프트 엔터테인먼트\\샘플 타이틀 2 잃어버린 왕국의 전설 한국어판 "
                    "디럭스 에디션 (확장팩 포함)\\게임 데이터 파일 (사용자 설정과 저장된 게임 포함)\\추가 자료 모음 "
                    "(음성과 동영상 파일)")
LONG_TEMP_DIR = ("C:\\Documents and Settings\\한국소프트 엔터테인먼트 사용자\\Local Settings\\Application Data\\"
                 "임시 파일 (업데이트를 받는 동안 쓰는 폴더)")
assert len(LONG_INSTALL_DIR.encode("cp949")) >= 200 and len(LONG_TEMP_DIR.encode("cp949")) > 128
# Below the long install folder, folders of 250 and 257 bytes: too long for
# the system's temporary names (246 at most), the second one the longest
# that still holds a file of a one-character name.
DEEP_FOLDER = "Deep Data Folder of the Game, Voice and Movie"
DEEPEST_FOLDER = DEEP_FOLDER + "\\Movies"
assert len(LONG_INSTALL_DIR.encode("cp949")) + 1 + len(DEEP_FOLDER) == 250
assert len(LONG_INSTALL_DIR.encode("cp949")) + 1 + len(DEEPEST_FOLDER) == 257
# Folders whose names are no 8.3 names, for the 95 family's WININIT.INI.
LONG_NAME_TEMP_DIR = "C:\\TEMP FOLDER LONG"
LONG_NAME_INSTALL_DIR = "C:\\Program Files\\Sample Software Company\\Sample Title Deluxe Edition"
GAME_EXE = pattern(6, 6000)

# The user's saved games in a folder SAVE.DAT, where an entry's file would go.
SAVE_NEW = pattern(5, 2000)
SAVE_INSTALLED = dict(WORKED_INSTALLED, **{
    "SAVE.DAT\\SLOT1.SAV": (b"the user's first game", TIME_OLD, False),
    "SAVE.DAT\\SLOT2.SAV": (b"the user's second game", TIME_LATER, True),
})
SAVE_UNCHANGED = {name: (data, time) for name, (data, time, _) in SAVE_INSTALLED.items()}


# A medium that fails to read midway: the platform's copy takes the failed
# read for the end of the file and reports the cut copy as done.
BIG_DAT = noise(7, 300 * 1024)
MOVIE_PARTS = split(noise(8, 3 * 120 * 1024), 3)
SHORT_READ_INFO = info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT", "1:BIG.DAT",
                             "1+2+3:MOVIE.AVI>MOVIE.AVI", "1:NOTES.TXT"])
SHORT_READ_DISKS = {1: {"README.TXT": README, "BIG.DAT": BIG_DAT, "MOVIE.AVI1": MOVIE_PARTS[0], "NOTES.TXT": NOTES},
                    2: {"MOVIE.AVI2": MOVIE_PARTS[1]}, 3: {"MOVIE.AVI3": MOVIE_PARTS[2]}}
SHORT_READ_INSTALLED = {
    "README.TXT": (README_OLD, TIME_OLD, False),
    "BIG.DAT": (b"the old big data", TIME_OLD, True),
    "MOVIE.AVI": (b"the old movie", TIME_OLD, False),
    "Setup.log": (SETUP_LOG, TIME_OLD, False),
}


def worked_registry(**changes):
    fields = dict(registry_name="SampleApp", install_dir="C:\\SAMPLE", expansion_name="SampleExpansion",
                  expansion_value=0)
    fields.update(changes)
    return sample_registry(**fields)


SCENARIOS = [
    Scenario(
        "launcher_no_engine",
        "the launcher without Brevant.bin beside it: the copy message with the system's text, "
        "the preparing dialog still on the screen under the box",
        engine=False, info=WORKED_INFO, script="click 1\n", after={}, temp_after=[]),
    Scenario(
        "launcher_engine_not_a_program",
        "a Brevant.bin that is no program: copied, then the start message alone",
        engine_bytes=b"this is not a program\r\n", info=WORKED_INFO, script="click 1\n",
        after={}, temp_after=["Brevant.bin"]),
    Scenario(
        "worked_example",
        "the sample update over two disks: a plain file, a file packed by mscompress, a split packed "
        "file, a file in a subdirectory; the prompt for disk 2",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(), installed=WORKED_INSTALLED,
        folders=["SOUND"],
        script="click 6\ndisk D:\\2\nclick 1\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "MAIN.EXE": (MAIN_EXE, TIME_NEW),
               "DATA.PAK": (DATA_PAK, TIME_NEW), "SOUND\\VOICE.DAT": (VOICE_DAT, TIME_NEW),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "replace_questions",
        "dialogs 103 and 104 answered Yes and No, in one directory, with a Korean name, an install "
        "folder and a temp folder with Korean names and blanks",
        info=info_file(["APPNAME=샘플 게임", "REGISTRY=SampleGame", "1:README.TXT", "1:MAIN.EX_>MAIN.EXE",
                        "1+2:DATA.PA_>DATA.PAK", "1+2:MOVIE.AVI>MOVIE.AVI"]),
        disks={1: {"README.TXT": README, "MAIN.EX_": Packed(MAIN_EXE),
                   "DATA.PA1_": Packed(DATA_PARTS[0], "update-media"), "MOVIE.AVI1": split(MOVIE_AVI, 2)[0]},
               2: {"DATA.PA2_": Packed(DATA_PARTS[1], "update-media"), "MOVIE.AVI2": split(MOVIE_AVI, 2)[1]}},
        one_directory=True,
        registry=sample_registry("SampleGame", "C:\\Program Files\\샘플 게임", temp="C:\\임시 파일"),
        install_dir="C:\\Program Files\\샘플 게임", temp_dir="C:\\임시 파일",
        installed={"README.TXT": (README_OLD, TIME_NEW, False), "MAIN.EXE": (b"old main", TIME_LATER, False),
                   "DATA.PAK": (b"old data", TIME_LATER, True), "MOVIE.AVI": (b"old movie", TIME_LATER, False)},
        script="click 6\nclick 6\nclick 7\nclick 6\nclick 7\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "MAIN.EXE": (b"old main", TIME_LATER),
               "DATA.PAK": (DATA_PAK, TIME_NEW), "MOVIE.AVI": (b"old movie", TIME_LATER)},
        temp_after=["Brevant.bin", "MOVIE.AVI1", "MOVIE.AVI2"], pending=True),
    Scenario(
        "not_set_up",
        "no uninstall entry: the application is not set up; no deletion is scheduled",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(uninstall=False),
        installed=WORKED_INSTALLED, script="click 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"]),
    Scenario(
        "main_only",
        "the expansion edition is installed and the update is for the base application",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(expansion_value=1),
        installed=WORKED_INSTALLED, script="click 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"]),
    Scenario(
        "user_says_no",
        "the user answers No to the update question: nothing changes",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(), installed=WORKED_INSTALLED,
        script="click 7\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"]),
    Scenario(
        "info_file_error",
        "an unknown key in the info file: its error before any question, then the restart notice",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "VERSION=2", "1:README.TXT"]),
        disks=WORKED_DISKS, registry=worked_registry(), installed=WORKED_INSTALLED,
        script="click 1\nclick 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"], pending=True),
    # Names that leave their folder: refused as the info file is read, so
    # the user's and the system's files outside stay as they were.
    Scenario(
        "name_climbs_out",
        "an install name that climbs out of the install folder (..\\) onto a system file: its error "
        "before any question, the file untouched",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT",
                        "1:EVIL.DLL>..\\WINDOWS\\SYSTEM\\USER.EXE"]),
        disks={1: {"README.TXT": README, "EVIL.DLL": b"not the system's"}}, registry=worked_registry(),
        installed=WORKED_INSTALLED, outside={"C:\\windows\\system\\USER.EXE": b"the system's own USER.EXE"},
        script="click 1\nclick 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "name_climbs_out_slash",
        "the same with forward slashes (../), which Windows reads as separators too",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT",
                        "1:EVIL.DLL>../WINDOWS/SYSTEM/USER.EXE"]),
        disks={1: {"README.TXT": README, "EVIL.DLL": b"not the system's"}}, registry=worked_registry(),
        installed=WORKED_INSTALLED, outside={"C:\\windows\\system\\USER.EXE": b"the system's own USER.EXE"},
        script="click 1\nclick 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "split_name_climbs_out",
        "a split file whose medium name climbs out (..\\DOCS\\REPORT): its parts would be copied over "
        "the user's C:\\DOCS\\REPORT1 and deleted; the error, the user's file untouched",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1+1:..\\DOCS\\REPORT>JOINED.DAT"]),
        disks={1: {"DOCS\\REPORT1": b"not the user's report"}}, registry=worked_registry(),
        installed=WORKED_INSTALLED, outside={"C:\\DOCS\\REPORT1": b"the user's own report"},
        script="click 1\nclick 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "disk_abort",
        "disk 2 never comes: Cancel and No, OK without the disk, Cancel and Yes stops the update",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(), installed=WORKED_INSTALLED,
        folders=["SOUND"],
        script="click 6\nclick 2\nclick 7\nclick 1\nclick 2\nclick 6\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "MAIN.EXE": (MAIN_EXE, TIME_NEW),
               "DATA.PAK": (b"old data", TIME_OLD), "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin", "DATA.PA1"], pending=True),
    Scenario(
        "windows95_family",
        "on a system of the 95 family the engine's copy is deleted through WININIT.INI",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT"]),
        disks={1: {"README.TXT": README}}, registry=worked_registry(win98=True), installed=WORKED_INSTALLED,
        script="click 6\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "DATA.PAK": (b"old data", TIME_OLD),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], wininit=True),
    Scenario(
        "install_name_folder",
        "the install folder holds a folder named like an entry's file, with the user's files in it: "
        "the copy error, the folder and its files untouched",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT", "1:SAVE.DAT"]),
        disks={1: {"README.TXT": README, "SAVE.DAT": SAVE_NEW}}, registry=worked_registry(),
        installed=SAVE_INSTALLED, script="click 6\nclick 1\nclick 1\n",
        after=dict(SAVE_UNCHANGED, **{"README.TXT": (README, TIME_NEW)}),
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "install_name_folder_95",
        "the same on a system of the 95 family, where a rename moves folders too; the file is packed",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT", "1:SAVE.DA_>SAVE.DAT"]),
        disks={1: {"README.TXT": README, "SAVE.DA_": Packed(SAVE_NEW)}}, registry=worked_registry(win98=True),
        installed=SAVE_INSTALLED, script="click 6\nclick 1\nclick 1\n",
        after=dict(SAVE_UNCHANGED, **{"README.TXT": (README, TIME_NEW)}),
        temp_after=["Brevant.bin"], wininit=True),
    Scenario(
        "wininit_lines_kept",
        "on the 95 family WININIT.INI already holds a deletion: the engine's own is added on a line of its "
        "own, and the restart deletes both files",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT"]),
        disks={1: {"README.TXT": README}}, registry=worked_registry(win98=True), installed=WORKED_INSTALLED,
        script="click 6\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "DATA.PAK": (b"old data", TIME_OLD),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        wininit_before=["NUL=C:\\TEMP\\OLD.TMP"], temp_files={"OLD.TMP": b"left by another setup"},
        temp_after=["Brevant.bin", "OLD.TMP"], wininit=True),
    Scenario(
        "short_read_plain",
        "the medium fails to read a plain file midway, and the platform's copy reports the cut copy as done: "
        "the copy error, the installed file as it was, no temporary file left",
        info=SHORT_READ_INFO, disks=SHORT_READ_DISKS, one_directory=True, failing_read=("BIG.DAT", 100 * 1024),
        registry=worked_registry(), installed=SHORT_READ_INSTALLED, script="click 6\nclick 1\nclick 1\n",
        after=dict({name: (data, time) for name, (data, time, _) in SHORT_READ_INSTALLED.items()},
                   **{"README.TXT": (README, TIME_NEW)}),
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "short_read_part",
        "the medium fails to read part 2 of a split file midway: the copy error, no dialog 104, part 3 "
        "neither fetched nor joined, the installed file as it was, part 1 left in the temp folder",
        info=SHORT_READ_INFO, disks=SHORT_READ_DISKS, one_directory=True,
        failing_read=("MOVIE.AVI2", 50 * 1024),
        registry=worked_registry(), installed=SHORT_READ_INSTALLED, script="click 6\nclick 1\nclick 1\n",
        after=dict({name: (data, time) for name, (data, time, _) in SHORT_READ_INSTALLED.items()},
                   **{"README.TXT": (README, TIME_NEW), "BIG.DAT": (BIG_DAT, TIME_NEW)}),
        temp_after=["Brevant.bin", "MOVIE.AVI1"], pending=True),
    Scenario(
        "short_read_launcher",
        "the medium fails to read Brevant.bin midway as the launcher copies it: the copy message with the "
        "system's text for a failed read, and nothing of the copy left in the temp folder",
        info=SHORT_READ_INFO, disks=SHORT_READ_DISKS, failing_read=("Brevant.bin", 40000),
        registry=worked_registry(), installed=SHORT_READ_INSTALLED, script="click 1\n",
        after={name: (data, time) for name, (data, time, _) in SHORT_READ_INSTALLED.items()}, temp_after=[]),
    Scenario(
        "built_medium",
        "a medium made by update-media build from a manifest: two floppies, packed files, a packed file "
        "split over both disks, a file in a folder, a Korean install name",
        manifest=["# the sample update, as a maker writes it",
                  "APPNAME = 샘플 타이틀",
                  "REGISTRY = SampleApp",
                  "ZELVANREGISTRY = SampleExpansion",
                  "MODE = NORMAL",
                  "no    new/readme.txt > README.TXT",
                  "auto  new/notes.txt  > 안내.TXT",
                  "yes   new/main.exe   > MAIN.EXE",
                  "yes   new/data.pak   > DATA.PAK",
                  "no    new/voice.dat  > SOUND\\VOICE.DAT > SOUND\\VOICE.DAT"],
        new_files={"new\\readme.txt": README, "new\\notes.txt": NOTES, "new\\main.exe": MAIN_EXE,
                   "new\\data.pak": BIG_PAK, "new\\voice.dat": VOICE_DAT},
        built={1: ["Brevant.bin", "Corvell.exe", "Corvell.fix", "DATA.PA1_", "F489D58D.TXT", "MAIN.EX_", "README.TXT",
                   "disk1.fix"],
               2: ["DATA.PA2_", "SOUND\\VOICE.DAT", "disk2.fix"]},
        registry=worked_registry(), installed=WORKED_INSTALLED, folders=["SOUND"],
        script="click 6\ndisk D:\\2\nclick 1\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "안내.TXT": (NOTES, TIME_NEW), "MAIN.EXE": (MAIN_EXE, TIME_NEW),
               "DATA.PAK": (BIG_PAK, TIME_NEW), "SOUND\\VOICE.DAT": (VOICE_DAT, TIME_NEW),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "long_install_folder",
        "an install folder of more than 200 bytes and a temp folder of more than 128, with Korean names and "
        "blanks: a plain file, a packed file and a split packed file, the two packed ones replacing files that "
        "are not older after dialogs 103 and 104 with their sizes",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT", "1:MAIN.EX_>MAIN.EXE",
                        "1+2:DATA.PA_>DATA.PAK"]),
        disks={1: {"README.TXT": README, "MAIN.EX_": Packed(MAIN_EXE),
                   "DATA.PA1_": Packed(DATA_PARTS[0], "update-media")},
               2: {"DATA.PA2_": Packed(DATA_PARTS[1], "update-media")}},
        one_directory=True,
        registry=worked_registry(install_dir=LONG_INSTALL_DIR, temp=LONG_TEMP_DIR),
        install_dir=LONG_INSTALL_DIR, temp_dir=LONG_TEMP_DIR,
        installed={"README.TXT": (README_OLD, TIME_OLD, True), "MAIN.EXE": (b"old main", TIME_LATER, False),
                   "DATA.PAK": (b"old data", TIME_LATER, False)},
        script="click 6\nclick 6\nclick 6\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "MAIN.EXE": (MAIN_EXE, TIME_NEW), "DATA.PAK": (DATA_PAK, TIME_NEW)},
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "windows95_long_temp",
        "on the 95 family with a temp folder whose name is no 8.3 name: WININIT.INI names the engine's copy "
        "by its short path, which the 95 family reads at restart, and the restart deletes it",
        expected="windows95_family",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT"]),
        disks={1: {"README.TXT": README}}, registry=worked_registry(win98=True, temp=LONG_NAME_TEMP_DIR),
        temp_dir=LONG_NAME_TEMP_DIR, installed=WORKED_INSTALLED,
        script="click 6\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "DATA.PAK": (b"old data", TIME_OLD),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], wininit=True, wininit_short=True),
    Scenario(
        "temp_short_form",
        "TEMP and TMP in their short form (8.3 names, as many systems give them), the engine's path in its "
        "long one: the engine's copy is still the one in TEMP, scheduled for deletion, and the restart "
        "leaves the temp folder empty",
        expected="windows95_family",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT"]),
        disks={1: {"README.TXT": README}}, registry=worked_registry(), temp_dir=LONG_NAME_TEMP_DIR, temp_short=True,
        installed=WORKED_INSTALLED, script="click 6\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "DATA.PAK": (b"old data", TIME_OLD),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "deep_install_folder",
        "on the 95 family, files in folders too deep for the system's temporary names (250 and 257 bytes, "
        "the longest that holds a one-character name): each old file is replaced, nothing is left beside it",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:GAME.EXE>" + DEEP_FOLDER + "\\GAME.EXE",
                        "1:A.AVI>" + DEEPEST_FOLDER + "\\A"]),
        disks={1: {"GAME.EXE": GAME_EXE, "A.AVI": MOVIE_AVI}},
        registry=worked_registry(install_dir=LONG_INSTALL_DIR, win98=True), install_dir=LONG_INSTALL_DIR,
        installed={DEEP_FOLDER + "\\GAME.EXE": (b"old game", TIME_OLD, True),
                   DEEPEST_FOLDER + "\\A": (b"old movie", TIME_OLD, False)},
        script="click 6\nclick 1\nclick 1\n",
        after={DEEP_FOLDER + "\\GAME.EXE": (GAME_EXE, TIME_NEW), DEEPEST_FOLDER + "\\A": (MOVIE_AVI, TIME_NEW)},
        temp_after=["Brevant.bin"], wininit=True),
    Scenario(
        "windows95_old_file_held",
        "on the 95 family, a program of the application still running from an install folder with long "
        "names: its old file, moved aside, cannot be deleted, so WININIT.INI names it by its short path "
        "before the engine's copy, and the restart deletes both",
        expected="windows95_family",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:GAME.EXE"]),
        disks={1: {"GAME.EXE": GAME_EXE}},
        registry=worked_registry(win98=True, install_dir=LONG_NAME_INSTALL_DIR), install_dir=LONG_NAME_INSTALL_DIR,
        installed={"Setup.log": (SETUP_LOG, TIME_OLD, False)}, held="GAME.EXE",
        script="click 6\nclick 1\nclick 1\n",
        after={"GAME.EXE": (GAME_EXE, TIME_NEW), "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], aside_left=True, wininit=True, wininit_short=True),
    # The name is shown as its bytes are: 0x80 and 0xFF each become a
    # character of their own (U+0080, U+F8F7), and the lead byte at the end
    # pairs with the first byte of the closing bracket, so that the text after
    # the name is read out of step up to a pair that is no character ("?").
    Scenario(
        "appname_not_cp949",
        "an APPNAME whose bytes are no code page 949 text (0x80 and 0xFF, which no character starts with, "
        "and a lead byte at its end): what the title and the question show; No ends the run",
        info=b"APPNAME=" + "샘플".encode("cp949") + b"\x80\xff " + "게임".encode("cp949") + b"\xb0\r\n" +
        info_file(["REGISTRY=SampleApp", "1:README.TXT"]),
        disks={1: {"README.TXT": README}}, registry=worked_registry(), installed=WORKED_INSTALLED,
        script="click 7\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"]),
    Scenario(
        "readonly_medium_twice",
        "the update run twice from a medium whose files are read-only, as on a CD: the launcher's copy "
        "of the engine can be written over by the second run, and the restart deletes it",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT"]),
        disks={1: {"README.TXT": README}}, medium_readonly=True, registry=worked_registry(), installed=WORKED_INSTALLED,
        script="click 6\nclick 1\nclick 1\n", again="click 6\nclick 7\nclick 1\nclick 1\n",
        after={"README.TXT": (README, TIME_NEW), "DATA.PAK": (b"old data", TIME_OLD),
               "Setup.log": (SETUP_LOG, TIME_OLD)},
        temp_after=["Brevant.bin"], pending=True),
    Scenario(
        "type_ahead",
        "Enter pressed three times while a large packed file is expanded: the question for a file whose "
        "installed copy is newer still waits for its answer (No), and the completion box is shown",
        info=info_file(["APPNAME=Sample Title", "REGISTRY=SampleApp", "1:README.TXT", "1:LONG.DA_>LONG.DAT",
                        "1:NOTES.TXT"]),
        disks=lambda: {1: {"README.TXT": README, "LONG.DA_": Packed(long_dat(), "update-media"), "NOTES.TXT": NOTES}},
        registry=worked_registry(), installed={"NOTES.TXT": (b"the user's notes", TIME_LATER, False)},
        script="type-ahead C:\\SAMPLE\\README.TXT | C:\\SAMPLE\\LONG.DAT\nclick 6\nclick 7\nclick 1\nclick 1\n",
        after=lambda: {"README.TXT": (README, TIME_NEW), "LONG.DAT": (long_dat(), TIME_NEW),
                       "NOTES.TXT": (b"the user's notes", TIME_LATER)},
        temp_after=["Brevant.bin"], pending=True),
    # A 32-bit setup program on a 64-bit system records its uninstall key in
    # the 32-bit view (Wow6432Node), where the 32-bit engine looks.
    Scenario(
        "registry_32bit_view",
        "the 32-bit engine finds an installation recorded only in the 32-bit view: the update question",
        targets=("i686",), expected="user_says_no", registry_view="32",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(), installed=WORKED_INSTALLED,
        script="click 7\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"]),
    Scenario(
        "registry_64bit_view",
        "an installation recorded only in the 64-bit view is not set up for the 32-bit engine",
        targets=("i686",), expected="not_set_up", registry_view="64",
        info=WORKED_INFO, disks=WORKED_DISKS, registry=worked_registry(), installed=WORKED_INSTALLED,
        script="click 1\n", after=WORKED_UNCHANGED, temp_after=["Brevant.bin"]),
]
