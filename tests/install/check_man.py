#!/usr/bin/env python3
"""Checks a man page against the program's own --help and --version, so the
two cannot drift apart:

    check_man.py PAGE PROGRAM

- every option the help shows is documented, and every option the page
  documents (long or short) is one the help shows;
- the synopsis gives each command the same options, value lists and operand
  as the help's usage lines;
- the exit statuses are those the help lists (when it lists them);
- the page's version is the program's.
"""
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*)")
VALUES = re.compile(r"(?<![\w|])([a-z0-9]+(?:\|[a-z0-9]+)+)(?![\w|])")


def plain(roff):
    """The page's text without roff: one line per source line, macros dropped."""
    out = []
    for line in roff.splitlines():
        if line.startswith(".\\\""):
            continue
        if line.startswith("."):
            macro, _, rest = line.partition(" ")
            line = rest if macro in (".B", ".I", ".BR", ".IR", ".SH", ".TP", ".TH") else ""
            line = line.replace('"', "")
        line = re.sub(r"\\f[BIRP]", "", line)
        line = line.replace("\\-", "-").replace("\\(->", "->").replace("\\(lq", '"').replace("\\(rq", '"')
        out.append(line)
    return "\n".join(out)


def sections(roff):
    found, name = {}, None
    for line in roff.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            found[name] = []
        elif name:
            found[name].append(line)
    return {k: "\n".join(v) for k, v in found.items()}


def synopsis(text, program):
    """{command: (options, value lists, operand)} from usage lines of program."""
    forms = {}
    for chunk in re.split(r"(?:^|\s)(?:\S*/)?" + re.escape(program) + r"\s", " " + " ".join(text.split()))[1:]:
        words = chunk.split()
        command = words[0] if words and re.fullmatch(r"[a-z]+", words[0]) else ""
        operand = next((w.strip("[].") for w in reversed(words) if re.fullmatch(r"\[?[A-Z]+\.\.\.\]?", w)), "")
        forms[command] = (sorted(set(OPTION.findall(chunk))), sorted(set(VALUES.findall(chunk))), operand)
    return forms


def main(page_path, program):
    name = program.rsplit("/", 1)[-1]
    roff = open(page_path, encoding="utf-8").read()
    page = plain(roff)
    parts = {k: plain(v) for k, v in sections(roff).items()}
    run = lambda arg: subprocess.run([program, arg], capture_output=True, text=True, check=True).stdout
    help_text, version_text = run("--help"), run("--version")
    faults = []

    shown = set(OPTION.findall(help_text))
    documented = set(OPTION.findall(parts.get("OPTIONS", "")))
    for opt in sorted(shown - set(OPTION.findall(page))):
        faults.append(f"the help shows {opt}, the page does not")
    for opt in sorted(documented - shown):
        faults.append(f"the page documents {opt}, the help does not show it")

    usage = help_text.split("使い方:", 1)[-1].split("\n\n", 1)[0]
    want, have = synopsis(usage, name), synopsis(parts.get("SYNOPSIS", ""), name)
    # A usage that says just "[options]" leaves them to the option list.
    for command, (options, values, operand) in want.items():
        if not options and "[オプション]" in usage and command in have:
            have[command] = (options, values, have[command][2])
    if want != have:
        faults.append(f"synopsis differs from the usage:\n  help: {want}\n  page: {have}")

    if "終了コード" in help_text:
        # The paragraph may go on over several lines.
        codes = re.findall(r"(?<![\w-])(\d+) ", help_text.split("終了コード", 1)[1].split("\n\n", 1)[0])
        listed = re.findall(r"^\.B (\d+)$", sections(roff).get("EXIT STATUS", ""), re.M)
        if codes != listed:
            faults.append(f"exit statuses: help {codes}, page {listed}")

    version = re.search(r"\d+\.\d+", version_text).group(0)
    th = re.search(r'^\.TH .*"\S+ (\d+\.\d+)"', roff, re.M)
    if not th or th.group(1) != version:
        faults.append(f"the page names version {th.group(1) if th else '?'}, the program {version}")

    for f in faults:
        print(f"{page_path}: {f}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
