#!/usr/bin/env python3
"""The post check's proof of itself: the hand-written programs for fixtures/judge.src pass, and
every change of fixtures/changes.txt is judged as the table says (the fault it must report,
"passes", or "passes along": passes when CL points may lie along a move; "along: fault": that
fault, CL points allowed along a move).

judge_fixtures.py [--vocabulary VORL.TBL] judge.CLF FIXTURES_FOLDER; exit status 0 when all are.
"""
import argparse
import concurrent.futures
import io
import os
import sys
import tempfile

import check_post

PROGRAMS = {"judge.ngc": "linuxcnc", "judge.nc": "grbl"}
# The verdict of a change judged with points allowed along a move (check_post.py --along), and the
# start of a fault so judged.
PASSES_ALONG = "passes along"
ALONG = "along: "


def read_changes(path):
    changes = []
    with open(path) as table:
        for number, line in enumerate(table, 1):
            if not line.strip() or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.rstrip("\n").split("|")]
            if len(fields) != 5 or fields[1] not in PROGRAMS:
                raise ValueError(f"{path}:{number}: not a change: {line.strip()}")
            name, program, old, new, verdict = fields
            changes.append((name, program, old.replace("\\n", "\n"), new.replace("\\n", "\n"), verdict))
    return changes


def changed_text(text, old, new):
    """The program with the lines old (whole lines, first match) made new; None when absent."""
    lines, wanted = text.split("\n"), old.split("\n")
    for at in range(len(lines) - len(wanted) + 1):
        if lines[at:at + len(wanted)] == wanted:
            return "\n".join(lines[:at] + (new.split("\n") if new else []) + lines[at + len(wanted):])
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vocabulary", default=os.path.join(os.path.dirname(__file__), "..", "..", "data", "VORL.TBL"))
    parser.add_argument("clf")
    parser.add_argument("fixtures")
    args = parser.parse_args()
    cl_program = check_post.read_cl_program(args.clf, check_post.read_vocabulary(args.vocabulary))
    changes = read_changes(os.path.join(args.fixtures, "changes.txt"))
    originals = {name: open(os.path.join(args.fixtures, name)).read() for name in PROGRAMS}
    status = 0
    with tempfile.TemporaryDirectory() as work:
        def run(index, program, text, along=False):
            path = os.path.join(work, f"{index}.{program}")
            with open(path, "w") as out:
                out.write(text)
            return check_post.judge(cl_program, path, PROGRAMS[program], "mm", None, along=along)

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            plain = {name: pool.submit(run, "plain", name, text) for name, text in originals.items()}
            verdicts = []
            for index, (name, program, old, new, verdict) in enumerate(changes):
                text = changed_text(originals[program], old, new)
                if text is None:
                    print(f"change '{name}': no lines '{old}' in {program}")
                    status = 1
                    continue
                along = verdict == PASSES_ALONG or verdict.startswith(ALONG)
                wanted = "passes" if verdict == PASSES_ALONG else verdict.removeprefix(ALONG)
                verdicts.append((name, wanted, pool.submit(run, index, program, text, along)))
            for name, future in plain.items():
                faults, moves = future.result()
                check_post.report(name, faults, len(cl_program[0]), moves)
                status |= 1 if faults else 0
            judged = 0
            for name, verdict, future in verdicts:
                faults, _ = future.result()
                if verdict == "passes" and not faults:
                    judged += 1
                elif verdict != "passes" and any(verdict in fault for fault in faults):
                    judged += 1
                else:
                    status = 1
                    print(f"change '{name}': the check should " +
                          ("pass" if verdict == "passes" else f'fail with "{verdict}"') + ":")
                    listing = io.StringIO()
                    check_post.report(name, faults, len(cl_program[0]), 0, listing)
                    print(listing.getvalue(), end="")
    print(f"{judged} of {len(changes)} changed programs judged as they should be")
    return status


if __name__ == "__main__":
    sys.exit(main())
