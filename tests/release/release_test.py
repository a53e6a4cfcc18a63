#!/usr/bin/env python3
"""The release package as an operator gets it: CPack makes the zip from the
Windows build, the zip is unpacked into a folder with a Chinese name, and
veldrin.exe checks and plays the bundled example from the unpacked folder
under Wine.

Usage: release_test.py --cpack CPACK --config CPackConfig.cmake --version VERSION
                       --examples DIR --script PLAY.in --transcript PLAY.txt --wine WINE
"""
import argparse
import os
import subprocess
import sys
import tempfile
import zipfile

PLUGINS = ["Ostrelle.cqp.dll", "Brannick.cqp.dll"]
PLAYTEST = ["playtest/veldrin.exe", "playtest/cqapi.dll"] + ["playtest/" + p for p in PLUGINS]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def make_zip(args, work):
    # A UTF-8 locale, as the release target gives it: CPack needs one for the Chinese names.
    env = dict(os.environ, LC_ALL="C.UTF-8")
    done = subprocess.run([args.cpack, "--config", args.config, "-B", os.path.join(work, "cpack"),
                           "-D", "CPACK_OUTPUT_FILE_PREFIX=" + work], env=env, capture_output=True, text=True)
    path = os.path.join(work, "veldrin-%s-win32.zip" % args.version)
    if done.returncode != 0 or not os.path.isfile(path):
        fail("cpack did not make %s:\n%s%s" % (os.path.basename(path), done.stdout, done.stderr))
    return path


def expected_files(args):
    files = PLUGINS + PLAYTEST + ["说明.txt", "操作指南.md"]
    for root, _, names in os.walk(args.examples):
        for name in names:
            files.append("examples/" + os.path.relpath(os.path.join(root, name), args.examples).replace(os.sep, "/"))
    return sorted(files)


def check_contents(args, package, top):
    # The names are read as UTF-8 only where the zip marks them so, as Windows does.
    files = sorted(n[len(top):] for n in package.namelist() if not n.endswith("/"))
    if not all(n.startswith(top) for n in package.namelist()):
        fail("not everything lies in %s: %r" % (top, package.namelist()))
    if files != expected_files(args):
        fail("the package holds %r,\nnot %r" % (files, expected_files(args)))
    for plugin in PLUGINS:
        if package.read(top + plugin) != package.read(top + "playtest/" + plugin):
            fail("playtest/%s is not the same file as %s" % (plugin, plugin))
    readme = package.read(top + "说明.txt")
    if not readme.startswith(b"\xef\xbb\xbf") or b"\n" in readme.replace(b"\r\n", b""):
        fail("说明.txt is not UTF-8 with a byte order mark and CR LF line ends")
    if args.version not in readme.decode("utf-8-sig"):
        fail("说明.txt does not name version " + args.version)


def veldrin(args, playtest, options, stdin=b""):
    # The console's code page under the zh_CN locale is 936.
    return subprocess.run([args.wine, "veldrin.exe"] + options, cwd=playtest, input=stdin, capture_output=True,
                          timeout=300)


def check_example(args, playtest):
    config = "..\\examples\\config\\Veldrin\\"
    done = veldrin(args, playtest, ["check", "--config", config + "生存配置.ini", config + "迷雾森林.ini"])
    if done.returncode != 0:
        fail("veldrin.exe check of the example: status %d\n%s%s" % (
            done.returncode, done.stdout.decode("gbk", "replace"), done.stderr.decode("gbk", "replace")))


def play_example(args, playtest, package, unpacked):
    with open(args.script, encoding="utf-8") as f:
        script = f.read().encode("gbk")
    with open(args.transcript, encoding="utf-8") as f:
        expected = f.read().splitlines()
    done = veldrin(args, playtest, ["play", "--dir", "..\\examples", "--no-pause", "--script", "-"], script)
    actual = done.stdout.decode("gbk", "replace").replace("\r", "").splitlines()
    if done.returncode != 0 or actual != expected:
        fail("veldrin.exe play of the example: status %d, transcript\n%s\n%s" % (
            done.returncode, "\n".join(actual), done.stderr.decode("gbk", "replace")))
    # A playtest plays on a copy: the example's files stay as the package holds them.
    for name in package.namelist():
        if "/examples/" in name and not name.endswith("/"):
            with open(os.path.join(unpacked, name), "rb") as f:
                if f.read() != package.read(name):
                    fail("the playtest changed " + name)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--cpack", "--config", "--version", "--examples", "--script", "--transcript", "--wine"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        top = "veldrin-%s-win32/" % args.version
        with zipfile.ZipFile(make_zip(args, work)) as package:
            check_contents(args, package, top)
            # Unpacked where an operator might: a folder with a Chinese name.
            unpacked = os.path.join(work, "下载")
            package.extractall(unpacked)
            playtest = os.path.join(unpacked, top, "playtest")
            check_example(args, playtest)
            play_example(args, playtest, package, unpacked)
    print("ok: the package holds what it should, and veldrin.exe checks and plays the example from it")


if __name__ == "__main__":
    main()
