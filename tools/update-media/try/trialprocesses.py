"""The processes of a trial: its Xvfb display and the Wine servers of its
prefixes, all ended when the trial ends, however it ends (an error, Ctrl-C,
a TERM or HUP signal)."""
import signal
import subprocess

import winelab

SERVER_WAIT = 60  # seconds for a server to end its programs and save the registry


class Interrupted(Exception):
    """The trial was stopped by a signal."""


def stop_on_signals():
    """TERM and HUP stop a trial as Ctrl-C does."""
    def stop(number, frame):
        raise Interrupted(signal.Signals(number).name)

    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop)


class TrialProcesses:
    def __init__(self):
        self.prefixes = []
        self.display = None

    def start_display(self):
        self.display = winelab.Display()
        return self.display

    def watch(self, prefix_path):
        """A prefix in which Wine may start a server from now on."""
        if prefix_path not in self.prefixes:
            self.prefixes.append(prefix_path)

    @staticmethod
    def end_server(prefix_path):
        """Ends the prefix's server and every program of it, when one runs."""
        environment = winelab.Prefix(prefix_path).environment()
        for option in ("-k", "-w"):
            try:
                subprocess.run([winelab.WINESERVER, option], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=SERVER_WAIT)
            except subprocess.TimeoutExpired:
                pass

    def close(self):
        """Ends the servers, then the display; a second Ctrl-C meanwhile is ignored."""
        previous = {number: signal.signal(number, signal.SIG_IGN)
                    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)}
        try:
            while self.prefixes:
                self.end_server(self.prefixes.pop())
            if self.display is not None:
                self.display.close()
                self.display = None
        finally:
            for number, handler in previous.items():
                signal.signal(number, handler)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
