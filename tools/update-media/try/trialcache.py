"""The folder a trial keeps between runs ($XDG_CACHE_HOME/zema-update/try,
else ~/.cache/zema-update/try): the Wine prefix template, made once and made
anew when Wine's version changes or it is damaged, and the work folders of
the trials, on the same disk so that a prefix copy can hard-link the
template's big folders."""
import fcntl
import hashlib
import json
import os
import shutil
import subprocess
import tempfile

import winelab

STAMP = "template.ready"
KEPT = "kept"  # in a trial's work folder kept for the maker (--keep): never swept


def default_folder():
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(os.path.abspath(cache), "zema-update", "try")


def wine_version():
    result = subprocess.run([winelab.WINE, "--version"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return result.stdout.decode(errors="replace").strip()


def listing(folder):
    """{relative path: size} of every file below folder (links not followed)."""
    found = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if not os.path.islink(path):
                found[os.path.relpath(path, folder)] = os.lstat(path).st_size
    return found


class Lock:
    """An exclusive lock on a file, held while the object is open."""

    def __init__(self, path, wait=True):
        self.file = open(path, "a")
        try:
            fcntl.flock(self.file, fcntl.LOCK_EX | (0 if wait else fcntl.LOCK_NB))
        except OSError:
            self.file.close()
            raise

    def close(self):
        self.file.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class TrialCache:
    """kept_by_caller: the folder is the Wine tests' (--lab), whose template
    they make and stamp themselves; it is used as it is once stamped."""

    def __init__(self, folder, kept_by_caller=False):
        self.folder = os.path.abspath(folder)
        self.kept_by_caller = kept_by_caller
        self.trials = os.path.join(self.folder, "trials")
        os.makedirs(self.trials, exist_ok=True)

    def stamp(self):
        return {"wine": wine_version(),
                "settings": hashlib.sha256(winelab.TEMPLATE_SETTINGS.encode()).hexdigest()}

    def template_ready(self, template):
        try:
            with open(os.path.join(self.folder, STAMP)) as f:
                text = f.read()
        except OSError:
            return False
        if self.kept_by_caller:
            return True
        try:
            recorded = json.loads(text)
        except ValueError:
            return False
        if not isinstance(recorded, dict) or recorded.get("stamp") != self.stamp():
            return False
        files = listing(template)
        return all(files.get(name) == size for name, size in recorded.get("files", {}).items())

    def mark_ready(self, template):
        """Stamps the template with this Wine's version and every file's size."""
        with open(os.path.join(self.folder, STAMP), "w") as f:
            json.dump({"stamp": self.stamp(), "files": listing(template)}, f)

    def copy_template(self, path, display, processes, log):
        """A prefix of its own for one trial, copied from the template, which
        is made first when it is missing, from another Wine or damaged."""
        template = os.path.join(self.folder, "template")
        with Lock(os.path.join(self.folder, "template.lock")):
            if not self.template_ready(template):
                log("== making the Wine prefix template (Korean locale, code page 949), "
                    "kept for later trials in %s" % self.folder)
                if os.path.exists(os.path.join(self.folder, STAMP)):
                    os.remove(os.path.join(self.folder, STAMP))
                making = os.path.join(self.folder, "template.new")
                processes.watch(making)
                winelab.make_template(making, lambda text: log("   " + text))
                if os.path.exists(template):
                    processes.watch(template)
                    winelab.Prefix(template).stop()
                    shutil.rmtree(template)
                os.rename(making, template)
                self.mark_ready(template)
            processes.watch(path)
            return winelab.copy_prefix(template, path, display)

    def sweep(self, processes):
        """Removes the work folders of trials that ended without removing
        their own (a killed trial), after ending their Wine servers."""
        with Lock(self.trials + ".lock"):
            self._sweep(processes)

    def _sweep(self, processes):
        for name in os.listdir(self.trials):
            folder = os.path.join(self.trials, name)
            try:
                lock = Lock(os.path.join(folder, "lock"), wait=False)
            except OSError:
                continue  # a trial at work
            with lock:
                if os.path.exists(os.path.join(folder, KEPT)):
                    continue
                prefix = os.path.join(folder, "prefix")
                if os.path.isdir(prefix):
                    processes.end_server(prefix)
                shutil.rmtree(folder, ignore_errors=True)

    @staticmethod
    def keep(folder):
        open(os.path.join(folder, KEPT), "w").close()

    def new_trial(self):
        """A work folder for one trial, locked while the trial runs."""
        with Lock(self.trials + ".lock"):
            folder = tempfile.mkdtemp(prefix="trial-", dir=self.trials)
            return folder, Lock(os.path.join(folder, "lock"))
