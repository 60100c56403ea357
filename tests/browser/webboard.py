"""The pieces the browser tests and the screenshots share: an office folder made by boardsetup,
boardweb running on it, boardctl and the test worker as their own processes, and Debian's chromium
driven through chromedriver."""

import json
import os
import re
import shutil
import socket
import subprocess
import tempfile

SKIP = 77  # what CTest counts as a skipped test


def missing_browser():
    """Why no browser test can run here; None when one can."""
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium is not installed"
    if not shutil.which("chromium"):
        return "chromium is not installed"
    if not (shutil.which("chromedriver") or os.path.exists("/usr/bin/chromedriver")):
        return "chromium-driver is not installed"
    return None


def local_only():
    """No proxy stands between the tests and this computer's servers."""
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        os.environ.pop(name, None)
    os.environ["no_proxy"] = os.environ["NO_PROXY"] = "localhost,127.0.0.1"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Programs:
    def __init__(self):
        self.boardweb = os.environ["TARNBECK_BOARDWEB"]
        self.boardctl = os.environ["TARNBECK_BOARDCTL"]
        self.boardsetup = os.environ["TARNBECK_BOARDSETUP"]
        self.worker = os.environ["TARNBECK_TEST_WORKER"]
        self.receptionist = os.environ["TARNBECK_RECEPTIONIST"]


class Office:
    """A sample office in a temporary folder, made by boardsetup."""

    def __init__(self, programs):
        self.programs = programs
        self.dir = tempfile.TemporaryDirectory(prefix="boardweb-browser-")
        self.folder = os.path.join(self.dir.name, "office")
        subprocess.run([programs.boardsetup, "--sample", self.folder], check=True, stdout=subprocess.DEVNULL)

    def boardctl(self, *arguments):
        return subprocess.run([self.programs.boardctl, "--folder", self.folder, *arguments], capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=60)

    def rows(self):
        listed = self.boardctl("list", "--format", "json")
        assert listed.returncode == 0, listed.stderr
        return {row["name"]: row for row in json.loads(listed.stdout)}

    def add_person(self, name, status="In", notes=None, logon=""):
        """Adds a roster row through the engine, as another program on the folder does."""
        added = subprocess.run([self.programs.worker, "add", self.folder, name, logon, status], capture_output=True,
                               text=True, timeout=60)
        assert added.returncode == 0, added.stderr
        if notes is not None:
            posted = subprocess.run([self.programs.worker, "post", self.folder, name, "Job_Site", notes],
                                    capture_output=True, text=True, timeout=60)
            assert posted.returncode == 0, posted.stderr

    def link(self, person, base):
        made = self.boardctl("web-link", person, "--url", base)
        assert made.returncode == 0, made.stderr
        return made.stdout.strip()

    def close(self):
        self.dir.cleanup()


class Server:
    """boardweb on the office, on a port of this computer; ended by SIGTERM."""

    def __init__(self, programs, office, port=0):
        self.process = subprocess.Popen(
            [programs.boardweb, "--folder", office.folder, "--listen", "127.0.0.1:%d" % port],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            env=dict(os.environ, XDG_CONFIG_HOME=os.path.join(office.dir.name, "config")))
        line = self.process.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        assert found, "boardweb did not start: " + line + self.process.stderr.read()
        self.port = int(found.group(1))
        self.base = "http://127.0.0.1:%d" % self.port

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.process.stdout.close()
        self.process.stderr.close()


class Receptionist:
    """The receptionist's board in a process of its own, driven the way the receptionist works it
    (the test program that answers "rows", "status NAME POSITION" and "post" on its input)."""

    def __init__(self, programs, office):
        self.process = subprocess.Popen(
            [programs.receptionist, office.folder], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, text=True,
            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(office.dir.name, "config")))
        line = self.process.stdout.readline().strip()
        assert line == "ready", "the receptionist's board did not start: " + line

    def ask(self, *command):
        self.process.stdin.write("\t".join(command) + "\n")
        self.process.stdin.flush()
        lines = []
        for line in self.process.stdout:
            if line.rstrip("\n") == "end":
                return lines
            lines.append(line.rstrip("\n"))
        raise AssertionError("the receptionist's board ended")

    def rows(self):
        """Its refresh, then each shown row: name -> (status, return time, notes)."""
        return {fields[0]: tuple(fields[1:4]) for fields in (line.split("\t") for line in self.ask("rows"))}

    def end(self):
        self.process.stdin.close()
        status = self.process.wait(timeout=60)
        self.process.stdout.close()
        return status


def browser(width, height, languages="en-GB", interface="en-GB"):
    """Headless chromium: its own interface in `interface`, and the reader's languages (the browser's
    language setting, which pages read as navigator.languages) `languages`, most wanted first."""
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service

    options = Options()
    options.binary_location = shutil.which("chromium")
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-proxy-server", "--window-size=%d,%d" % (width, height), "--lang=" + interface,
                     "--accept-lang=" + languages, "--force-device-scale-factor=1"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    # The browser keeps its profile, crash reports and caches in scratch folders of its own, never in
    # the real user's home.
    scratch = tempfile.TemporaryDirectory(prefix="tarnbeck-browser-")
    options.add_argument("--user-data-dir=" + os.path.join(scratch.name, "profile"))
    environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch.name, "config"),
                       XDG_CACHE_HOME=os.path.join(scratch.name, "cache"))
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    driver = webdriver.Chrome(service=Service(driver_path, env=environment), options=options)
    driver.scratch_folder = scratch  # removed with the driver
    return driver
