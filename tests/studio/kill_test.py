#!/usr/bin/env python3
"""veldrin studio killed at random moments of many saves of a large story
whose edits move groups in play, while a second process plays other groups
through the real plugins (veldrin play --in-place): natively, or
veldrin.exe under Wine with the real DLLs.

After every kill the studio starts again on the same folder and finishes
what the last save left. Then, each time: the story is exactly one of its
two versions; the main configuration file is whole (the administrators and
every group still there); every group moved by the saves stands on the node
that holds its own marker text; and at the end no step of the other process
is lost. Prints the counts of kills, saves and steps.

Usage: kill_test.py --veldrin PROGRAM --examples DIR [--wine WINE] [--kills N]
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from studio_test import Studio, fail  # noqa: E402

STORY = "长篇"
RACE = "跑步"
MOVED = ["30001", "30002", "30003", "30004"]  # groups standing deep in the swapped subtrees
PLAYERS = ["40001", "40002"]                 # groups the other process plays
RACE_DEPTH = 3000                            # the steps of their story, one choice each
# Between one round of the player's steps and the next: groups in a chat
# step seconds apart; this is busier than any, and leaves the file a moment
# to be read between the plugins' writes.
STEP_PAUSE = 0.1
TOO_SOON = "请先看清当前环境再做选择。"
ADMINS = {"10001": "20001|20002", "10002": "20003"}


def node_text(path):
    return "节点%s的剧情，" % path + "雾" * 120 + "【1】【2】【3】"


def large_story():
    """[1] with choices 1 to 3; under each a tree of five levels of three
    choices each (about 1,100 nodes, 500 KB), each node's text naming its
    path, so that a swap of [11] and [12] renames several hundred headers."""
    lines = ["; 一个很长的故事", "[1]", "开始=很长的故事开始了。【1】【2】【3】", "结束=终点。", ""]
    paths = ["1"]
    for depth in range(6):
        paths = [p + c for p in paths for c in "123"] if depth else ["11", "12", "13"]
        for p in paths:
            lines += ["[%s]" % p, "剧情=" + node_text(p), ""]
    return ("\r\n".join(lines) + "\r\n").encode("gbk"), paths


def race_story(depth=None):
    depth = depth or RACE_DEPTH
    lines = ["[1]", "开始=起跑。", "结束=到终点了。"]
    for d in range(1, depth):
        lines += ["[%s]" % ("1" * (d + 1)), "剧情=第%d步【1】" % d]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def read_profile(path):
    """The sections of a profile file in GBK as {section: {key: value}}."""
    sections, current = {}, None
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    for line in text.replace("\r\n", "\n").split("\n"):
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key.strip(), value.strip())
    return sections


class Player(threading.Thread):
    """The other process: veldrin play with the real plugins, run from the run
    directory itself as the chat host runs (the plugins' run directory is the
    folder of the program that loads them), stepping its groups with choice 1
    as fast as it is answered."""

    def __init__(self, args, run_dir):
        super().__init__(daemon=True)
        program_dir = os.path.dirname(os.path.abspath(args.veldrin))
        for name in os.listdir(program_dir):
            if name.startswith(("veldrin", "Ostrelle", "Brannick", "cqapi")) and \
                    os.path.isfile(os.path.join(program_dir, name)):
                shutil.copy(os.path.join(program_dir, name), run_dir)
        program = os.path.join(run_dir, os.path.basename(args.veldrin))
        command = ([args.wine] if args.wine else []) + [program, "play", "--no-pause", "--events"]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.accepted = {g: 0 for g in PLAYERS}
        self.stopping = threading.Event()
        self.problem = None
        # Held for each step: the plugins write the file in place under Wine,
        # and a look at it meanwhile would meet it half written.
        self.stepping = threading.Lock()

    def say(self, line):
        self.process.stdin.write((line + "\n").encode("utf-8"))
        self.process.stdin.flush()
        return self.replies()

    def replies(self):
        """The replies until the process is ready for the next line."""
        replies = []
        while True:
            raw = self.process.stdout.readline()
            if not raw:
                raise RuntimeError("the player ended")
            event = json.loads(raw)
            if event["type"] == "ready":
                return replies
            if event["type"] == "reply":
                replies.append(event["text"])

    def run(self):
        try:
            self.replies()  # the start's own
            while not self.stopping.is_set():
                for group in PLAYERS:
                    with self.stepping:
                        self.say("/group " + group)
                        depth = self.accepted[group] + 1
                        replies = self.say("1")
                    if replies == [TOO_SOON]:
                        continue  # a refusal, not a step: tried again next round
                    if replies != ["第%d步【1】" % depth]:
                        self.problem = "group %s at step %d was answered %r" % (group, depth, replies)
                        return
                    self.accepted[group] += 1
                    if self.accepted[group] + 2 >= RACE_DEPTH:
                        self.problem = "the race was too short for this run"
                        return
                time.sleep(STEP_PAUSE)
        except Exception as e:  # noqa: BLE001 - reported by the main thread
            self.problem = repr(e)

    def stop(self):
        self.stopping.set()
        self.join(timeout=120)
        self.process.stdin.close()
        self.process.wait(timeout=60)


def check_agreement(root, versions, player=None):
    if player is not None:
        with player.stepping:
            return check_agreement(root, versions)
    with open(os.path.join(root, STORY + ".ini"), "rb") as f:
        story = f.read()
    if story not in versions:
        fail("the story is neither of its two versions (%d bytes)" % len(story))
    config = read_profile(os.path.join(root, "生存配置.ini"))
    if config.get("群生存权限管理") != ADMINS:
        with open(os.path.join(root, "生存配置.ini"), "rb") as f:
            fail("the administrators are gone or changed: %r\n%r" % (config.get("群生存权限管理"), f.read()[:300]))
    nodes = {k: v for k, v in read_profile(os.path.join(root, STORY + ".ini")).items()}
    for group in MOVED:
        progress = config.get(group, {}).get("进度")
        marker = "群%s的地方" % group
        if progress is None or nodes.get(progress, {}).get("剧情") != marker:
            fail("group %s stands on %r, which is not its node (%r)" %
                 (group, progress, nodes.get(progress, {}).get("剧情")))
    for group in PLAYERS:
        if group not in config:
            fail("the player's group %s is gone" % group)
    return config


def save(studio, body):
    """The save's request, which the kill may cut off."""
    try:
        studio.request("POST", "/api/save", body=body)
    except (IndexError, OSError, SystemExit):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--veldrin", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--kills", type=int, default=40)
    args = parser.parse_args()
    random.seed(os.environ.get("KILL_TEST_SEED", str(time.time())))

    with tempfile.TemporaryDirectory() as work:
        run_dir = os.path.join(work, "运行目录")
        root = os.path.join(run_dir, "config", "Veldrin")
        os.makedirs(root)
        story, deepest = large_story()
        # Each moved group stands on a node of its own, marked with its text.
        marked = {}
        for i, group in enumerate(MOVED):
            path = deepest[i * 37 % len(deepest)] if i % 2 else deepest[-1 - i * 41 % len(deepest)]
            story = story.replace(("[%s]\r\n剧情=%s" % (path, node_text(path))).encode("gbk"),
                                  ("[%s]\r\n剧情=群%s的地方" % (path, group)).encode("gbk"))
            marked[group] = path
        with open(os.path.join(root, STORY + ".ini"), "wb") as f:
            f.write(story)
        with open(os.path.join(root, RACE + ".ini"), "wb") as f:
            f.write(race_story())
        config = ["[群生存权限管理]"] + ["%s=%s" % kv for kv in ADMINS.items()]
        for group, path in marked.items():
            config += ["[%s]" % group, "进行的游戏=" + STORY, "进度=" + path]
        for group in PLAYERS:
            config += ["[%s]" % group, "进行的游戏=" + RACE, "进度=1"]
        with open(os.path.join(root, "生存配置.ini"), "wb") as f:
            f.write(("\r\n".join(config) + "\r\n").encode("gbk"))

        # The two versions of the story: as it is, and with [11] and [12] swapped.
        swapped = story
        studio = Studio(args, work, copied=True)
        try:
            revision = studio.api("GET", "/api/story?name=" + studio.quote(STORY))["revision"]
            edit = studio.api("POST", "/api/edit", {"story": STORY, "revision": revision, "op": "swap",
                                                     "a": "11", "b": "12", "groups": "follow"})
            began = time.time()
            studio.api("POST", "/api/save", {"story": STORY, "revision": edit["revision"]})
            # The kills land anywhere from before a save's request to after its answer.
            save_time = time.time() - began
            with open(os.path.join(root, STORY + ".ini"), "rb") as f:
                swapped = f.read()
            check_agreement(root, {story, swapped})
        finally:
            studio.stop()
        versions = {story, swapped}

        player = Player(args, run_dir)
        player.start()
        kills = saves = 0
        finished = {}  # what the starts after the kills found of the saves
        try:
            while kills < args.kills:
                studio = Studio(args, work, copied=True)
                try:
                    for message in studio.api("GET", "/api/stories")["recovered"]:
                        kind = "finished" if "写好" in message else "not begun" if "还没有写" in message else message
                        finished[kind] = finished.get(kind, 0) + 1
                    check_agreement(root, versions, player)
                    doc = studio.api("GET", "/api/story?name=" + studio.quote(STORY))
                    if doc["draft"] is not None:  # the killed studio's unsaved swap
                        doc = studio.api("POST", "/api/draft", {"story": STORY, "action": "discard"})
                    edit = studio.api("POST", "/api/edit", {"story": STORY, "revision": doc["revision"], "op": "swap",
                                                             "a": "11", "b": "12", "groups": "follow"})
                    # The save, killed at a random moment of it (or just after).
                    body = {"story": STORY, "revision": edit["revision"]}
                    saving = threading.Thread(target=save, args=(studio, body), daemon=True)
                    saving.start()
                    time.sleep(random.uniform(0, 1.5 * save_time))
                    studio.kill()
                    saving.join(timeout=120)
                    kills += 1
                    saves += 1
                finally:
                    studio.stop()
                if player.problem:
                    fail("the player: " + player.problem)
            # One start more finishes the last save; then everything agrees.
            studio = Studio(args, work, copied=True)
            studio.stop()
        finally:
            player.stop()
        if player.problem:
            fail("the player: " + player.problem)
        final = check_agreement(root, versions)
        for group in PLAYERS:
            want = "1" * (player.accepted[group] + 1)
            if final[group]["进度"] != want:
                fail("a step of group %s was lost: it stands at depth %d after %d steps" %
                     (group, len(final[group]["进度"]) - 1, player.accepted[group]))
        print("kills %d, saves %d (cut short after the story was written, finished at the next start: %d; "
              "before it: %d), steps of the other process %d, none lost" %
              (kills, saves, finished.get("finished", 0), finished.get("not begun", 0), sum(player.accepted.values())))
        if set(finished) - {"finished", "not begun"}:
            fail("unexpected recoveries: %r" % finished)


if __name__ == "__main__":
    main()
