#!/usr/bin/env python3
"""Checks that ThreadSanitizer cannot miss a test that starts threads.

ThreadSanitizer runs the test suites whose names end in "Threads". A test that starts a thread
itself (std::thread, std::jthread, std::async, a juce::Thread or TimeSliceThread it makes), in its
body, through its fixture, or through a class or function of its own file or of a shared test
header, must therefore sit in such a suite. Prints each test that does not and exits with 1."""
import re
import sys
from pathlib import Path

THREAD = re.compile(r"std::(j?thread|async)\b|\bjuce::(Thread|TimeSliceThread)\b(?!::)|\bstartThread\s*\(")
TEST = re.compile(r"^TEST(?:_F)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
CLASS = re.compile(r"^\s*(?:class|struct)\s+(\w+)[^;{]*\{", re.M)
FUNCTION = re.compile(r"^\s*(?!return\b|if\b|for\b|while\b|switch\b)[\w:<>,*&~ ]*?\b(\w+)\s*\([^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?\{", re.M)
LAMBDA = re.compile(r"\b(?:auto|const auto)\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(")


def block_end(text, open_brace):
    """The index after the brace that closes the one at open_brace."""
    depth = 0
    for i in range(open_brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def threading_names(code):
    """Names of the classes, functions and lambdas defined in code whose bodies start threads."""
    names = set()
    for pattern in (CLASS, FUNCTION, LAMBDA):
        for m in pattern.finditer(code):
            brace = code.find("{", m.end() - 1)
            if brace >= 0 and THREAD.search(code[m.start():block_end(code, brace)]):
                names.add(m.group(1))
    return names


def tests_of(text):
    """The file's tests as (suite, name, body)."""
    found = []
    for m in TEST.finditer(text):
        brace = text.find("{", m.end())
        found.append((m.group(1), m.group(2), text[m.start():block_end(text, brace)]))
    return found


def outside_tests(text):
    """The file's code with its tests left out."""
    pieces, position = [], 0
    for m in TEST.finditer(text):
        brace = text.find("{", m.end())
        pieces.append(text[position:m.start()])
        position = block_end(text, brace)
    pieces.append(text[position:])
    return "".join(pieces)


def threaded_suite_files(root):
    """The unit test files that hold a suite ThreadSanitizer runs, one path a line."""
    for path in sorted(Path(root).rglob("*.cpp")):
        if any(suite.endswith("Threads") for suite, _, _ in tests_of(path.read_text())):
            print(path)
    return 0


def main(root):
    files = sorted(p for p in Path(root).rglob("*") if p.suffix in (".cpp", ".h"))
    shared = set()
    for path in files:
        if path.suffix == ".h":
            shared |= threading_names(path.read_text())
    wrong = []
    for path in files:
        text = path.read_text()
        names = shared | threading_names(outside_tests(text))
        uses = re.compile(r"\b(" + "|".join(map(re.escape, sorted(names))) + r")\b") if names else None
        for suite, name, body in tests_of(text):
            threaded = THREAD.search(body) or suite in names or (uses is not None and uses.search(body))
            if threaded and not suite.endswith("Threads"):
                wrong.append(f"{path.relative_to(root)}: {suite}.{name}")
    for line in wrong:
        print("starts a thread outside a suite ending in Threads:", line)
    return 1 if wrong else 0


if __name__ == "__main__":
    # --threaded-files DIR lists the files of DIR that hold such a suite, for the build.
    if len(sys.argv) > 2 and sys.argv[1] == "--threaded-files":
        sys.exit(threaded_suite_files(Path(sys.argv[2])))
    sys.exit(main(Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
