#!/usr/bin/env python3
"""veldrin studio from outside, over real HTTP on 127.0.0.1: the access
checks against each attack, the token and its cookie, the playtests through
the real plugin libraries (natively, or veldrin.exe with the real DLLs under
Wine), a crashing playtest, the clean-up of stage directories, a slow
client, and the studio started by veldrin.exe without arguments.

Usage: studio_test.py --veldrin PROGRAM --examples DIR [--wine WINE]
                      [--host-library-without-export FILE] CASE
"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import json
import urllib.parse
import urllib.parse

STORY = "迷雾森林"
START_TEXT = "你在迷雾森林的边缘醒来，身边只有一盏快要熄灭的油灯。【1】走进森林【2】沿着小河走"
DEATH_NOTICE = "蘑菇有毒，你眼前一黑，倒在了落叶里。\n你已死亡，将返回初始位置"
WELL_TEXT = "你来到一片空地，中间有一口长满青苔的古井。【1】探头往井里看【2】离开空地，回头走"
TOO_FAST = "请先看清当前环境再做选择。"
BODY_LIMIT = 8 * 1024 * 1024
HEADER_LIMIT = 16 * 1024


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def snapshot(directory):
    files = {}
    for root, _, names in os.walk(directory):
        for n in names:
            with open(os.path.join(root, n), "rb") as f:
                files[os.path.relpath(os.path.join(root, n), directory)] = f.read()
    return files


class Response:
    def __init__(self, status, headers, body):
        self.status, self.headers, self.body = status, headers, body

    def header(self, name):
        return [v for k, v in self.headers if k.lower() == name.lower()]

    def json(self):
        return json.loads(self.body)


class Studio:
    """A running `veldrin studio` on a copy of the bundled example."""

    def __init__(self, args, work, program=None, env=None, arguments=None, copied=False):
        """`arguments`: in place of `studio --dir <a copy of the example in work>`;
        `copied`: the copy is there already."""
        self.args = args
        self.run_dir = os.path.join(work, "运行目录")
        if arguments is None and not copied:
            shutil.copytree(args.examples, self.run_dir)
        program = program or args.veldrin
        if arguments is None:
            arguments = ["studio", "--dir", Studio.native_path(args, self.run_dir), "--no-browser"]
        command = ([args.wine] if args.wine else []) + [program] + arguments
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=env or os.environ.copy())
        self.url = None
        deadline = time.time() + 120
        printed = b""
        while time.time() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            printed += line
            text = line.decode("utf-8", "replace").strip()
            if text.startswith("http://127.0.0.1:"):
                self.url = text
                break
        if self.url is None:
            self.stop()
            fail("no address printed:\n%s\n%s" % (printed.decode("utf-8", "replace"),
                                                  self.process.stderr.read().decode("utf-8", "replace")))
        self.port = int(self.url.split(":")[2].split("/")[0])
        self.token = self.url.split("token=")[1]
        self.origin = "http://127.0.0.1:%d" % self.port

    @staticmethod
    def native_path(args, path):
        """`path` as the program takes it: under Wine, a Windows path on the
        drive Z: that Wine maps to the root. (winepath is not asked: a Wine
        service it starts can keep its output open long after.)"""
        if not args.wine:
            return path
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    @staticmethod
    def quote(text):
        return urllib.parse.quote(text)

    def kill(self):
        """SIGKILL, at whatever moment: nothing of the process's own runs after it."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def api(self, method, path, body=None, status=200):
        response = self.request(method, path, body=body)
        expect_status(path, response, status)
        return response.json()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def request(self, method, path, headers=None, body=None, cookie=True, origin=None, raw_path=False):
        """curl, as any client on the machine would send it."""
        all_headers = dict(headers or {})
        if cookie:
            all_headers.setdefault("Cookie", "veldrin_studio_%d=%s" % (self.port, self.token))
        if method == "POST":
            all_headers.setdefault("Origin", origin or self.origin)
            all_headers.setdefault("Content-Type", "application/json")
        with tempfile.TemporaryDirectory() as work:
            head, out = os.path.join(work, "head"), os.path.join(work, "body")
            command = ["curl", "-s", "--noproxy", "*", "--max-time", "120", "-X", method, "-D", head, "-o", out,
                       "http://127.0.0.1:%d%s" % (self.port, path)]
            if raw_path:
                command.append("--path-as-is")
            for k, v in all_headers.items():
                command += ["-H", "%s: %s" % (k, v)]
            data = None
            if body is not None:
                data = body if isinstance(body, bytes) else json.dumps(body).encode("utf-8")
                command += ["--data-binary", "@-"]
            result = subprocess.run(command, input=data, capture_output=True, timeout=180)
            if result.returncode != 0 and not os.path.exists(head):
                fail("curl %s %s: exit %d %s" % (method, path, result.returncode, result.stderr.decode()))
            with open(head, "rb") as f:
                blocks = f.read().decode("latin-1").replace("\r", "").strip().split("\n\n")
            lines = blocks[-1].split("\n")  # past an interim "100 Continue"
            status = int(lines[0].split()[1])
            headers = [tuple(x.strip() for x in line.split(":", 1)) for line in lines[1:] if ":" in line]
            body = open(out, "rb").read() if os.path.exists(out) else b""
            return Response(status, headers, body)

    def play(self, op, body):
        response = self.request("POST", "/api/play/" + op, body=body)
        if response.status != 200:
            fail("play/%s %r: %d %s" % (op, body, response.status, response.body.decode("utf-8", "replace")))
        return response.json()


def raw_exchange(port, data, timeout=60):
    """Bytes a browser would never send, over a plain socket; the answer until the server closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(data)
        answer = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return answer
            answer += chunk


def expect_status(name, response, status):
    if response.status != status:
        fail("%s: status %d, expected %d\n%s" % (name, response.status, status,
                                                 response.body.decode("utf-8", "replace")[:500]))
    for key, _ in response.headers:
        if key.lower().startswith("access-control-"):
            fail("%s: a CORS header %s was sent" % (name, key))


def security(args):
    """Each attack gets its status, with no CORS header, and nothing on disk changes."""
    with tempfile.TemporaryDirectory() as work:
        studio = Studio(args, work)
        try:
            before = snapshot(studio.run_dir)
            port, token = studio.port, studio.token
            oversized = b"{" + b" " * BODY_LIMIT + b"}"
            cases = [
                # name, method, path, request options, status
                ("no token", "GET", "/api/stories", {"cookie": False}, 401),
                ("no token for the page", "GET", "/", {"cookie": False}, 401),
                ("wrong token in the address", "GET", "/?token=" + "0" * 64, {"cookie": False}, 401),
                ("wrong token in the cookie", "GET", "/api/stories",
                 {"headers": {"Cookie": "veldrin_studio_%d=" % port + token[:-1] + ("1" if token.endswith("0") else "0")}},
                 401),
                ("the token as the cookie of another port", "GET", "/api/stories",
                 {"headers": {"Cookie": "veldrin_studio_%d=%s" % (port + 1, token)}}, 401),
                ("the token as the host-wide cookie of old", "GET", "/api/stories",
                 {"headers": {"Cookie": "veldrin_studio=" + token}}, 401),
                ("token as a cookie of another name", "GET", "/api/stories",
                 {"headers": {"Cookie": "other=" + token}}, 401),
                ("wrong Host", "GET", "/api/stories", {"headers": {"Host": "evil.example:%d" % port}}, 421),
                ("Host of another port", "GET", "/api/stories", {"headers": {"Host": "127.0.0.1:%d" % (port + 1)}},
                 421),
                ("rebinding with the token", "GET", "/?token=" + token,
                 {"cookie": False, "headers": {"Host": "evil.example:%d" % port}}, 421),
                ("foreign Origin", "POST", "/api/play/start", {"body": {"story": STORY}, "origin": "http://evil.example"},
                 403),
                ("Origin of another port", "POST", "/api/play/start",
                 {"body": {"story": STORY}, "origin": "http://127.0.0.1:%d" % (port + 1)}, 403),
                ("POST without Origin", "POST", "/api/play/start",
                 {"body": {"story": STORY}, "origin": "", "headers": {"Origin": ""}}, 403),
                ("cross-site fetch", "GET", "/api/stories", {"headers": {"Sec-Fetch-Site": "cross-site"}}, 403),
                ("cross-site change", "POST", "/api/play/start",
                 {"body": {"story": STORY}, "headers": {"Sec-Fetch-Site": "cross-site"}}, 403),
                ("page path out of the root", "GET", "/../config/Veldrin/%E7%94%9F%E5%AD%98%E9%85%8D%E7%BD%AE.ini",
                 {"raw_path": True}, 400),
                ("encoded dots", "GET", "/%2e%2e/%2e%2e/etc/passwd", {"raw_path": True}, 400),
                ("backslashes", "GET", "/..%5c..%5cboot.ini", {"raw_path": True}, 400),
                ("broken escape", "GET", "/api/story?name=%E8%BF", {}, 400),
                ("story out of the root", "POST", "/api/play/start", {"body": {"story": "..\\..\\生存配置"}}, 400),
                ("story naming a device", "POST", "/api/play/start", {"body": {"story": "nul"}}, 400),
                ("unknown page", "GET", "/etc/passwd", {}, 404),
                ("a story name with a zero byte", "POST", "/api/edit",
                 {"body": {"story": "notes.txt\u0000", "revision": 0, "op": "set_ending", "text": "x"}}, 400),
                ("the main configuration file as a story", "GET", "/api/story?name=%E7%94%9F%E5%AD%98%E9%85%8D%E7%BD%AE",
                 {}, 400),
                ("a compressed body", "POST", "/api/play/start",
                 {"body": {"story": STORY}, "headers": {"Content-Encoding": "gzip"}}, 501),
                ("oversized body", "POST", "/api/play/start", {"body": oversized}, 413),
                ("malformed JSON", "POST", "/api/play/start", {"body": b'{"story": '}, 400),
                ("JSON of the wrong shape", "POST", "/api/play/start", {"body": {"story": 7}}, 400),
                ("unknown session", "POST", "/api/play/send", {"body": {"session": "nope", "line": "1"}}, 404),
                ("a path with a line break", "POST", "/api/play/start", {"body": {"story": STORY, "from": "1\n2"}},
                 404),
                ("preflight", "OPTIONS", "/api/stories", {"headers": {"Access-Control-Request-Method": "POST"}}, 405),
                ("other method", "DELETE", "/api/stories", {}, 405),
            ]
            for name, method, path, options, status in cases:
                expect_status(name, studio.request(method, path, **options), status)

            # A transfer coding other than chunked alone is refused, not read as chunked.
            coded = raw_exchange(port, ("POST /api/play/start HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nOrigin: %s\r\n"
                                        "Cookie: veldrin_studio_%d=%s\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
                                        "0\r\n\r\n" % (port, studio.origin, port, token)).encode())
            if not coded.startswith(b"HTTP/1.1 501 "):
                fail("Transfer-Encoding: gzip, chunked: %r" % coded[:100])
            # Another port's cookie beside ours logs nobody in or out.
            beside = studio.request("GET", "/api/stories", headers={
                "Cookie": "veldrin_studio_%d=%s; veldrin_studio_%d=%s" % (port + 1, "0" * 64, port, token)})
            expect_status("our cookie beside another port's", beside, 200)
            bad = raw_exchange(port, b"GARBAGE\r\n\r\n")
            if not bad.startswith(b"HTTP/1.1 400 "):
                fail("a malformed request line: %r" % bad[:100])
            long_header = b"GET /api/stories HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX: %s\r\n\r\n" % (port, b"a" * 20000)
            if not raw_exchange(port, long_header).startswith(b"HTTP/1.1 431 "):
                fail("an oversized header is not refused with 431")
            # The limit is the header's own size, to the byte.
            for size, status in ((HEADER_LIMIT, b"401"), (HEADER_LIMIT + 1, b"431")):
                head = b"GET /api/stories HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX: " % port
                exact = head + b"a" * (size - len(head) - 4) + b"\r\n\r\n"
                if not raw_exchange(port, exact).startswith(b"HTTP/1.1 " + status + b" "):
                    fail("a header of %d bytes is not answered %s" % (size, status.decode()))

            english = studio.request("GET", "/api/stories?lang=en", cookie=False)
            if english.json()["error"]["code"] != "unauthorized" or "open the address" not in english.json()["error"]["message"]:
                fail("the refusal in English: %r" % english.body)
            if snapshot(studio.run_dir) != before:
                fail("an attack changed the run directory")

            # The operator's way in: the token for a cookie that only this site sends, then everything.
            exchange = studio.request("GET", "/?token=" + token, cookie=False)
            expect_status("token exchange", exchange, 303)
            cookie = exchange.header("Set-Cookie")
            if exchange.header("Location") != ["/"] or len(cookie) != 1 or \
                    cookie[0] != "veldrin_studio_%d=%s; HttpOnly; SameSite=Strict; Path=/" % (port, token):
                fail("token exchange: %r" % exchange.headers)
            page = studio.request("GET", "/")
            expect_status("the page", page, 200)
            if page.header("Content-Type") != ["text/html; charset=utf-8"]:
                fail("the page's type: %r" % page.headers)
            stories = studio.request("GET", "/api/stories", headers={"Host": "localhost:%d" % port})
            expect_status("the API by the name localhost", stories, 200)
            if stories.header("Content-Type") != ["application/json; charset=utf-8"] or \
                    stories.header("Cache-Control") != ["no-store"]:
                fail("API answer headers: %r" % stories.headers)
        finally:
            studio.stop()


def stages(args, temp):
    """The playtest stage directories in the temporary folder: natively the
    test's own `temp`, under Wine the prefix's, which the tests that make
    stages there take turns at."""
    if args.wine:
        users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
        temps = [os.path.join(users, u, "Temp") for u in os.listdir(users)]
    else:
        temps = [temp]
    return {os.path.join(t, n) for t in temps if os.path.isdir(t) for n in os.listdir(t) if n.startswith("veldrin-play-")}


def events_of(answer, kind):
    return [e["text"] for e in answer["events"] if e["type"] == kind]


def playtest(args):
    """The plugins play the story in a process of their own: replies, the death
    notice as its own event, the pause, test from a node; the run directory
    itself stays as it was."""
    with tempfile.TemporaryDirectory() as work:
        temp = os.path.join(work, "tmp")
        os.mkdir(temp)
        stages_before = stages(args, temp)
        studio = Studio(args, work, env=dict(os.environ, TMPDIR=temp))
        try:
            before = snapshot(studio.run_dir)
            start = studio.play("start", {"story": STORY})
            if events_of(start, "reply") != [START_TEXT] or not start["alive"]:
                fail("start: %r" % start)
            session = start["session"]
            for line in ("1", "2"):
                studio.play("send", {"session": session, "line": line})
            death = studio.play("send", {"session": session, "line": "1"})
            # Each reply and post names the node it came from; the last event where the group stands.
            if death["events"] != [{"type": "post", "text": DEATH_NOTICE, "node": "1121"},
                                   {"type": "reply", "text": START_TEXT, "node": "1"},
                                   {"type": "at", "node": "1"}]:
                fail("the death: %r" % death)
            studio.play("stop", {"session": session})
            gone = studio.request("POST", "/api/play/send", body={"session": session, "line": "1"})
            expect_status("a stopped session", gone, 404)

            well = studio.play("start", {"story": STORY, "from": "1122"})
            if events_of(well, "reply") != [WELL_TEXT]:
                fail("test from a node: %r" % well)
            missing = studio.request("POST", "/api/play/start", body={"story": STORY, "from": "1999"})
            expect_status("a node that is not in the story", missing, 404)
            if missing.json()["error"]["code"] != "no_such_node":
                fail("a node that is not in the story: %r" % missing.body)

            # A choice need not be a digit: the step plugin appends what the
            # player sends, and a node so reached is played from like any other.
            with open(os.path.join(studio.run_dir, "config", "Veldrin", "字母.ini"), "wb") as f:
                f.write("[1]\r\n开始=起点\r\n结束=到了终点。\r\n[11]\r\n剧情=路口【a】\r\n"
                        "[11a]\r\n剧情=小路【1】\r\n[11a1]\r\n剧情=岔口【1】\r\n[11a11]\r\n剧情=到了终点。\r\n".encode("gbk"))
            lettered = studio.play("start", {"story": "字母", "from": "11a"})
            if events_of(lettered, "reply") != ["小路【1】"]:
                fail("test from [11a]: %r" % lettered)
            studio.play("send", {"session": lettered["session"], "line": "1"})
            ending = studio.play("send", {"session": lettered["session"], "line": "1"})
            if events_of(ending, "reply") != ["到了终点。\n本次大冒险结束。"]:
                fail("from [11a] to the ending: %r" % ending)
            before = snapshot(studio.run_dir)

            paused = studio.play("start", {"story": STORY, "pause": True})
            if events_of(paused, "reply") != [START_TEXT]:
                fail("the start of a playtest with the pause: %r" % paused)
            first = studio.play("send", {"session": paused["session"], "line": "1"})
            if not events_of(first, "reply") or events_of(first, "reply")[0] == TOO_FAST:
                fail("the first step with the pause: %r" % first)
            hurried = studio.play("send", {"session": paused["session"], "line": "1"})
            if events_of(hurried, "reply") != [TOO_FAST]:
                fail("the pause: %r" % hurried)
            if snapshot(studio.run_dir) != before:
                fail("a playtest changed the run directory")
            for session in (well, paused, lettered):
                studio.play("stop", {"session": session["session"]})
            left = stages(args, temp) - stages_before
            if left:
                fail("stopped playtests left stages: %r" % left)
        finally:
            studio.stop()


def child_pids(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def crash(args):
    """A plugin's fatal report and a killed playtest process end only their
    session, which reports an error; the studio goes on."""
    with tempfile.TemporaryDirectory() as work:
        # The program's folder with a host library that lacks the send export:
        # the first death ends the playtest with the step plugin's fatal report.
        program_dir = os.path.join(work, "program")
        os.mkdir(program_dir)
        built = os.path.dirname(args.veldrin)
        for name in ("veldrin", "Ostrelle.cqp.so", "Brannick.cqp.so"):
            shutil.copy(os.path.join(built, name), program_dir)
        shutil.copy(args.host_library_without_export, os.path.join(program_dir, "cqapi.so"))
        studio = Studio(args, work, program=os.path.join(program_dir, "veldrin"))
        try:
            session = studio.play("start", {"story": STORY})["session"]
            for line in ("1", "2"):
                studio.play("send", {"session": session, "line": line})
            fatal = studio.play("send", {"session": session, "line": "1"})
            errors = events_of(fatal, "error")
            if fatal["alive"] or len(errors) != 1 or "exit status 255" not in errors[0] or "运行时出错" not in errors[0]:
                fail("the fatal report: %r" % fatal)
            expect_status("the studio after the fatal report", studio.request("GET", "/api/stories"), 200)

            session = studio.play("start", {"story": STORY})["session"]
            for pid in child_pids(studio.process.pid):
                os.kill(pid, signal.SIGKILL)
            killed = studio.play("send", {"session": session, "line": "1"})
            if killed["alive"] or "signal 9" not in " ".join(events_of(killed, "error")):
                fail("a killed playtest: %r" % killed)
            expect_status("the studio after the kill", studio.request("GET", "/api/stories"), 200)
        finally:
            studio.stop()


def clean_up(args):
    """Stage directories go with their session: on stop, when the server
    stops, and, when a server was killed, at the next server's start."""
    with tempfile.TemporaryDirectory() as work:
        temp = os.path.join(work, "tmp")
        os.mkdir(temp)
        env = dict(os.environ, TMPDIR=temp)
        studio = Studio(args, work, env=env)
        try:
            first = studio.play("start", {"story": STORY})["session"]
            studio.play("start", {"story": STORY, "from": "1122"})
            if len(os.listdir(temp)) != 2:
                fail("two sessions, stage directories: %r" % os.listdir(temp))
            studio.play("stop", {"session": first})
            if len(os.listdir(temp)) != 1:
                fail("a stopped session left its stage: %r" % os.listdir(temp))
            children = child_pids(studio.process.pid)
        finally:
            studio.stop()
        if os.listdir(temp):
            fail("the stopped server left stages: %r" % os.listdir(temp))
        if studio.process.returncode != 0:
            fail("the server ended with %r" % studio.process.returncode)
        for pid in children:
            if os.path.exists("/proc/%d" % pid):
                fail("playtest process %d outlived the server" % pid)

        for name in ("killed", "next"):
            os.mkdir(os.path.join(work, name))
        killed = Studio(args, os.path.join(work, "killed"), env=env)
        killed.play("start", {"story": STORY})
        killed.process.kill()
        killed.process.wait()
        if len(os.listdir(temp)) != 1:
            fail("the killed server's stage: %r" % os.listdir(temp))
        Studio(args, os.path.join(work, "next"), env=env).stop()
        if os.listdir(temp):
            fail("the next server did not remove the killed one's stage: %r" % os.listdir(temp))


def slow_client(args):
    """A client that never finishes its request holds nobody else up and is
    answered 408 when its time is up; one that sends nothing is let go."""
    with tempfile.TemporaryDirectory() as work:
        studio = Studio(args, work)
        try:
            slow = socket.create_connection(("127.0.0.1", studio.port), timeout=60)
            silent = socket.create_connection(("127.0.0.1", studio.port), timeout=60)
            slow.sendall(b"GET /api/stories HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % studio.port)
            began = time.time()
            expect_status("a request beside a slow one", studio.request("GET", "/api/stories"), 200)
            if time.time() - began > 10:
                fail("a slow client held up another request")
            answer = slow.recv(65536)
            waited = time.time() - began
            if not answer.startswith(b"HTTP/1.1 408 ") or not 25 < waited < 45:
                fail("the slow client after %.0f s: %r" % (waited, answer[:100]))
            if silent.recv(65536) != b"":
                fail("a silent connection got an answer")
            slow.close()
            silent.close()
        finally:
            studio.stop()


def no_arguments(args):
    """veldrin.exe started without arguments in a folder that holds
    config\\Veldrin serves that folder."""
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, folder)
        built = os.path.dirname(args.veldrin)
        for name in os.listdir(built):
            if name.endswith((".exe", ".dll")):
                shutil.copy(os.path.join(built, name), folder)
        # Wine's browser would hand the address to the desktop: none here.
        env = dict(os.environ, WINEDLLOVERRIDES=os.environ.get("WINEDLLOVERRIDES", "") + ";winebrowser.exe=d")
        studio = Studio(args, work, program=os.path.join(folder, os.path.basename(args.veldrin)), env=env,
                        arguments=[])
        try:
            stories = studio.request("GET", "/api/stories")
            expect_status("the API of the studio started without arguments", stories, 200)
            start = studio.play("start", {"story": STORY})
            if events_of(start, "reply") != [START_TEXT]:
                fail("a playtest of the studio started without arguments: %r" % start)
            studio.play("stop", {"session": start["session"]})
        finally:
            studio.stop()


def api(studio, method, path, body=None, status=200):
    response = studio.request(method, path, body=body)
    expect_status(path, response, status)
    return response.json()


def edit(args):
    """A renumbered subtree saved through the studio: the story file changes in
    its header lines and the choice's label in the root's start text only,
    the group that stood in the subtree follows it in
    the main configuration file (through the platform's profile write), the
    old file goes to the backups, and a file changed on disk is not
    overwritten without asking."""
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "运行目录", "config", "Veldrin")
        shutil.copytree(args.examples, os.path.join(work, "运行目录"))
        story_file, config_file = os.path.join(root, STORY + ".ini"), os.path.join(root, "生存配置.ini")
        with open(config_file, "ab") as f:
            f.write("[10001]\r\n进行的游戏=迷雾森林\r\n进度=1221\r\n".encode("gbk"))
        with open(story_file, "rb") as f:
            original = f.read()
        studio = Studio(args, work, copied=True)
        try:
            quoted = "/api/story?name=" + "%E8%BF%B7%E9%9B%BE%E6%A3%AE%E6%9E%97"
            document = api(studio, "GET", quoted)
            moved = api(studio, "POST", "/api/edit", {"story": STORY, "revision": document["revision"], "op": "move",
                                                      "from": "12", "to": "13", "groups": "follow"})
            if moved["groups"] != [{"group": "10001", "progress": "1221", "becomes": "1321"}]:
                fail("groups of the move: %r" % moved["groups"])
            if moved["labels"] != ["1"]:
                fail("texts relabelled by the move: %r" % moved["labels"])
            saved = api(studio, "POST", "/api/save", {"story": STORY, "revision": moved["revision"]})
            with open(story_file, "rb") as f:
                now = f.read()
            # Only the names in the headers of [12…] changed, "[12" became "[13",
            # and the start text offers the choice as 【3】.
            if now != original.replace(b"\r\n[12", b"\r\n[13").replace("【2】沿着小河走".encode("gbk"),
                                                                         "【3】沿着小河走".encode("gbk")):
                fail("the saved story differs from the original in more than the renamed headers and the label")
            with open(config_file, "rb") as f:
                config = f.read().decode("gbk")
            if "进度=1321" not in config:
                fail("the group did not follow the renamed node:\n" + config)
            if not saved["backup"] or not any(n.endswith(".bak") for _, _, names in
                                                 os.walk(os.path.join(root, ".studio", "backups")) for n in names):
                fail("no backup of the old file: %r" % saved)
            # Someone changes the file on disk: the next save asks first.
            with open(story_file, "ab") as f:
                f.write("\r\n[14]\r\n剧情=别人加的。\r\n".encode("gbk"))
            document = api(studio, "GET", quoted)
            changed = api(studio, "POST", "/api/edit", {"story": STORY, "revision": document["revision"],
                                                        "op": "set_ending", "text": "完。"})
            refused = api(studio, "POST", "/api/save", {"story": STORY, "revision": changed["revision"]}, status=409)
            if refused["error"]["code"] != "changed_on_disk":
                fail("a changed file: %r" % refused)
            with open(story_file, "rb") as f:
                if "别人加的".encode("gbk") not in f.read():
                    fail("the changed file was overwritten")
        finally:
            studio.stop()


def browser(args):
    """The browser is sent the address through a file only the operator can
    read: the token is on no command line, and the file goes with the studio."""
    with tempfile.TemporaryDirectory() as work:
        bin_dir, log = os.path.join(work, "bin"), os.path.join(work, "opened")
        os.mkdir(bin_dir)
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\n{ printf '%%s\\n' \"$*\"; stat -c %%a \"$1\" \"$(dirname \"$1\")\"; cat \"$1\"; } > %s\n" % log)
        os.chmod(opener, 0o755)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], DISPLAY=":99")
        os.makedirs(os.path.join(work, "运行目录"))
        shutil.copytree(os.path.join(args.examples, "config"), os.path.join(work, "运行目录", "config"))
        studio = Studio(args, work, env=env, arguments=["studio", "--dir", os.path.join(work, "运行目录")])
        try:
            deadline = time.time() + 30
            while not os.path.exists(log) and time.time() < deadline:
                time.sleep(0.1)
            with open(log) as f:
                lines = f.read().split("\n")
            page, modes = lines[0], lines[1:3]
            if studio.token in page or not os.path.isabs(page):
                fail("the opener was given %r" % page)
            if modes != ["600", "700"]:
                fail("the page and its folder are %r, not the operator's alone" % modes)
            if studio.url.replace("&", "&amp;") not in "\n".join(lines[3:]):
                fail("the page does not lead to the studio's address:\n" + "\n".join(lines[3:]))
        finally:
            studio.stop()
        if os.path.exists(page):
            fail("the page outlived the studio")


def relisten(args):
    """A stopped studio's port can be listened on again at once, though the
    connections it closed still wait out their TIME_WAIT."""
    with tempfile.TemporaryDirectory() as work:
        studio = Studio(args, work)
        port = studio.port
        arguments = ["studio", "--dir", Studio.native_path(args, studio.run_dir), "--no-browser", "--port", str(port)]
        studio.stop()
        for _ in range(2):
            again = Studio(args, work, arguments=arguments)
            try:
                # Closed by the server first: its side waits in TIME_WAIT.
                expect_status("a request that closes", again.request("GET", "/api/stories",
                                                                     headers={"Connection": "close"}), 200)
            finally:
                again.stop()
            if again.port != port:
                fail("listened on %d, not %d" % (again.port, port))


def codes(args):
    """Every route that takes a story answers the same fault with the same
    code: a story that does not exist, a field left out, a revision that is
    no revision."""
    with tempfile.TemporaryDirectory() as work:
        studio = Studio(args, work)
        try:
            revision = api(studio, "GET", "/api/story?name=" + STORY)["revision"]
            posts = {
                "/api/edit": {"story": STORY, "revision": revision, "op": "set_ending", "text": "完"},
                "/api/undo": {"story": STORY, "revision": revision},
                "/api/redo": {"story": STORY, "revision": revision},
                "/api/save": {"story": STORY, "revision": revision},
                "/api/reload": {"story": STORY},
                "/api/draft": {"story": STORY, "action": "discard"},
                "/api/play/start": {"story": STORY},
                "/api/routes/add": {"story": STORY, "revision": revision, "name": "x", "lines": ["1"]},
                "/api/routes/delete": {"story": STORY, "name": "x"},
                "/api/routes/compare": {"story": STORY, "name": "x", "played": []},
                "/api/history/snapshot": {"story": STORY, "name": "第三章之前"},
                "/api/history/restore": {"story": STORY, "revision": revision, "version": "disk"},
            }
            for path, body in posts.items():
                for fault, changed, status, code in [
                        ("unknown story", dict(body, story="没有这个故事"), 404, "no_such_story"),
                        ("no story", {k: v for k, v in body.items() if k != "story"}, 400, "bad_field"),
                        ("a story that is no text", dict(body, story=7), 400, "bad_field")]:
                    answer = studio.request("POST", path, body=changed)
                    expect_status("%s: %s" % (path, fault), answer, status)
                    if answer.json()["error"]["code"] != code:
                        fail("%s: %s: %r" % (path, fault, answer.body))
                if "revision" in body:
                    for bad in ("7", 2 ** 32 + revision, None, 1.5):
                        answer = studio.request("POST", path, body=dict(body, revision=bad))
                        expect_status("%s: revision %r" % (path, bad), answer, 400)
                        if answer.json()["error"] != {"code": "bad_field",
                                                      "message": "请求缺少“revision”，或者它的类型不对"}:
                            fail("%s: revision %r: %r" % (path, bad, answer.body))
            for path in ("/api/story", "/api/check", "/api/outcomes", "/api/routes", "/api/history",
                         "/api/history/compare?a=disk&b=document"):
                expect_status(path + ": unknown story", studio.request("GET", path + ("&" if "?" in path else "?") + "name=x"), 404)
                missing = studio.request("GET", path)
                expect_status(path + ": no name", missing, 400)
                if missing.json()["error"]["code"] != "bad_field":
                    fail(path + ": no name: %r" % missing.body)
        finally:
            studio.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldrin", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--host-library-without-export")
    parser.add_argument("case")
    args = parser.parse_args()
    {"security": security, "playtest": playtest, "crash": crash, "clean-up": clean_up,
     "slow-client": slow_client, "no-arguments": no_arguments, "edit": edit, "codes": codes, "relisten": relisten, "browser": browser}[args.case](args)
    print("ok")


if __name__ == "__main__":
    main()
