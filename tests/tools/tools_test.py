#!/usr/bin/env python3
"""End-to-end tests of veldrin: play through the real plugin libraries
(natively, or the Windows program with the real DLLs under Wine) against a
golden transcript, and the check, map, edit and outcomes commands and the
saved routes as an operator runs them.

Usage: tools_test.py --veldrin PROGRAM --examples DIR [--wine WINE] play NAME|play-script-file|interrupt|check-golden|command-line|unreadable|map-errors|console|edit|outcomes|routes|story|copy-replace|history
       tools_test.py --veldrin PROGRAM --examples DIR check-cli|fix-encoding|map-svg|play-in-place
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "..", "story", "testdata", "check")
SKIP = 77

# Extra options of each playtest; every one runs on the bundled example.
PLAY_OPTIONS = {
    "ending": ["--no-pause"],
    "death": ["--no-pause"],
    "from": ["--no-pause", "--from", "1122", "--story", "迷雾森林"],
    "pause": [],
}
# "from" ends with "#帮助", which no plugin takes: a scripted walk with such a
# line fails.
PLAY_STATUS = {"from": 1}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def show_difference(expected, actual):
    for i, (e, a) in enumerate(zip(expected + [""] * len(actual), actual + [""] * len(expected))):
        if e != a:
            print("line %d\n  expected: %r\n  actual:   %r\n  actual bytes: %s" % (i + 1, e, a, a.encode("utf-8").hex(" ")))
            break


def play(args, name):
    with tempfile.TemporaryDirectory() as work:
        # A run directory of its own, with a Chinese name as operators have them.
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        play_in(args, name, run_dir)


def play_in(args, name, run_dir):
    command = [args.veldrin]
    encoding = "utf-8"
    dir_option = run_dir
    if args.wine:
        # The Windows program in the console's code page (936 under the zh_CN locale).
        command = [args.wine, args.veldrin]
        dir_option = subprocess.run([args.wine, "winepath", "-w", run_dir], capture_output=True, text=True).stdout.strip()
        encoding = "gbk"
    command += ["play", "--dir", dir_option, "--script", "-"] + PLAY_OPTIONS[name]
    with open(os.path.join(HERE, "play", name + ".in"), encoding="utf-8") as f:
        script = f.read()
    before = snapshot(run_dir)
    result = subprocess.run(command, input=script.encode(encoding), capture_output=True, timeout=300)
    if result.returncode != PLAY_STATUS.get(name, 0):
        fail("exit status %d\n%s" % (result.returncode, result.stderr.decode(encoding, "replace")))
    actual = result.stdout.decode(encoding).replace("\r", "").splitlines()
    with open(os.path.join(HERE, "play", name + ".txt"), encoding="utf-8") as f:
        expected = f.read().splitlines()
    if actual != expected:
        show_difference(expected, actual)
        fail("transcript differs from play/%s.txt" % name)
    if snapshot(run_dir) != before:
        fail("the playtest changed the game files of the run directory")


def play_script_file(args):
    """A --script file is read as what it was saved as: UTF-8 as Notepad saves
    it (with or without a byte order mark) or GBK, whatever the terminal's
    encoding; a line that no plugin takes makes the exit status 1."""
    encoding = "gbk" if args.wine else "utf-8"  # of the program's output in a pipe
    with open(os.path.join(HERE, "play", "ending.in"), encoding="utf-8") as f:
        script = f.read()
    with open(os.path.join(HERE, "play", "ending.txt"), encoding="utf-8") as f:
        expected = f.read().splitlines()
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        dir_option = run_dir
        if args.wine:
            dir_option = subprocess.run([args.wine, "winepath", "-w", run_dir], capture_output=True,
                                        text=True).stdout.strip()

        def play_file(text, saved_as):
            with open(os.path.join(work, "步骤.txt"), "wb") as f:
                f.write(text.replace("\n", "\r\n").encode(saved_as))
            result = subprocess.run(program(args) + ["play", "--dir", dir_option, "--no-pause", "--script", "步骤.txt"],
                                    cwd=work, capture_output=True, timeout=300)
            return (result.returncode, result.stdout.decode(encoding).replace("\r", "").splitlines(),
                    result.stderr.decode(encoding).replace("\r", "").splitlines())

        for saved_as in ("utf-8", "utf-8-sig", "gbk"):
            status, out, err = play_file(script, saved_as)
            if status != 0 or out != expected:
                show_difference(expected, out)
                fail("a script saved as %s: status %d\n%s" % (saved_as, status, "\n".join(err)))
        status, out, err = play_file("#开始 迷雾森林\n#跳舞\n", "utf-8")
        if status != 1 or "（没有插件用这个命令）" not in out or err != ["脚本里有 1 行没有交给任何插件"]:
            fail("a line no plugin takes: status %d\n%s\n%s" % (status, "\n".join(out), "\n".join(err)))


def play_in_place(args):
    """--in-place plays on the run directory's own files."""
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        result = subprocess.run([args.veldrin, "play", "--dir", run_dir, "--in-place", "--no-pause", "--script", "-"],
                                input="#开始 迷雾森林\n2\n".encode("utf-8"), capture_output=True, timeout=300)
        with open(os.path.join(run_dir, "config", "Veldrin", "生存配置.ini"), "rb") as f:
            config = f.read().decode("gbk")
        if result.returncode != 0 or "[10001]" not in config or "进度=12" not in config:
            fail("the group's progress is not in the run directory's own file:\n" + config)


def console(args):
    """veldrin.exe in a real console window whose code page is not 936 (a
    tmux pane running Wine's console, after chcp 437): Chinese is shown and
    typed through the console's wide characters. In a pipe the bytes follow
    --encoding whatever the console's code page."""
    if shutil.which("tmux") is None:
        print("tmux is not installed")
        sys.exit(SKIP)
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        windows_dir = subprocess.run([args.wine, "winepath", "-w", run_dir], capture_output=True,
                                     text=True).stdout.strip()
        windows_program = subprocess.run([args.wine, "winepath", "-w", args.veldrin], capture_output=True,
                                         text=True).stdout.strip()
        tmux = ["tmux", "-L", "veldrin-console-%d" % os.getpid()]
        environment = " ".join("%s='%s'" % (k, os.environ[k]) for k in
                               ("WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINEDLLOVERRIDES", "LANG", "LC_ALL")
                               if k in os.environ)
        # No quotes: cmd /c takes them apart in its own way, and neither path holds a blank.
        inner = "chcp 437 & %s play --dir %s" % (windows_program, windows_dir)
        shell = "env %s %s cmd /c '%s'" % (environment, args.wine, inner)
        try:
            # The pane stays after the program ends, so that its end can be seen.
            subprocess.run(tmux + ["new-session", "-d", "-s", "v", "-x", "160", "-y", "50", shell, ";",
                                   "set-option", "-t", "v", "remain-on-exit", "on"], check=True)

            def wait_for(text):
                for _ in range(240):
                    screen = subprocess.run(tmux + ["capture-pane", "-p", "-t", "v"], capture_output=True).stdout
                    if text.encode("utf-8") in screen:
                        return
                    time.sleep(0.5)
                fail("the console never showed %r:\n%s" % (text, screen.decode("utf-8", "replace")))

            wait_for("群 10001 · 20001 >")  # the pane drops blanks at the ends of lines
            subprocess.run(tmux + ["send-keys", "-t", "v", "#开始 迷雾森林", "Enter"], check=True)
            wait_for("你在迷雾森林的边缘醒来")
            subprocess.run(tmux + ["send-keys", "-t", "v", "2", "Enter"], check=True)
            wait_for("你沿着小河走，河边拴着一条小木船。")
            subprocess.run(tmux + ["send-keys", "-t", "v", "/quit", "Enter"], check=True)
            for _ in range(240):
                dead = subprocess.run(tmux + ["display-message", "-p", "-t", "v", "#{pane_dead}"], capture_output=True)
                if dead.stdout.strip() == b"1":
                    break
                time.sleep(0.5)
            else:
                fail("/quit did not end the program")
        finally:
            subprocess.run(tmux + ["kill-server"], capture_output=True)
        pipe = subprocess.run([args.wine, args.veldrin, "--encoding", "utf-8", "play", "--dir", windows_dir,
                               "--no-pause", "--script", "-"], input="#开始 迷雾森林\n2\n".encode("utf-8"),
                              capture_output=True, timeout=300)
        if "你沿着小河走，河边拴着一条小木船。" not in pipe.stdout.decode("utf-8", "replace"):
            fail("a pipe with --encoding utf-8 did not get UTF-8:\n%r" % pipe.stdout)


def stages_with(temporary, marker):
    """The stage directories in `temporary` that hold a copy of `marker`
    (a file in the run directory's config folder): ours, among those of
    playtests that run at the same time."""
    return [n for n in os.listdir(temporary) if n.startswith("veldrin-play-")
            and os.path.exists(os.path.join(temporary, n, "config", marker))]


def wait_until(condition, what):
    for _ in range(240):
        if condition():
            return
        time.sleep(0.25)
    fail("waited in vain for " + what)


def interrupt(args):
    """An interrupt during play removes the stage directory, and a stage that
    an earlier run left (its lock held by nobody) is removed at the next
    start, while a live one stays: natively with signals, on Windows with
    Ctrl-C in a real console."""
    if args.wine:
        interrupt_windows(args)
        return
    import fcntl
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        temporary = os.path.join(work, "tmp")
        os.mkdir(temporary)
        environment = dict(os.environ, TMPDIR=temporary)
        # Ctrl-C in a terminal signals the whole foreground process group;
        # the others come to the program alone.
        for number, whole_group in ((signal.SIGINT, True), (signal.SIGTERM, False), (signal.SIGHUP, False)):
            playing = subprocess.Popen([args.veldrin, "play", "--dir", run_dir], stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment,
                                       start_new_session=True)
            wait_until(lambda: any(os.path.exists(os.path.join(temporary, n, "config")) for n in os.listdir(temporary)),
                       "the stage directory")
            time.sleep(0.5)  # the staged program loads the plugins
            if whole_group:
                os.killpg(playing.pid, number)
            else:
                playing.send_signal(number)
            status = playing.wait(timeout=60)
            if status != 128 + number or os.listdir(temporary):
                fail("after %s: status %d, left %r" % (signal.Signals(number).name, status, os.listdir(temporary)))

        def stage(name, lock, hours_old=0):
            path = os.path.join(temporary, name)
            os.makedirs(os.path.join(path, "config"))
            if lock:
                open(os.path.join(path, "stage.lock"), "w").close()
            if hours_old:
                then = time.time() - hours_old * 3600
                os.utime(path, (then, then))
            return path

        stage("veldrin-play-1-left", lock=True)
        held = open(os.path.join(stage("veldrin-play-2-live", lock=True), "stage.lock"))
        fcntl.flock(held, fcntl.LOCK_EX)
        stage("veldrin-play-3-old-version", lock=False, hours_old=2)
        stage("veldrin-play-4-being-made", lock=False)
        result = subprocess.run([args.veldrin, "play", "--dir", run_dir, "--script", "-"], input=b"/quit\n",
                                env=environment, capture_output=True, timeout=120)
        held.close()
        if result.returncode != 0 or sorted(os.listdir(temporary)) != ["veldrin-play-2-live", "veldrin-play-4-being-made"]:
            fail("stages after a start: %r (status %d)" % (sorted(os.listdir(temporary)), result.returncode))


def interrupt_windows(args):
    if shutil.which("tmux") is None:
        print("tmux is not installed")
        sys.exit(SKIP)
    windows_temporary = subprocess.run([args.wine, "cmd", "/c", "echo %TEMP%"], capture_output=True,
                                       text=True).stdout.strip()
    temporary = subprocess.run([args.wine, "winepath", "-u", windows_temporary], capture_output=True,
                               text=True).stdout.strip()
    marker = "marker-%d" % os.getpid()
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        open(os.path.join(run_dir, "config", marker), "w").close()
        windows_dir = subprocess.run([args.wine, "winepath", "-w", run_dir], capture_output=True,
                                     text=True).stdout.strip()
        # A stage that a crashed run left: its lock is held by nobody.
        left = os.path.join(temporary, "veldrin-play-left-%d" % os.getpid())
        os.makedirs(os.path.join(left, "config"))
        open(os.path.join(left, "config", marker), "w").close()
        open(os.path.join(left, "stage.lock"), "w").close()

        tmux = ["tmux", "-L", "veldrin-interrupt-%d" % os.getpid()]
        environment = " ".join("%s='%s'" % (k, os.environ[k]) for k in
                               ("WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINEDLLOVERRIDES", "LANG", "LC_ALL")
                               if k in os.environ)
        # Without the terminal's own interrupt signal, Ctrl-C reaches Wine's
        # console as a key and becomes a console control event for every
        # program in the console, as in a Windows console window. (As a
        # signal it would end Wine's console host first, which no Windows
        # console does.)
        shell = "stty -isig; env %s %s '%s' play --dir '%s'" % (environment, args.wine, args.veldrin, windows_dir)
        try:
            subprocess.run(tmux + ["new-session", "-d", "-s", "v", "-x", "160", "-y", "50", shell, ";",
                                   "set-option", "-t", "v", "remain-on-exit", "on"], check=True)
            wait_until(lambda: b"20001 >" in subprocess.run(tmux + ["capture-pane", "-p", "-t", "v"],
                                                             capture_output=True).stdout, "the prompt")
            if len(stages_with(temporary, marker)) != 1 or os.path.exists(left):
                fail("at the start: stages %r, the one left behind %s" %
                     (stages_with(temporary, marker), "stays" if os.path.exists(left) else "is gone"))
            subprocess.run(tmux + ["send-keys", "-t", "v", "C-c"], check=True)
            wait_until(lambda: subprocess.run(tmux + ["display-message", "-p", "-t", "v", "#{pane_dead}"],
                                              capture_output=True).stdout.strip() == b"1", "the end of the program")
        finally:
            subprocess.run(tmux + ["kill-server"], capture_output=True)
        if stages_with(temporary, marker):
            fail("Ctrl-C left %r in %s" % (stages_with(temporary, marker), temporary))


def snapshot(directory):
    files = {}
    for root, _, names in os.walk(directory):
        for n in names:
            with open(os.path.join(root, n), "rb") as f:
                files[os.path.join(root, n)] = f.read()
    return files


def run(args, *options):
    return subprocess.run([args.veldrin] + list(options), capture_output=True, timeout=120)


def program(args):
    """The command that runs veldrin: under Wine for the Windows program."""
    return [args.wine, args.veldrin] if args.wine else [args.veldrin]


def command_line(args):
    """Help and the version on standard output with status 0; a command line
    that cannot be used on standard error with status 2."""
    cases = [
        (["--help"], 0, b"Usage: veldrin [OPTIONS] SUBCOMMAND"),
        (["play", "--help"], 0, b"Usage: veldrin play [OPTIONS]"),
        (["check", "--help"], 0, b"Usage: veldrin check [OPTIONS]"),
        (["map", "--help"], 0, b"Usage: veldrin map [OPTIONS] story"),
        (["outcomes", "--help"], 0, b"Usage: veldrin outcomes [OPTIONS] story"),
        (["edit", "--help"], 0, b"Usage: veldrin edit [OPTIONS] story operation"),
        (["studio", "--help"], 0, b"Usage: veldrin studio [OPTIONS]"),
        (["history", "--help"], 0, b"Usage: veldrin history [OPTIONS] story"),
        (["history", "a", "--diff", "disk"], 2, b"--diff"),
        (["history", "a", "--diff", "disk", "disk", "--snapshot", "x"], 2, b"--snapshot"),
        (["edit", "a.ini", "fly", "1"], 2, b"operation"),
        (["--version"], 0, b"."),
        ([], 2, b"A subcommand is required"),
        (["check", "--bogus", "a.ini"], 2, b"--bogus"),
        (["check", "--config"], 2, b"--config"),
        (["check", "--lang", "fr", "a.ini"], 2, b"--lang"),
        (["check"], 2, b"--config"),
        (["map"], 2, b"story"),
        (["outcomes", "--lang", "fr", "a.ini"], 2, b"--lang"),
        (["map", "a.ini", "--svg"], 2, b"--svg"),
        (["play", "--story", "x"], 2, b"--from"),
        (["--encoding", "latin1", "check", "a.ini"], 2, b"--encoding"),
    ]
    for options, status, shown in cases:
        result = subprocess.run(program(args) + options, capture_output=True, timeout=120)
        wanted, other = (result.stdout, result.stderr) if status == 0 else (result.stderr, result.stdout)
        if result.returncode != status or shown not in wanted or other:
            fail("veldrin %s: status %d (wanted %d)\nstdout: %r\nstderr: %r" %
                 (" ".join(options), result.returncode, status, result.stdout, result.stderr))


def check_cli(args):
    story = os.path.join(args.examples, "config", "Veldrin", "迷雾森林.ini")
    config = os.path.join(args.examples, "config", "Veldrin", "生存配置.ini")
    clean = run(args, "check", "--config", config, story)
    if clean.returncode != 0:
        fail("the bundled example is not clean:\n" + clean.stdout.decode())
    broken = run(args, "check", "--no-summary", os.path.join(FIXTURES, "no_start.ini"))
    if broken.returncode != 1:
        fail("an error must give exit status 1, not %d" % broken.returncode)
    warned = run(args, "check", os.path.join(FIXTURES, "gap.ini"))
    if warned.returncode != 0 or b" warning W130: " not in warned.stdout:
        fail("warnings inform but do not fail: status %d\n%s" % (warned.returncode, warned.stdout.decode()))
    report = json.loads(run(args, "check", "--json", "--lang", "en", os.path.join(FIXTURES, "no_start.ini")).stdout)
    codes = [d["code"] for d in report["diagnostics"] if d["severity"] != "note"]
    if codes != ["E102"] or report["diagnostics"][0]["line"] != 1:
        fail("JSON diagnostics: %r" % report["diagnostics"])
    # One JSON line per file, each with the file's name first; --no-summary
    # leaves out the summary and the paths.
    lines = run(args, "check", "--json", "--no-summary", "--config", config, story).stdout.decode("utf-8").splitlines()
    reports = [json.loads(line) for line in lines]
    if [(list(r)[0], r["file"], list(r)) for r in reports] != [("file", story, ["file", "diagnostics"]),
                                                              ("file", config, ["file", "diagnostics"])]:
        fail("JSON with --no-summary:\n" + "\n".join(lines))
    if reports[1]["diagnostics"] != []:
        fail("the bundled configuration is not clean: %r" % reports[1])
    # Several stories in one text run: each summary names its file.
    two = run(args, "check", os.path.join(FIXTURES, "gap.ini"), os.path.join(FIXTURES, "no_start.ini")).stdout.decode()
    for name in ("gap.ini", "no_start.ini"):
        if (os.path.join(FIXTURES, name) + " 的摘要：") not in two:
            fail("no summary names %s:\n%s" % (name, two))


def unreadable(args):
    """A folder and a missing file get the same message and status from
    every command, natively and on Windows."""
    folder = ["文件夹.ini:1: error E000: 无法读取：这是一个文件夹，不是文件"]
    missing = ["没有.ini:1: error E000: 无法读取：没有这个文件"]
    cases = [
        (["check", "文件夹.ini", "没有.ini"], folder + missing, []),
        (["check", "--config", "文件夹.ini"], folder, []),
        (["map", "文件夹.ini"], [], folder),
        (["map", "没有.ini"], [], missing),
        (["outcomes", "文件夹.ini"], [], folder),
        (["play", "--script", "文件夹.ini"], [], folder),
    ]
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "文件夹.ini"))
        for options, stdout, stderr in cases:
            result = subprocess.run(program(args) + ["--encoding", "utf-8"] + options, cwd=work, capture_output=True,
                                    timeout=120)
            out = result.stdout.decode("utf-8").replace("\r", "").splitlines()
            err = result.stderr.decode("utf-8").replace("\r", "").splitlines()
            if (result.returncode, out, err) != (1, stdout, stderr):
                fail("veldrin %s: status %d\nstdout: %r\nstderr: %r" % (" ".join(options), result.returncode, out, err))


def fix_encoding(args):
    with tempfile.TemporaryDirectory() as work:
        for name in ("utf8.ini", "bom.ini"):
            path = os.path.join(work, name)
            shutil.copy(os.path.join(FIXTURES, name), path)
            with open(path, "rb") as f:
                original = f.read()
            result = run(args, "check", "--fix-encoding", "--no-summary", path)
            if result.returncode != 0 or b" note N005: " not in result.stdout:
                fail("%s: status %d\n%s" % (name, result.returncode, result.stdout.decode()))
            with open(path + ".bak", "rb") as f:
                if f.read() != original:
                    fail(name + ": the backup is not the original")
            with open(path, "rb") as f:
                converted = f.read()
            if converted.decode("gbk") != original.decode("utf-8-sig"):
                fail(name + ": the converted file does not hold the same text in GBK")
            again = run(args, "check", "--no-summary", path)
            if again.returncode != 0 or b" W001" in again.stdout or b" E002" in again.stdout:
                fail(name + ": still reported after the conversion:\n" + again.stdout.decode())
        # A character without a GBK form: refused on the character's line,
        # naming it, with no advice to convert; the file is left alone.
        path = os.path.join(work, "emoji.ini")
        with open(path, "wb") as f:
            f.write("[1]\r\n开始=你好\r\n\r\n结束=😀\r\n".encode("utf-8"))
        result = run(args, "check", "--fix-encoding", path)
        out = result.stdout.decode()
        if (result.returncode != 1 or (path + ":4: error E004: ") not in out or "“😀”（U+1F600）" not in out
                or "用 --fix-encoding 转成 GBK" in out or os.path.exists(path + ".bak")):
            fail("an unconvertible file: status %d\n%s" % (result.returncode, out))


def check_golden(args):
    """Every checker fixture, the bundled example with its summary and its
    map, against one golden file: the same for the native and the Windows
    program."""
    command = [args.wine, args.veldrin] if args.wine else [args.veldrin]
    command += ["--encoding", "utf-8"]
    runs = []
    for name in sorted(os.listdir(FIXTURES)):
        options = ["--config", name] if name.startswith("config_") else [name]
        runs.append((FIXTURES, ["check", "--no-summary"] + options))
    game = os.path.join(args.examples, "config", "Veldrin")
    runs.append((game, ["check", "--config", "生存配置.ini", "迷雾森林.ini"]))
    runs.append((game, ["map", "迷雾森林.ini"]))
    runs.append((FIXTURES, ["map", "textless_parent.ini"]))
    actual = []
    for directory, options in runs:
        result = subprocess.run(command + options, cwd=directory, capture_output=True, timeout=120)
        actual.append("$ veldrin %s  (exit %d)" % (" ".join(options), result.returncode))
        actual += result.stdout.decode("utf-8").replace("\r", "").splitlines()
    with open(os.path.join(HERE, "check_and_map.txt"), encoding="utf-8") as f:
        expected = f.read().splitlines()
    if actual != expected:
        show_difference(expected, actual)
        fail("output differs from check_and_map.txt")


def map_errors(args):
    """-o and --svg into a folder that does not exist say so, and so does a
    missing Graphviz: no failure passes for success or for another."""
    missing_dot = "找不到 Graphviz 的 dot 命令：装上 Graphviz，让 dot 在 PATH 里；DOT 可以先用 -o 写出"
    cases = [
        (["-o", "没有的文件夹/图.dot"], "无法写出 没有的文件夹/图.dot：文件夹 没有的文件夹 不存在"),
        (["--svg", "没有的文件夹/图.svg"], "无法写出 没有的文件夹/图.svg：文件夹 没有的文件夹 不存在"),
        (["--svg", "图.svg"], missing_dot),
    ]
    environment = dict(os.environ)
    if not args.wine:
        environment["PATH"] = "/nonexistent"  # Windows under Wine has no dot on its PATH anyway
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(args.examples, "config", "Veldrin", "迷雾森林.ini"), os.path.join(work, "故事.ini"))
        for options, message in cases:
            result = subprocess.run(program(args) + ["--encoding", "utf-8", "map", "故事.ini"] + options, cwd=work,
                                    env=environment, capture_output=True, timeout=120)
            err = result.stderr.decode("utf-8").replace("\r", "").splitlines()
            if (result.returncode, err, result.stdout) != (1, [message], b""):
                fail("map %s: status %d\nstderr: %r" % (" ".join(options), result.returncode, err))
        if os.listdir(work) != ["故事.ini"]:
            fail("map left files behind: %r" % os.listdir(work))


def map_svg(args):
    story = os.path.join(args.examples, "config", "Veldrin", "迷雾森林.ini")
    with tempfile.TemporaryDirectory() as work:
        dot = os.path.join(work, "map.dot")
        result = run(args, "map", story, "-o", dot)
        with open(dot, encoding="utf-8") as f:
            if result.returncode != 0 or not f.read().startswith("digraph story {"):
                fail("-o must write the DOT graph")
    if shutil.which("dot") is None:
        print("Graphviz is not installed")
        sys.exit(SKIP)
    with tempfile.TemporaryDirectory() as work:
        svg = os.path.join(work, "map.svg")
        result = run(args, "map", story, "--svg", svg)
        if result.returncode != 0:
            fail(result.stderr.decode())
        with open(svg, encoding="utf-8") as f:
            text = f.read()
    counts = {kind: text.count('class="node %s"' % kind) for kind in ("root", "way_on", "dead_end", "ending", "unreached")}
    if counts != {"root": 1, "way_on": 13, "dead_end": 7, "ending": 3, "unreached": 0}:
        fail("node kinds in the SVG: %r" % counts)
    if text.count('class="edge"') != 23 or "你终于走出了迷雾" not in text:
        fail("edges or labels missing from the SVG")


def edit(args):
    """veldrin edit renumbers a subtree in the header lines and the choice's
    label in its parent's text only (and says whose text it relabelled),
    carries the group that stands in it along in the main configuration file,
    keeps the old file among the backups; --dry-run writes nothing,
    --keep-labels leaves the texts; a refusal says why, fails and changes
    nothing; close_gap closes the gap a move left."""
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "运行目录", "config", "Veldrin")
        shutil.copytree(os.path.join(args.examples, "config"), os.path.dirname(root))
        story, config = os.path.join(root, "迷雾森林.ini"), os.path.join(root, "生存配置.ini")
        with open(config, "ab") as f:
            f.write("[10001]\r\n进行的游戏=迷雾森林\r\n进度=1221\r\n".encode("gbk"))
        before = snapshot(root)
        with open(story, "rb") as f:
            original = f.read()
        encoding = "gbk" if args.wine else "utf-8"

        def veldrin(*options):
            return subprocess.run(program(args) + ["edit"] + list(options), cwd=root, capture_output=True,
                                  timeout=120)

        start_line = original.split(b"\r\n")[1].decode("gbk")
        relabelled = original.replace(b"\r\n[12", b"\r\n[13").replace("【2】沿着小河走".encode("gbk"),
                                                                       "【3】沿着小河走".encode("gbk"))
        told = "这些节点剧情里的选项标签已跟着改：[1]\n"
        dry = veldrin("迷雾森林.ini", "move", "12", "13", "--config", "生存配置.ini", "--dry-run")
        shown = dry.stdout.decode(encoding, "replace").replace("\r", "")
        wanted = ["- 2: " + start_line + "\n+ 2: " + start_line.replace("【2】", "【3】") + "\n",
                  "- 59: [12]\n+ 59: [13]\n", told, "1221 -> 1321"]
        if dry.returncode != 0 or not all(w in shown for w in wanted):
            fail("--dry-run: status %d\n%s" % (dry.returncode, shown))
        kept = veldrin("迷雾森林.ini", "move", "12", "13", "--dry-run", "--keep-labels")
        shown = kept.stdout.decode(encoding, "replace").replace("\r", "")
        if kept.returncode != 0 or "- 2: " in shown or told in shown or "- 59: [12]\n+ 59: [13]\n" not in shown:
            fail("--keep-labels: status %d\n%s" % (kept.returncode, shown))
        if snapshot(root) != before:
            fail("--dry-run changed files")
        refused = veldrin("迷雾森林.ini", "move", "11", "12")
        if refused.returncode != 1 or "[12] 已经存在" not in refused.stderr.decode(encoding, "replace"):
            fail("a refused move: status %d %r" % (refused.returncode, refused.stderr))
        if snapshot(root) != before:
            fail("a refused move changed files")
        # A file the plugins would not read by its name is refused: the save
        # would otherwise write 迷雾森林.ini and leave it as it was.
        copy = os.path.join(root, "迷雾森林.txt")
        shutil.copyfile(story, copy)
        before_copy = snapshot(root)
        other = veldrin("迷雾森林.txt", "move", "12", "13")
        if other.returncode != 1 or "不是插件会读的故事文件" not in other.stderr.decode(encoding, "replace"):
            fail("a .txt copy: status %d %r" % (other.returncode, other.stderr))
        if snapshot(root) != before_copy:
            fail("editing a .txt copy changed files")
        os.remove(copy)
        # The main configuration file is no story, whatever its sections.
        before_config = snapshot(root)
        config_edit = veldrin("生存配置.ini", "set_text", "1", "x")
        if config_edit.returncode != 1 or "是主配置文件" not in config_edit.stderr.decode(encoding, "replace"):
            fail("editing the main configuration file: status %d %r" % (config_edit.returncode, config_edit.stderr))
        if snapshot(root) != before_config:
            fail("editing the main configuration file changed files")
        done = veldrin("迷雾森林.ini", "move", "12", "13", "--config", "生存配置.ini")
        if done.returncode != 0:
            fail("move: status %d %r" % (done.returncode, done.stderr))
        with open(story, "rb") as f:
            if f.read() != relabelled:
                fail("the story changed in more than the renamed headers and the label of the choice")
        with open(config, "rb") as f:
            if "进度=1321" not in f.read().decode("gbk"):
                fail("the group did not follow")
        backups = os.listdir(os.path.join(root, ".studio", "backups"))
        with open(os.path.join(root, ".studio", "backups", backups[0]), "rb") as f:
            if len(backups) != 1 or f.read() != original:
                fail("the backup is not the old file: %r" % backups)
        # Every edit of the studio's table is on the command line too, a text
        # among its arguments.
        with open(story, "rb") as f:
            moved = f.read()
        text = veldrin("迷雾森林.ini", "set_text", "1321", "井边长满了青苔。")
        with open(story, "rb") as f:
            now = f.read()
        old_line = next(line for line in moved.split(b"\r\n[1321]\r\n")[1].split(b"\r\n") if line.startswith("剧情=".encode("gbk")))
        if text.returncode != 0 or now != moved.replace(old_line, "剧情=井边长满了青苔。".encode("gbk"), 1):
            fail("set_text: status %d %r" % (text.returncode, text.stderr))
        short = veldrin("迷雾森林.ini", "set_text", "1321")
        if short.returncode != 2 or b"path text" not in short.stderr:
            fail("set_text without its text: status %d %r" % (short.returncode, short.stderr))
        # The move left a gap at [12]: closing it takes [13…] back to [12…],
        # the label and the group with it.
        closed = veldrin("迷雾森林.ini", "close_gap", "12", "--config", "生存配置.ini")
        with open(story, "rb") as f:
            after = f.read()
        if closed.returncode != 0 or after != now.replace(b"\r\n[13", b"\r\n[12").replace(
                "【3】沿着小河走".encode("gbk"), "【2】沿着小河走".encode("gbk")):
            fail("close_gap: status %d %r" % (closed.returncode, closed.stderr))
        with open(config, "rb") as f:
            if "进度=1221" not in f.read().decode("gbk"):
                fail("the group did not follow the closed gap")
        no_gap = veldrin("迷雾森林.ini", "close_gap", "12")
        if no_gap.returncode != 1 or "[12] 已经有了" not in no_gap.stderr.decode(encoding, "replace"):
            fail("close_gap where there is no gap: status %d %r" % (no_gap.returncode, no_gap.stderr))
        # A comment heads the section below it: deleting the section before
        # keeps it, deleting that section takes it, blank lines and all.
        shop = os.path.join(root, "书店.ini")
        lines = ["[1]", "开始=你走进书店。【1】往里走【2】离开", "结束=你出来了。", "", "[11]", "剧情=你出来了。", "",
                 "[12]", "剧情=书架很暗。【1】往里走", "", "[121]", "剧情=你迷路了。", "", "; —— 以下是书店深处 ——", "",
                 "[13]", "剧情=你离开了。", ""]
        with open(shop, "wb") as f:
            f.write("\r\n".join(lines).encode("gbk"))
        # [121] from the blank line above it; then [13] from the blank line
        # above its comment to the end of the file.
        for path, first, end in (("121", 9, 12), ("13", 9, 14)):
            result = veldrin("书店.ini", "delete", path)
            del lines[first:end]
            with open(shop, "rb") as f:
                if result.returncode != 0 or f.read() != "\r\n".join(lines).encode("gbk"):
                    fail("delete %s: status %d %r" % (path, result.returncode, result.stderr))
        # A UTF-8 story with LF and no final line break: its lines are shown
        # as they read, and a new section is set apart by the one blank line
        # the file uses.
        fair = os.path.join(root, "集市.ini")
        fair_bytes = "\ufeff[1]\n开始=集市开了。\n结束=散了。\n\n[11]\n剧情=人很多。".encode("utf-8")
        with open(fair, "wb") as f:
            f.write(fair_bytes)
        added = veldrin("集市.ini", "add_child", "1", "摊位")
        shown = added.stdout.decode(encoding, "replace").replace("\r", "")
        with open(fair, "rb") as f:
            if added.returncode != 0 or f.read() != fair_bytes + "\n\n[12]\n剧情=摊位\n".encode("utf-8"):
                fail("add_child in a UTF-8 story: status %d %r" % (added.returncode, added.stderr))
        if "+ 6: 剧情=人很多。\n+ 7: \n+ 8: [12]\n+ 9: 剧情=摊位\n" not in shown:
            fail("the lines of a UTF-8 story as shown:\n" + shown)


def routes(args):
    """The saved routes beside a story: veldrin check walks them (a routes
    file of its own, clean with the number of routes, E301 for one that no
    longer gets through, E302 for a file saved as UTF-8) and veldrin edit
    carries them along a move."""
    encoding = "gbk" if args.wine else "utf-8"
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "运行目录", "config", "Veldrin")
        shutil.copytree(os.path.join(args.examples, "config"), os.path.dirname(root))
        routes_file = os.path.join(root, ".studio", "routes", "迷雾森林.routes")
        os.makedirs(os.path.dirname(routes_file))
        label = ".studio\\routes\\迷雾森林.routes" if args.wine else ".studio/routes/迷雾森林.routes"

        def write(text, saved_as="gbk"):
            with open(routes_file, "wb") as f:
                f.write(text.replace("\n", "\r\n").encode(saved_as))

        def veldrin(*options):
            result = subprocess.run(program(args) + list(options), cwd=root, capture_output=True, timeout=120)
            return (result.returncode, result.stdout.decode(encoding, "replace").replace("\r", "").splitlines(),
                    result.stderr.decode(encoding, "replace").replace("\r", ""))

        def check():
            status, out, err = veldrin("check", "--no-summary", "迷雾森林.ini")
            return status, [line for line in out if line.startswith(label)]

        write("; 两条路线\n[沿河]\n选择=2 2 1 1\n结果=结局 12211\n[蘑菇]\n从=112\n选择=1\n结果=死亡\n")
        clean = label + "：没有错误或警告（路线 2 条，都走得到；提示 0 条）"
        if check() != (0, [clean]):
            fail("two routes that get through: %r" % (check(),))
        status, out, err = veldrin("edit", "迷雾森林.ini", "move", "12", "13")
        with open(routes_file, "rb") as f:
            carried = f.read().decode("gbk")
        if status != 0 or "[沿河]\r\n选择=3 2 1 1\r\n结果=结局 13211\r\n" not in carried or "; 两条路线" not in carried:
            fail("the route did not follow the move: status %d %s\n%s" % (status, err, carried))
        if check() != (0, [clean]):
            fail("the carried routes: %r" % (check(),))
        veldrin("edit", "迷雾森林.ini", "delete", "1121")
        # The carried file has no blank lines: the route is on line 5.
        broken = (label + ":5: error E301: 路线“蘑菇”走不通了：第 1 步在 [112] 选 1，故事里没有有剧情的 [1121]，"
                  "插件回答“你这是选到哪里去了。”")
        if check() != (1, [broken]):
            fail("a route through a deleted node: %r" % (check(),))
        write("[沿河]\n选择=2 2 1 1\n结果=结局\n", "utf-8")
        utf8 = label + ":1: error E302: 路线文件存成了 UTF-8：它和故事文件一样要存成 GBK（记事本里叫 ANSI），这个文件里的路线都没有读"
        if check() != (1, [utf8]):
            fail("a routes file saved as UTF-8: %r" % (check(),))


def copy_replace(args):
    """veldrin edit copy puts a subtree, as the file holds it and renamed,
    after the subtree of its new parent, from the same story and from another
    story of the folder (in the story's own line breaks); replace takes every
    hit, or the hits chosen by their numbers, which --dry-run lists without
    writing; a whole word is bounded by punctuation, blanks or the text's
    ends. Refusals say why, fail and change nothing."""
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "运行目录", "config", "Veldrin")
        shutil.copytree(os.path.join(args.examples, "config"), os.path.dirname(root))
        story, river = os.path.join(root, "迷雾森林.ini"), os.path.join(root, "河.ini")
        with open(river, "wb") as f:  # LF line breaks, and a comment that heads [11]
            f.write("[1]\n开始=你到了河边。【1】过河\n结束=你过了河。\n\n; 过河的路\n[11]\n剧情=你过了河。\n".encode("gbk"))
        encoding = "gbk" if args.wine else "utf-8"

        def veldrin(*options):
            result = subprocess.run(program(args) + ["edit"] + list(options), cwd=root, capture_output=True,
                                    timeout=120)
            return (result.returncode, result.stdout.decode(encoding, "replace").replace("\r", ""),
                    result.stderr.decode(encoding, "replace").replace("\r", ""))

        def read(path=story):
            with open(path, "rb") as f:
                return f.read()

        original = read()
        lines = original.decode("gbk").split("\r\n")

        def text_of(path):
            return lines[lines.index("[%s]" % path) + 1]

        status, out, err = veldrin("迷雾森林.ini", "copy", "122", "13")
        copied = ["[13]", text_of("122"), "", "[131]", text_of("1221"), "", "[1311]", text_of("12211")]
        want = original + ("\r\n" + "\r\n".join(copied) + "\r\n").encode("gbk")
        if status != 0 or read() != want:
            fail("copy 122 13: status %d\n%s%s" % (status, out, err))
        status, out, err = veldrin("迷雾森林.ini", "copy", "11", "14", "--from-story", "河")
        want += "\r\n; 过河的路\r\n[14]\r\n剧情=你过了河。\r\n".encode("gbk")
        if status != 0 or read() != want:
            fail("copy from another story: status %d\n%s%s" % (status, out, err))
        before = snapshot(root)
        refusals = [
            (("copy", "11", "12"), 1, "[12] 已经存在"),
            (("copy", "11", "111"), 1, "不能把 [11] 移动或复制到它自己下面的 [111]"),
            (("copy", "11", "10"), 1, "[10] 以 0 结尾：选项只能是 1 到 9"),
            (("copy", "11", "15", "--from-story", "没有"), 1, "没有故事“没有”"),
            (("move", "11", "15", "--from-story", "河"), 2, "veldrin edit move 需要： from to"),
            (("replace", "狼群", "羊群"), 1, "故事的剧情、开始和结束里都没有“狼群”"),
            # 8 hits of the example, and the copy of [12211]
            (("replace", "雾", "雪", "--hits", "2,99"), 1, "没有第 99 处：一共只找到 9 处"),
        ]
        for options, code, message in refusals:
            status, out, err = veldrin("迷雾森林.ini", *options)
            if status != code or message not in err:
                fail("%s: status %d\n%s%s" % (" ".join(options), status, out, err))
        if snapshot(root) != before:
            fail("a refusal changed files")

        status, out, err = veldrin("迷雾森林.ini", "replace", "雾", "雪", "--dry-run")
        listed = [line for line in out.splitlines() if line.startswith("第 ")]
        if status != 0 or len(listed) != 9 or listed[2] != "第 3 处：[11] 的剧情，第 6 行：你走进森林，「雾」气越来越浓。前方分出两条…":
            fail("replace --dry-run: status %d\n%s%s" % (status, out, err))
        if snapshot(root) != before:
            fail("replace --dry-run changed files")
        status, out, err = veldrin("迷雾森林.ini", "replace", "雾", "雪", "--hits", "2,3")
        text = want.decode("gbk").split("\r\n")
        for n in (2, 5):  # 结束 and the text of [11]
            text[n] = text[n].replace("雾", "雪")
        want = "\r\n".join(text).encode("gbk")
        if status != 0 or read() != want:
            fail("replace the hits 2 and 3: status %d\n%s%s" % (status, out, err))
        status, out, err = veldrin("迷雾森林.ini", "replace", "迷雾", "迷雪")
        want = want.decode("gbk").replace("迷雾", "迷雪").encode("gbk")
        if status != 0 or read() != want:
            fail("replace every hit: status %d\n%s%s" % (status, out, err))
        # 河 stands after 到 and before 边 and 。: no whole word; 过河 ends the start text.
        river_before = read(river)
        status, out, err = veldrin("河.ini", "replace", "河", "江", "--whole-word")
        if status != 1 or read(river) != river_before:
            fail("no whole word: status %d\n%s%s" % (status, out, err))
        status, out, err = veldrin("河.ini", "replace", "过河", "渡河", "--whole-word")
        if status != 0 or read(river) != river_before.replace("【1】过河".encode("gbk"), "【1】渡河".encode("gbk")):
            fail("a whole word: status %d\n%s%s" % (status, out, err))


def history(args):
    """veldrin history lists the file, the backups and the snapshots of a
    story with their sizes; --snapshot keeps the file (or, with --of, another
    version) under a name, byte for byte; --diff compares two versions node
    by node with the changed characters marked; an unknown version or an
    empty name is refused."""
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        shutil.copytree(args.examples, run_dir)
        root = os.path.join(run_dir, "config", "Veldrin")
        story = os.path.join(root, "迷雾森林.ini")
        with open(story, "rb") as f:
            original = f.read()
        encoding = "gbk" if args.wine else "utf-8"

        def veldrin(*options):
            result = subprocess.run(program(args) + list(options), cwd=run_dir, capture_output=True, timeout=120)
            return (result.returncode, result.stdout.decode(encoding).replace("\r", ""),
                    result.stderr.decode(encoding).replace("\r", ""))

        listed = veldrin("history", "迷雾森林")
        if listed != (0, "“迷雾森林”的版本（新的在前）：\n  disk  磁盘上的文件，%d 字节\n" % len(original), ""):
            fail("the versions of an untouched story: %r" % (listed,))
        status, out, err = veldrin("history", "迷雾森林", "--snapshot", "第三章之前")
        named = out.strip().split("：")[-1]
        if status != 0 or not out.startswith("存好了快照“第三章之前”：snapshot:") or err:
            fail("--snapshot: %r" % ((status, out, err),))
        kept = os.path.join(root, ".studio", "snapshots", "迷雾森林.%s.snap" % named[len("snapshot:"):])
        with open(kept, "rb") as f:
            if f.read() != b"veldrin snapshot 1\nname " + "第三章之前".encode("gbk").hex().encode() + b"\n\n" + original:
                fail("the snapshot's file does not hold the story as it was")

        edited = veldrin("edit", os.path.join("config", "Veldrin", "迷雾森林.ini"), "move", "12", "13")
        if edited[0] != 0:
            fail("move: %r" % (edited,))
        with open(story, "rb") as f:
            moved = f.read()
        status, out, err = veldrin("history", "迷雾森林")
        lines = out.splitlines()
        backup = lines[2].split()[0] if len(lines) == 4 else ""
        wanted = ["“迷雾森林”的版本（新的在前）：", "  disk  磁盘上的文件，%d 字节" % len(moved),
                  "  %s  备份，%s，%d 字节" % (backup, "%s-%s-%s %s:%s:%s" % (
                      backup[7:11], backup[11:13], backup[13:15], backup[16:18], backup[18:20], backup[20:22]),
                      len(original))]
        if status != 0 or lines[:3] != wanted or not backup.startswith("backup:") or not lines[3].startswith(
                "  %s  快照“第三章之前”，" % named) or not lines[3].endswith("，%d 字节" % len(original)):
            fail("the versions after an edit: %r\nwanted the first lines %r" % (out, wanted))

        start = original.split(b"\r\n")[1].decode("gbk")[len("开始="):]
        marked = start.replace("【2】", "【[-2-]{+3+}】")
        diff = veldrin("history", "迷雾森林", "--diff", named, "disk")
        if diff != (0, "从 %s 到 disk：新增 0 个节点，删除 0 个，移动 1 处，剧情改动 0 处\n"
                       "  ~ 开始：%s\n  > [12] -> [13]（连同下面一共 5 个节点）\n" % (named, marked), ""):
            fail("--diff: %r" % (diff,))
        english = veldrin("history", "迷雾森林", "--diff", "disk", backup, "--lang", "en")
        if english[0] != 0 or not english[1].startswith(
                "from disk to %s: 0 node(s) added, 0 removed, 1 moved, 0 text(s) changed\n" % backup):
            fail("--diff in English: %r" % (english,))
        same = veldrin("history", "迷雾森林", "--diff", backup, named)
        if same != (0, "%s 和 %s 的节点和剧情都一样\n" % (backup, named), ""):
            fail("--diff of the same bytes: %r" % (same,))

        of = veldrin("history", "迷雾森林", "--snapshot", "移动以后", "--of", "disk")
        if of[0] != 0 or "移动以后" not in of[1]:
            fail("--snapshot --of: %r" % (of,))
        before = snapshot(root)
        for options, message in ((["--diff", "snapshot:x", "disk"], "“迷雾森林”没有版本 snapshot:x"),
                                 (["--snapshot", ""], "快照名“”不能用"),
                                 (["--snapshot", "x", "--of", "backup:1"], "没有版本 backup:1")):
            refused = veldrin("history", "迷雾森林", *options)
            if refused[0] != 1 or message not in refused[2]:
                fail("history %s: %r" % (" ".join(options), refused))
        if snapshot(root) != before:
            fail("a refused history command changed files")


def outcomes(args):
    """veldrin outcomes on the bundled example, whose figures were worked out
    by hand as fractions: per run 5/16 wins (12211 with 1/4, 1111111 and
    1111211 with 1/32 each), 7/2 steps; a game 11/5 deaths, 56/5 steps and
    91/5 s (2 * (7/2 - 1) / (5/16) + 11/5). A story no random group wins
    gives null, not infinity; a file saved as UTF-8 is refused as check
    reports it. In the terminal's encoding: GBK for veldrin.exe in a pipe."""
    encoding = "gbk" if args.wine else "utf-8"
    game = os.path.join(args.examples, "config", "Veldrin")

    def veldrin(directory, *options):
        result = subprocess.run(program(args) + ["outcomes"] + list(options), cwd=directory, capture_output=True,
                                timeout=120)
        return (result.returncode, result.stdout.decode(encoding).replace("\r", ""),
                result.stderr.decode(encoding).replace("\r", ""))

    def near(a, b):
        return a is not None and abs(a - b) <= 1e-12 * max(1.0, abs(b))

    status, out, err = veldrin(game, "--json", "迷雾森林.ini")
    report = json.loads(out)
    figures = {"win_per_run": 5 / 16, "death_per_run": 11 / 16, "expected_steps_per_run": 7 / 2,
               "expected_deaths_before_win": 11 / 5, "expected_steps_to_win": 56 / 5, "least_seconds_to_win": 91 / 5}
    wrong = [k for k, v in figures.items() if not near(report.get(k), v)]
    if status != 0 or err or report["file"] != "迷雾森林.ini" or report["run_ends"] is not True or wrong:
        fail("the example's figures %r: status %d\n%s%s" % (wrong, status, out, err))
    ends = {kind: {e["path"]: e["probability"] for e in report[kind]} for kind in ("endings", "deaths")}
    wanted = {"endings": {"12211": 1 / 4, "1111111": 1 / 32, "1111211": 1 / 32},
              "deaths": {"121": 1 / 4, "1112": 1 / 8, "1121": 1 / 8, "11221": 1 / 16, "112221": 1 / 16,
                         "111112": 1 / 32, "111122": 1 / 32}}
    if {k: sorted(v) for k, v in ends.items()} != {k: sorted(v) for k, v in wanted.items()} or not all(
            near(ends[k][p], wanted[k][p]) for k in wanted for p in wanted[k]):
        fail("endings and deaths: %r" % ends)
    visits = {n["path"]: n["visit"] for n in report["nodes"]}
    if len(visits) != 24 or not near(visits["1"], 1) or not near(visits["1221"], 1 / 4) or not near(
            visits["111121"], 1 / 32):
        fail("node visits: %r" % visits)
    deadliest = [(c["from"], c["choice"], c["to"], c["taken_then_death"]) for c in report["deadliest"]]
    wanted = [("1", "1", "11", 7 / 16), ("1", "2", "12", 1 / 4), ("11", "2", "112", 1 / 4), ("12", "1", "121", 1 / 4),
              ("11", "1", "111", 3 / 16)]
    if [d[:3] for d in deadliest] != [w[:3] for w in wanted] or not all(
            near(d[3], w[3]) for d, w in zip(deadliest, wanted)):
        fail("deadliest choices: %r" % deadliest)

    status, out, err = veldrin(game, "迷雾森林.ini")
    for line in ("  通关 31.25%，死亡 68.75%，平均走 3.5 步", "  通关前平均死亡 2.2 次，到通关平均一共走 11.2 步",
                 "  最短游戏时间：平均 18 秒（每一步都在两秒停顿一过就发，每次死亡插件等一秒）",
                 "  25%  [121] 小船在急流里撞上礁石翻了，湍急的…",
                 "  43.75%  [1] 选 1 到 [11]（87.5%）你走进森林，雾气越来越浓。前方分…"):
        if status != 0 or line not in out.splitlines():
            fail("no line %r in:\n%s%s" % (line, out, err))

    status, out, err = veldrin(FIXTURES, "--json", "never_ends.ini")
    report = json.loads(out)
    nulls = [report[k] for k in ("expected_deaths_before_win", "expected_steps_to_win", "least_seconds_to_win")]
    if status != 0 or report["win_per_run"] != 0 or report["death_per_run"] != 1 or nulls != [None] * 3:
        fail("a story that cannot be won: %r" % report)
    status, out, err = veldrin(FIXTURES, "--lang", "en", "never_ends.ini")
    if status != 0 or "  no run reaches an ending: the story cannot be won" not in out:
        fail("a story that cannot be won, in English:\n" + out)

    refusal = "utf8.ini:2: error E002: 文件存成了 UTF-8：插件按 GBK 读，中文全是乱码，“剧情”等键都读不到（用 --fix-encoding 转成 GBK）"
    if veldrin(FIXTURES, "utf8.ini") != (1, "", refusal + "\n"):
        fail("a file saved as UTF-8: %r" % (veldrin(FIXTURES, "utf8.ini"),))


def story(args):
    """veldrin story: a new story's bytes, a dry run that writes nothing, a
    rename the playing group follows, a copy, a delete into the trash that
    ends the group's game, the story restored from the trash, and a refusal
    that fails and changes nothing."""
    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        root = os.path.join(run_dir, "config", "Veldrin")
        shutil.copytree(os.path.join(args.examples, "config"), os.path.join(run_dir, "config"))
        config = os.path.join(root, "生存配置.ini")
        with open(config, "ab") as f:
            f.write("[10001]\r\n进行的游戏=迷雾森林\r\n进度=12\r\n".encode("gbk"))
        encoding = "gbk" if args.wine else "utf-8"
        folder = "Z:" + run_dir.replace("/", "\\") if args.wine else run_dir

        def veldrin(*options, status=0):
            done = subprocess.run(program(args) + ["story", "--dir", folder] + list(options), capture_output=True,
                                  timeout=120)
            if done.returncode != status:
                fail("story %r: status %d, expected %d: %r %r" % (options, done.returncode, status, done.stdout,
                                                                  done.stderr))
            return done.stdout.decode(encoding, "replace") + done.stderr.decode(encoding, "replace")

        veldrin("new", "荒岛", "--start", "你醒在沙滩上。【1】", "--ending", "船来了。")
        with open(os.path.join(root, "荒岛.ini"), "rb") as f:
            if f.read() != "[1]\r\n开始=你醒在沙滩上。【1】\r\n结束=船来了。\r\n".encode("gbk"):
                fail("the new story's bytes")
        before = snapshot(root)
        said = veldrin("rename", "迷雾森林", "森林", "--dry-run")
        if snapshot(root) != before or "10001" not in said:
            fail("a dry run wrote or did not name the group: %s" % said)
        if "已经有故事" not in veldrin("copy", "荒岛", "迷雾森林", status=1) or snapshot(root) != before:
            fail("a copy over a story that exists")
        veldrin("rename", "迷雾森林", "森林")
        with open(config, "rb") as f:
            if "[10001]\r\n进行的游戏=森林\r\n".encode("gbk") not in f.read():
                fail("the group did not follow the rename")
        veldrin("copy", "森林", "森林二")
        with open(os.path.join(root, "森林.ini"), "rb") as a, open(os.path.join(root, "森林二.ini"), "rb") as b:
            if a.read() != b.read():
                fail("the copy differs")
        said = veldrin("delete", "森林", "--groups", "end")
        trash_id = said.split("restore ")[1].split()[0].rstrip("）)")
        with open(config, "rb") as f:
            if b"[10001]" in f.read():
                fail("the group's game did not end")
        if os.path.exists(os.path.join(root, "森林.ini")) or "森林" not in veldrin("list"):
            fail("the deleted story is still there, or not in the trash")
        veldrin("restore", trash_id)
        if not os.path.exists(os.path.join(root, "森林.ini")):
            fail("the story did not come back")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldrin", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--wine")
    parser.add_argument("test")
    parser.add_argument("name", nargs="?")
    args = parser.parse_args()
    if args.test == "play":
        play(args, args.name)
    else:
        {"interrupt": interrupt, "play-script-file": play_script_file, "console": console, "command-line": command_line, "edit": edit, "unreadable": unreadable, "map-errors": map_errors, "check-cli": check_cli, "check-golden": check_golden, "story": story, "fix-encoding": fix_encoding, "map-svg": map_svg,
         "play-in-place": play_in_place, "outcomes": outcomes, "routes": routes, "copy-replace": copy_replace,
         "history": history}[args.test](args)
    print("ok")


if __name__ == "__main__":
    main()
