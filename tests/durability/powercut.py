#!/usr/bin/env python3
"""Power cuts and kills against the game's data folder, and what the next launch finds.

Power cuts: the game plays a game headless under strace, which records every write, truncation,
synchronisation, rename and removal of the files in its data folder and every answer it gives
on standard output. From that record the folder is rebuilt as a machine losing power at a chosen
moment would leave it: each file holds what it held at its last fsync (or fdatasync), a rename or
a removal stands only once its folder was synchronised (a file created and synchronised keeps its
name), and with --torn the writes since a file's last sync land sector by sector (512 bytes), each
sector at random. Kills: the game is killed with SIGKILL at a random moment instead; nothing
written before is dropped.

The game is then started on each rebuilt folder and must find nothing damaged (no file moved
aside, no saved game unreadable) and offer the game in play with at least the calls it had shown
before the cut. It prints the cuts, the launches that fell short and how far behind the resumed
games were. The traced game fetches its remote configuration from a server of this script's on
loopback, so that its cache is written too; nothing else is contacted.

  tests/durability/powercut.py --game build/release/bingo --cuts 200 [--torn] [--kill] [--seed N]
"""

import argparse
import http.server
import json
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TRACED = ("openat,write,pwrite64,writev,pwritev,fsync,fdatasync,rename,renameat,renameat2,"
          "unlink,unlinkat,ftruncate")
SECTOR = 512
# The exit code of a run that could not trace (CTest's SKIP_RETURN_CODE).
SKIPPED = 77
# What the next launch must not say about a file the cut left behind.
DAMAGE = ("moved it aside", "was unusable", "cannot be read", "not one play can reach",
          "integrity check failed", "is unreadable")


# A first launch: the start-up screen (which starts the services: the analytics queue, the
# reminders, the remote configuration), the menu, then a game from its Play button.
OPENING = ["set howtoplay 1", "set RatePopup 1", "advance 4", "tap playBtn"]


def second_of_play(second):
    """One second of play by the keyboard: the focus ring moves on and daubs where it stands
    (a called number, or a wrong daub), a bingo is claimed now and then, and the game is looked
    at. Only commands that always succeed: a failed one would end the run."""
    commands = ["advance 1", "key right", "key enter"]
    if second % 7 == 6:
        commands.append("key b")
    return commands + ["inspect GameController"]


def play_script(seconds):
    """A first launch that plays a game, looked at every second."""
    lines = list(OPENING)
    for second in range(seconds):
        lines += second_of_play(second)
    return "\n".join(lines) + "\n"


def check_script():
    return "\n".join(["advance 4", "tree resumeOfferPopup", "tap ResumeBtn", "advance 0.5",
                      "inspect GameController", "log", "quit"]) + "\n"


HEX = re.compile(r"\\x([0-9a-f]{2})")


def unhex(text):
    return bytes(int(pair, 16) for pair in HEX.findall(text))


STRING = r'"((?:\\x[0-9a-f]{2})*)"'
FD = r"(-?\d+)(?:<((?:\\x[0-9a-f]{2})*)>)?"
CALL = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+= (-?\d+)(?:<((?:\\x[0-9a-f]{2})*)>)?")


def join_unfinished(lines):
    """strace -f splits a call that another thread interrupts; joins the halves."""
    pending = {}
    for line in lines:
        line = line.rstrip("\n")
        if line.endswith("<unfinished ...>"):
            pid = line.split(None, 1)[0]
            pending[pid] = line[: -len("<unfinished ...>")].rstrip()
            continue
        match = re.match(r"^(\d+)\s+<\.\.\. \w+ resumed>(.*)$", line)
        if match:
            pid, rest = match.groups()
            if pid in pending:
                yield pending.pop(pid) + rest
            continue
        yield line


class Event:
    """One traced call on the data folder, or one answer on standard output."""

    def __init__(self, kind, **fields):
        self.kind = kind
        self.__dict__.update(fields)


def parse_trace(path, folder):
    folder_bytes = os.fsencode(folder)
    events = []
    with open(path, "r", errors="replace") as trace:
        for line in join_unfinished(trace):
            call = CALL.match(line)
            if not call:
                continue
            _, name, args, result, result_path = call.groups()
            if int(result) < 0:
                continue
            if name == "openat":
                opened = unhex(result_path or "")
                if opened.startswith(folder_bytes) and "O_TRUNC" in args:
                    events.append(Event("truncate", path=opened, size=0))
                elif opened.startswith(folder_bytes) and "O_CREAT" in args:
                    events.append(Event("create", path=opened))
                continue
            fd = re.match(FD, args)
            fd_path = unhex(fd.group(2) or "") if fd else b""
            if name in ("write", "pwrite64") and fd and fd.group(1) == "1":
                text = unhex(re.search(STRING, args).group(1))
                events.append(Event("answer", text=text))
                continue
            if name in ("rename", "renameat", "renameat2", "unlink", "unlinkat"):
                paths = [unhex(found) for found in re.findall(STRING, args)]
                paths = [found for found in paths if found.startswith(folder_bytes)]
                if name.startswith("rename") and len(paths) == 2:
                    events.append(Event("rename", source=paths[0], target=paths[1]))
                elif name.startswith("unlink") and paths:
                    events.append(Event("unlink", path=paths[0]))
                continue
            if name in ("fsync", "fdatasync") and fd_path == folder_bytes:
                events.append(Event("syncfolder"))
                continue
            if not fd_path.startswith(folder_bytes):
                continue
            if name == "write":
                data = unhex(re.search(STRING, args).group(1))[: int(result)]
                events.append(Event("append", path=fd_path, data=data))
            elif name == "pwrite64":
                data = unhex(re.search(STRING, args).group(1))[: int(result)]
                offset = int(args.rsplit(",", 1)[1])
                events.append(Event("write", path=fd_path, data=data, offset=offset))
            elif name in ("fsync", "fdatasync"):
                events.append(Event("sync", path=fd_path))
            elif name == "ftruncate":
                events.append(Event("truncate", path=fd_path, size=int(args.rsplit(",", 1)[1])))
    return events


class Disk:
    """Files by inode: their contents as the process sees them and as last synchronised; names
    as the process sees them and as the disk holds them."""

    def __init__(self):
        self.next_inode = 0
        self.live = {}     # inode -> bytearray
        self.synced = {}   # inode -> bytes at the last sync
        self.names = {}    # path -> inode, as the process sees them
        self.durable = {}  # path -> inode, as the disk holds them

    def inode(self, path):
        if path not in self.names:
            self.next_inode += 1
            self.names[path] = self.next_inode
            self.live[self.next_inode] = bytearray()
        return self.names[path]

    def apply(self, event):
        if event.kind == "create":
            self.inode(event.path)
        elif event.kind == "truncate":
            content = self.live[self.inode(event.path)]
            del content[event.size:]
            content.extend(b"\0" * (event.size - len(content)))
        elif event.kind in ("append", "write"):
            content = self.live[self.inode(event.path)]
            offset = len(content) if event.kind == "append" else event.offset
            if offset > len(content):
                content.extend(b"\0" * (offset - len(content)))
            content[offset:offset + len(event.data)] = event.data
        elif event.kind == "sync":
            inode = self.inode(event.path)
            self.synced[inode] = bytes(self.live[inode])
            # A synchronised new file keeps its name (the file system commits its entry with it).
            if inode not in self.durable.values():
                self.durable[event.path] = inode
        elif event.kind == "syncfolder":
            self.durable = dict(self.names)
        elif event.kind == "rename":
            if event.source in self.names:
                self.names[event.target] = self.names.pop(event.source)
        elif event.kind == "unlink":
            self.names.pop(event.path, None)

    def rebuild(self, folder, torn, generator):
        """Writes the folder as a power cut now would leave it."""
        os.makedirs(folder, exist_ok=True)
        for path, inode in self.durable.items():
            content = bytearray(self.synced.get(inode, b""))
            if torn:
                live = self.live[inode]
                if len(live) > len(content) and generator.random() < 0.5:
                    content.extend(b"\0" * (len(live) - len(content)))
                for start in range(0, min(len(live), len(content)), SECTOR):
                    if generator.random() < 0.5:
                        content[start:start + SECTOR] = live[start:start + SECTOR]
            name = os.path.basename(os.fsdecode(path))
            if name.endswith("-shm"):
                continue  # an index SQLite rebuilds from the log
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)


def shown_calls(answers):
    """The calls the last look at the game showed before the cut."""
    calls = 0
    for text in answers:
        for line in text.decode(errors="replace").splitlines():
            try:
                answer = json.loads(line)
            except ValueError:
                continue
            if answer.get("command") == "inspect" and answer.get("ok"):
                calls = answer.get("state", answer).get("numberCount", calls)
    return calls


def launch(game, folder, seed):
    done = subprocess.run([game, "--headless", "--script", "-", "--data-dir", folder],
                          input=check_script().encode(), capture_output=True, timeout=120)
    answers = [json.loads(line) for line in done.stdout.decode(errors="replace").splitlines()
               if line.startswith("{")]
    offered = any(a.get("command") == "tree" and a.get("ok") and a.get("tree", {}).get("active")
                  for a in answers)
    resumed = None
    problems = []
    for answer in answers:
        if answer.get("command") == "inspect" and answer.get("ok"):
            resumed = answer.get("state", answer).get("numberCount")
        if answer.get("command") == "log":
            for line in answer.get("lines", []):
                text = json.dumps(line)
                if any(word in text for word in DAMAGE):
                    problems.append(text)
    return offered, (resumed if offered else None), problems


def inspect_key(answer):
    return answer.get("state", answer)


class ConfigService:
    """A remote-configuration service on loopback that answers every request with two values."""

    def __init__(self):
        class Answer(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = b'{"showAd": true, "adInterval": 120}'
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answer)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/config" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def traced_session(game, work, seconds, seed):
    folder = os.path.join(work, "played")
    trace = os.path.join(work, "trace")
    shutil.rmtree(folder, ignore_errors=True)  # a first launch, every time
    with open(os.path.join(work, "script"), "w") as script:
        script.write(play_script(seconds))
    service = ConfigService()
    try:
        subprocess.run(["strace", "-f", "-qq", "-y", "-xx", "-s", "1048576", "-o", trace, "-e",
                        "trace=" + TRACED, game, "--headless", "--script", os.path.join(work, "script"),
                        "--data-dir", folder, "--seed", str(seed), "--remote-config", service.url],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=600)
    finally:
        service.close()
    return parse_trace(trace, folder)


def power_cuts(arguments, work, generator):
    """Traced sessions (a seed each) until the cuts are made, each cut at one of their writes."""
    results = []
    session = 0
    while len(results) < arguments.cuts:
        events = traced_session(arguments.game, work, arguments.seconds, arguments.seed + session)
        writes = [index for index, event in enumerate(events) if event.kind != "answer"]
        if not writes:
            sys.exit("powercut: the trace holds no write to the data folder (is strace allowed here?)")
        cuts = sorted(generator.sample(writes, min(arguments.cuts - len(results), len(writes))))
        results += cut_session(arguments, work, generator, events, cuts, len(results), session)
        session += 1
    return results


def cut_session(arguments, work, generator, events, cuts, first, session):
    results = []
    disk = Disk()
    answers = []
    applied = 0
    for number, cut in enumerate(cuts, start=first):
        while applied <= cut:
            event = events[applied]
            if event.kind == "answer":
                answers.append(event.text)
            else:
                disk.apply(event)
            applied += 1
        folder = os.path.join(work, "cut-%d" % number)
        shutil.rmtree(folder, ignore_errors=True)
        disk.rebuild(folder, arguments.torn, generator)
        results.append(judge(arguments.game, folder, shown_calls(answers),
                             "session %d, cut after event %d" % (session, cut), arguments.seed))
    return results


def kills(arguments, work, generator):
    results = []
    for number in range(arguments.cuts):
        folder = os.path.join(work, "kill-%d" % number)
        shutil.rmtree(folder, ignore_errors=True)
        game = subprocess.Popen([arguments.game, "--headless", "--script", "-", "--data-dir", folder,
                                 "--seed", str(arguments.seed + number)],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        for command in OPENING:
            game.stdin.write(command.encode() + b"\n")
            game.stdin.flush()
            game.stdout.readline()
        looks = generator.randint(1, arguments.seconds)
        shown = 0
        for second in range(looks):
            commands = second_of_play(second)
            game.stdin.write("".join(command + "\n" for command in commands).encode())
            game.stdin.flush()
            answer = {}
            for _ in commands:
                answer = json.loads(game.stdout.readline())
            shown = inspect_key(answer).get("numberCount", shown)
        # Killed at a random moment of the next second of play.
        game.stdin.write(b"advance 1\n")
        game.stdin.flush()
        time.sleep(generator.random() * 0.02)
        game.send_signal(signal.SIGKILL)
        game.wait()
        results.append(judge(arguments.game, folder, shown, "killed after %d looks" % looks,
                             arguments.seed + number))
    return results


def judge(game, folder, shown, what, seed):
    offered, resumed, problems = launch(game, folder, seed)
    faults = list(problems)
    if shown > 0 and not offered:
        faults.append("no game offered, %d calls had been shown" % shown)
    elif shown > 0 and resumed is not None and resumed < shown:
        faults.append("resumed at %d calls, %d had been shown" % (resumed, shown))
    behind = max(0, shown - resumed) if (shown > 0 and resumed is not None) else 0
    if not faults:
        shutil.rmtree(folder, ignore_errors=True)
    return {"what": what, "folder": folder, "faults": faults, "behind": behind, "shown": shown}


def quiet_environment():
    """A locale outside the consent regions: no consent form covers the game."""
    os.environ["LANG"] = "en_US.UTF-8"
    for name in ("LC_ALL", "LC_MESSAGES", "BINGO_REMOTE_CONFIG_URL", "BINGO_ANALYTICS_URL"):
        os.environ.pop(name, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--cuts", type=int, default=200)
    parser.add_argument("--seconds", type=int, default=40, help="seconds of play traced")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--torn", action="store_true", help="unsynchronised sectors land at random")
    parser.add_argument("--kill", action="store_true", help="SIGKILL instead of power cuts")
    parser.add_argument("--work-dir", help="kept folders of the faults found (a scratch folder by default)")
    arguments = parser.parse_args()
    quiet_environment()
    if not arguments.kill and subprocess.run(["strace", "-o", os.devnull, "true"],
                                             capture_output=True).returncode != 0:
        print("powercut: strace cannot trace here (no ptrace): skipped")
        return SKIPPED
    generator = random.Random(arguments.seed)
    work = arguments.work_dir or tempfile.mkdtemp(prefix="bingo-powercut-")
    os.makedirs(work, exist_ok=True)
    results = kills(arguments, work, generator) if arguments.kill else power_cuts(arguments, work, generator)
    faults = [result for result in results if result["faults"]]
    behind = [result["behind"] for result in results if result["shown"] > 0]
    kind = "kills" if arguments.kill else ("torn power cuts" if arguments.torn else "power cuts")
    print("powercut: seed %d, %d %s, %d with a game in play, %d faults" %
          (arguments.seed, len(results), kind, len(behind), len(faults)))
    if behind:
        print("powercut: resumed games behind what was shown: median %s, at most %d calls" %
              (statistics.median(behind), max(behind)))
    for result in faults:
        print("powercut: %s (%s): %s" % (result["what"], result["folder"], "; ".join(result["faults"])))
    if not faults and not arguments.work_dir:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
