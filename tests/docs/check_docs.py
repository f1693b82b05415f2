#!/usr/bin/env python3
"""Checks what the documents name against the tree, so that they keep saying what is there.

    check_docs.py [-v] [SOURCE_DIR]      (-v lists every name checked)

Reads README.md, docs/design.md and docs/testing.md and checks, against the source tree:
  - every file or folder named (src/..., tests/..., scripts/..., or a file's own name, such as
    `controls/memo.*` or `wait.h`), globs included;
  - every test binary (`tst_...`) and CTest test named (`tst_xstorm_<row>` stands for any row);
  - every test function named after a test binary or CTest test, in one `tst_x someFunction`
    or as a backticked name later in the same table cell, list item or paragraph
    (`tst_canvas ellipse*`, `farCoordinates`), and a row given as `function:row`.
The CTest tests and their binaries are read from tests/CMakeLists.txt, every branch of it
(a test is named there whether or not its compositor is installed here); the functions and
rows from each binary's source. Prints each name that is not there and exits 1; exits 0 when
all are. Python's standard library only.
"""

import fnmatch
import glob
import os
import re
import sys

DOCUMENTS = ["README.md", "docs/design.md", "docs/testing.md"]
# Where a name without a folder of the tree in front is looked for.
BASES = ["", "src", "tests", "docs"]
# Folders of the build, not of the tree.
BUILT = ("build/", "build-sanitize/")
SOURCE_SUFFIXES = (".cpp", ".h", ".py", ".sh", ".md", ".ts", ".txt", ".supp", ".xml", ".svg",
                   ".png", ".desktop", ".in", ".cmake", ".*")
CAMEL = re.compile(r"^[a-z][a-z0-9]*[A-Z][A-Za-z0-9]*\*?$")


# ---- tests/CMakeLists.txt, read as CMake would for the names it gives ----

def cmake_commands(text):
    """(name, [raw arguments with their quoting], line) for each command."""
    i, n, line = 0, len(text), 1
    word = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c == "#":
            while i < n and text[i] != "\n":
                i += 1
        elif c.isspace():
            i += 1
        else:
            m = word.match(text, i)
            if not m:
                i += 1
                continue
            name, i = m.group(0), m.end()
            while i < n and text[i] in " \t":
                i += 1
            if i >= n or text[i] != "(":
                continue
            start_line, depth, i = line, 1, i + 1
            arguments, current, quoted = [], "", False
            while i < n and depth:
                c = text[i]
                if c == "\n":
                    line += 1
                if quoted:
                    if c == "\\" and i + 1 < n:
                        current += c + text[i + 1]
                        i += 2
                        continue
                    current += c
                    if c == '"':
                        quoted = False
                elif c == '"':
                    quoted, current = True, current + c
                elif c == "#":
                    while i < n and text[i] != "\n":
                        i += 1
                    continue
                elif c == "(":
                    depth += 1
                    current += c
                elif c == ")":
                    depth -= 1
                    if depth:
                        current += c
                elif c.isspace():
                    if current:
                        arguments.append(current)
                    current = ""
                else:
                    current += c
                i += 1
            if current:
                arguments.append(current)
            yield name.lower(), arguments, start_line


def expand(raw, scope):
    """The values one raw argument stands for: a quoted one is one value, an unquoted one
    that holds a list (${ARGN}) several."""
    quoted = raw.startswith('"') and raw.endswith('"') and len(raw) >= 2
    text = raw[1:-1] if quoted else raw
    text = re.sub(r"\$\{(\w+)\}", lambda m: scope.get(m.group(1), m.group(0)), text)
    text = text.replace('\\"', '"')
    if quoted:
        return [text]
    return [v for v in text.split(";") if v != ""]


class CMakeTests:
    def __init__(self, root):
        self.tests = {}        # CTest name -> the binary it runs, or None
        self.binaries = {}     # test binary -> its source file
        path = os.path.join(root, "tests", "CMakeLists.txt")
        with open(path, encoding="utf-8") as f:
            commands = list(cmake_commands(f.read()))
        self.functions = {}
        self.run(commands, {})

    def run(self, commands, scope):
        i = 0
        while i < len(commands):
            name, raw, _ = commands[i]
            if name in ("function", "foreach"):
                depth, j = 1, i + 1
                end = "end" + name
                while j < len(commands) and depth:
                    if commands[j][0] == name:
                        depth += 1
                    elif commands[j][0] == end:
                        depth -= 1
                    j += 1
                body = commands[i + 1:j - 1]
                values = [v for r in raw for v in expand(r, scope)]
                if name == "function":
                    self.functions[values[0]] = (values[1:], body)
                else:
                    variable, items = values[0], values[1:]
                    for item in items:
                        self.run(body, dict(scope, **{variable: item}))
                i = j
                continue
            values = [v for r in raw for v in expand(r, scope)]
            if name == "set" and len(values) == 2:
                scope[values[0]] = values[1]
            elif name == "add_executable" and values and values[0].startswith("tst_"):
                self.binaries[values[0]] = values[1] if len(values) > 1 else None
            elif name == "add_test" and "NAME" in values:
                test = values[values.index("NAME") + 1]
                command = values[values.index("COMMAND") + 1] if "COMMAND" in values else ""
                m = re.match(r"^\$<TARGET_FILE:(\w+)>$", command)
                self.tests[test] = m.group(1) if m else (command or None)
            elif name in self.functions:
                parameters, body = self.functions[name]
                inner = dict(scope)
                for k, p in enumerate(parameters):
                    inner[p] = values[k] if k < len(values) else ""
                inner["ARGN"] = ";".join(values[len(parameters):])
                self.run(body, inner)
            i += 1


# ---- the test binaries' sources: their functions and rows ----

class Sources:
    def __init__(self, root, cmake):
        self.functions, self.rows = {}, {}
        for binary, source in cmake.binaries.items():
            path = os.path.join(root, "tests", source) if source else None
            text = ""
            if path and os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
            self.functions[binary] = set(re.findall(r"\bvoid\s+(\w+)\s*\(\s*\)", text))
            rows = []
            for kind, name in re.findall(r'QTest::(newRow|addRow)\(\s*"((?:[^"\\]|\\.)*)"', text):
                pattern = re.escape(name)
                if kind == "addRow":
                    pattern = re.sub(r"%[-0-9.]*[a-zA-Z]", ".+", pattern.replace("\\%", "%"))
                rows.append(re.compile("^" + pattern + "$"))
            self.rows[binary] = rows


# ---- the documents ----

class Checker:
    def __init__(self, root):
        self.root = root
        self.cmake = CMakeTests(root)
        self.sources = Sources(root, self.cmake)
        self.problems = []
        self.checked = 0
        self.verbose = False
        self.files = []
        for folder, folders, names in os.walk(root):
            rel = os.path.relpath(folder, root)
            folders[:] = [d for d in folders
                          if not d.startswith(".git") and not d.startswith("build")]
            for name in names:
                self.files.append(os.path.normpath(os.path.join(rel, name)))

    def fail(self, where, what):
        self.problems.append("%s: %s" % (where, what))

    def note(self, where, what):
        self.checked += 1
        if self.verbose:
            print("%s: %s" % (where, what))

    # A test binary or CTest test; <placeholder> stands for any part.
    def binary_of(self, name):
        if name in self.cmake.binaries:
            return name
        if name in self.cmake.tests:
            return self.cmake.tests[name] if self.cmake.tests[name] in self.cmake.binaries else ""
        if "<" in name:
            pattern = re.compile("^" + re.sub(r"<[^>]*>", ".+", re.escape(name)
                                              .replace("\\<", "<").replace("\\>", ">")) + "$")
            for test, binary in self.cmake.tests.items():
                if pattern.match(test):
                    return binary if binary in self.cmake.binaries else ""
        return None

    def check_test(self, where, name):
        self.note(where, "test " + name)
        binary = self.binary_of(name)
        if binary is None:
            self.fail(where, "no test binary or CTest test %s" % name)
        return binary

    def check_function(self, where, binary, named):
        self.note(where, "function %s %s" % (binary, named))
        function, _, row = named.partition(":")
        known = self.sources.functions.get(binary, set())
        matching = [f for f in known if fnmatch.fnmatchcase(f, function)]
        if not matching:
            self.fail(where, "%s has no test function %s" % (binary, function))
            return
        if row and row != "..." and not any(r.match(row) for r in self.sources.rows[binary]):
            self.fail(where, "%s has no row %r" % (binary, row))

    def check_path(self, where, token):
        token = token.rstrip(".,;:)")
        if not token or token.startswith(BUILT) or token.startswith("/"):
            return
        self.note(where, "path " + token)
        slash = "/" in token.rstrip("/")
        for base in BASES:
            if glob.glob(os.path.join(self.root, base, token)):
                return
        if not slash:
            pattern = token.rstrip("/")
            if any(fnmatch.fnmatchcase(os.path.basename(f), pattern) for f in self.files):
                return
        self.fail(where, "no file or folder %s" % token)

    def is_path(self, token):
        token = token.rstrip(".,;:)")
        if token.startswith(BUILT) or "://" in token or "=" in token or "::" in token:
            return False
        first = token.split("/")[0]
        if "/" in token and first in ("src", "tests", "scripts", "docs", "data", "bench",
                                      "translations", ".ci", "cmake"):
            return True
        if "/" in token and first in ("controls", "windowsystem", "support", "offscreen", "x11",
                                      "wayland", "atspi", "install", "looks"):
            return True
        return bool(re.match(r"^[\w.-]+$", token)) and token.endswith(SOURCE_SUFFIXES) \
            and not token.startswith(".")

    # One scope: a table cell, a list item or a paragraph, in which a function named after a
    # test binary belongs to it.
    def check_scope(self, where, text, must_resolve=False):
        binary = None
        for m in re.finditer(r"`([^`]+)`", text):
            span = m.group(1)
            before = re.sub(r"`[^`]*`", "", text[:m.start()])
            in_parentheses = before.count("(") > before.count(")")
            words = span.split()
            resolved = False
            if "build/tests/tst_" in span:  # a command line
                self.check_code_line(where, span)
                resolved = True
            elif words and re.match(r"^tst_[\w<>]+$", words[0]) or \
                    (len(words) == 1 and words[0] in self.cmake.tests):
                binary = self.check_test(where, words[0])
                for w in words[1:]:
                    w = w.strip("'\"")
                    if binary and re.match(r"^[a-z][A-Za-z0-9]*\*?(:.*)?$", w):
                        self.check_function(where, binary, w)
                resolved = True
            elif len(words) == 1 and CAMEL.match(words[0]) and binary:
                self.check_function(where, binary, words[0])
                resolved = True
            else:
                for w in words:
                    if re.match(r"^tst_\w+$", w):
                        self.check_test(where, w)
                        resolved = True
                    elif self.is_path(w):
                        self.check_path(where, w)
                        resolved = True
            if must_resolve and not resolved and not in_parentheses:
                self.fail(where, "%r names no test here" % span)
        # File names in the plain text, outside any backticks.
        plain = re.sub(r"`[^`]*`", "", text)
        for token in re.findall(r"(?<![\w/.])(?:src|tests|scripts|docs)/[\w.*/-]*", plain):
            self.check_path(where, token)
        for target in re.findall(r"\]\(([^)\s]+)\)", plain):
            if "://" not in target:
                self.check_path(where, target)

    def check_code_line(self, where, line):
        line = re.sub(r"\s#\s.*$", "", line)
        for m in re.finditer(r"(?:build(?:-sanitize)?/tests/)?(tst_\w+)((?:\s+(?:'[^']*'|\"[^\"]*\"|[^\s'\"]+))*)",
                             line):
            binary = self.check_test(where, m.group(1))
            if not binary or not m.group(0).startswith("build"):
                continue
            for argument in re.findall(r"'[^']*'|\"[^\"]*\"|\S+", m.group(2)):
                argument = argument.strip("'\"")
                if argument.startswith("-") or "=" in argument or ">" in argument:
                    break
                self.check_function(where, binary, argument)
                break
        for token in line.split():
            if self.is_path(token) and "/" in token:
                self.check_path(where, token)

    def check_document(self, name):
        path = os.path.join(self.root, name)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        i = 0
        header = None
        while i < len(lines):
            line = lines[i]
            where = "%s:%d" % (name, i + 1)
            if line.startswith("    ") and (i == 0 or not lines[i - 1].strip()
                                            or lines[i - 1].startswith("    ")) \
                    and not re.match(r"^\s*[-*] ", line):
                self.check_code_line(where, line)
                i += 1
                continue
            if line.startswith("|"):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if re.match(r"^[-| :]+$", line):
                    i += 1
                    continue
                if header is None:
                    header = cells
                else:
                    for k, cell in enumerate(cells):
                        test_column = k < len(header) and header[k].startswith("Test")
                        self.check_scope(where, cell, must_resolve=test_column)
                i += 1
                continue
            header = None
            if not line.strip():
                i += 1
                continue
            # A paragraph or a list item, with the lines that continue it.
            j = i + 1
            while j < len(lines) and lines[j].strip() and not lines[j].startswith("|") and \
                    not re.match(r"^\s*[-*] ", lines[j]) and not lines[j].startswith("#"):
                j += 1
            self.check_scope(where, " ".join(lines[i:j]))
            i = j


def main():
    arguments = sys.argv[1:]
    verbose = "-v" in arguments
    arguments = [a for a in arguments if a != "-v"]
    root = os.path.abspath(arguments[0] if arguments
                           else os.path.join(os.path.dirname(__file__), "..", ".."))
    checker = Checker(root)
    checker.verbose = verbose
    for name in DOCUMENTS:
        checker.check_document(name)
    for problem in checker.problems:
        print(problem)
    print("%d names checked in %s: %d not in the tree" %
          (checker.checked, ", ".join(DOCUMENTS), len(checker.problems)))
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())
