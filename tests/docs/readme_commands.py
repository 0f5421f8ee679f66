#!/usr/bin/python3
"""Runs the commands of the README as written, from a copy of the checkout's root.

  readme_commands.py <source dir> <bin dir>

Every line of a ```sh block and every inline command that starts with build/bin/ or is a
`bash run-example.sh ...` runs in document order from the root of a scratch copy (the examples,
data, docs and scripts, with build/bin the programs built), so later commands find what earlier
ones wrote. A plain block right after a ```sh block is what that block prints: its lines,
those of "..." left out, must come in the output in that order. Any other inline command of a
program or tool (bash, cmake, man, the programs without build/bin/) must be one of SKIPPED,
which says why the test does not run it; a new command that runs from nowhere fails here.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = {
    "bash run-tests.sh": "runs every test, this one among them",
    "cmake -S . -B build && cmake --build build": "builds the tree this test runs from",
    "cmake --install build --prefix <dir>": "install.package installs",
    "cmake --build build --target deb": "install.package makes the package this way",
    "man vorl": "needs the installed package; cli.help_and_version holds the pages to --help",
    "bash run-example.sh <name> [plot options]": "the form of the commands that follow it",
    "bash fuzz/run.sh [seconds]": "fuzzing takes minutes and clang",
    "bash fuzz/seed_corpus.sh": "rewrites the fuzz corpus of the checkout",
    "build-fuzz/bin/fuzz_<target> <file>": "needs the fuzz build",
    "bash bench/run.sh": "the benchmarks take minutes",
    "bash bench/sim_benchmark.sh": "the benchmarks take minutes",
    "vorlsec1 part.src": "a line of a case's run file, not a shell command",
}
TOOLS = {"bash", "cmake", "cpack", "man", "vorl", "vorlsec1", "vorlsec2", "ORBISCO", "vorlxrf", "vorlpost",
         "vorldxf", "vorlsim", "vorldump", "python3", "sh"}


def commands_of(readme):
    """(kind, text, expected output lines or None) in document order."""
    items = []
    lines = readme.split("\n")
    i = 0
    while i < len(lines):
        fence = re.match(r"^```(\w*)\s*$", lines[i])
        if fence:
            kind = fence.group(1)
            j = i + 1
            while not lines[j].startswith("```"):
                j += 1
            body = lines[i + 1:j]
            if kind == "sh":
                k = j + 1
                while k < len(lines) and lines[k].strip() == "":
                    k += 1
                expected = None
                if k < len(lines) and lines[k].rstrip() == "```":
                    m = k + 1
                    while not lines[m].startswith("```"):
                        m += 1
                    expected = lines[k + 1:m]
                    j = m
                items.append(("block", body, expected))
            i = j + 1
            continue
        for span in re.findall(r"`([^`]+)`", lines[i]):
            words = span.split()
            if len(words) > 1 and (words[0].startswith("build/bin/") or words[0] in TOOLS
                                   or words[0].startswith("build-fuzz/")):
                items.append(("inline", span, None))
        i += 1
    return items


def in_order(expected, output):
    """The first expected line (not "...") missing from the output in order, or None."""
    got = output.split("\n")
    at = 0
    for line in expected:
        if line.strip() == "..." or line.strip() == "":
            continue
        while at < len(got) and got[at].rstrip() != line.rstrip():
            at += 1
        if at == len(got):
            return line
        at += 1
    return None


def main():
    source, bin_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="vorl-readme.")
    try:
        for folder in ("examples", "data", "docs", "scripts"):
            shutil.copytree(os.path.join(source, folder), os.path.join(root, folder))
        shutil.copy(os.path.join(source, "run-example.sh"), root)
        os.makedirs(os.path.join(root, "build"))
        os.symlink(bin_dir, os.path.join(root, "build", "bin"))
        env = dict(os.environ, SOURCE_DATE_EPOCH="1000000000", TZ="UTC", VORL_DISPLAY="headless",
                   VORL_EXAMPLE_BUILT="1", MANPAGER="cat", MANWIDTH="80")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        readme = open(os.path.join(source, "README.md")).read()
        faults, ran = [], 0

        def run(script, shown):
            nonlocal ran
            ran += 1
            done = subprocess.run(["bash", "-e", "-c", script], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
            if done.returncode != 0:
                faults.append(f"{shown}: status {done.returncode}\n{done.stdout[-2000:]}")
            return done.stdout

        for kind, text, expected in commands_of(readme):
            if kind == "block":
                script = []
                for line in text:
                    command = line.split("#")[0].strip()
                    if command in SKIPPED:
                        print(f"not run: {command} ({SKIPPED[command]})")
                    elif command:
                        script.append(command)
                if not script:
                    continue
                output = run("\n".join(script), " / ".join(script))
                missing = in_order(expected or [], output)
                if missing is not None:
                    faults.append(f"{' / '.join(script)}: the README shows {missing!r}, the command does not "
                                  f"print it there; it prints:\n{output[-3000:]}")
            elif text in SKIPPED:
                print(f"not run: {text} ({SKIPPED[text]})")
            elif text.startswith("build/bin/") or text.startswith("bash run-example.sh"):
                run(text, text)
            elif text.startswith("man -l "):
                if shutil.which("man"):
                    run(text, text)
                else:
                    print(f"not run: {text} (man is not installed)")
            else:
                faults.append(f"`{text}` does not run as written from the checkout's root")
        for fault in faults:
            print("FAIL:", fault)
        print(f"{ran} commands of the README run, {len(faults)} faults")
        return 1 if faults else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
