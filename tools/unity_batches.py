#!/usr/bin/env python3
"""Puts the sources of a library into the batches of a unity build.

The test build compiles each library's sources in batches (cmake/library.cmake): a batch is
one translation unit, so what one source declares for itself alone becomes visible to the
sources after it. Most such clashes break the batch's compile (a name defined twice), but a
file-local function can also join the overloads another source's call chooses from and
silently change what it calls. Two sources therefore never share a batch when a name one of
them keeps to itself (a member of an anonymous namespace, a `static` or `const` name at
namespace scope, a using-declaration) is mentioned by the other (anything but a member
access, `a.name` or `p->name`); and a source is compiled by itself when

  - it declares a file-local operator;
  - it has a using-directive (`using namespace`) at namespace scope;
  - it defines a macro it does not undefine again.

The graphics library's header declares C names (MENU) that the client's own headers declare
too: the sources that include it, directly or through the project's headers, are batched
only with each other. In the order of their paths, each source joins the first batch of its
kind that has room (BATCH sources) and holds no source it must not meet.

The scan reads the code roughly (comments, strings and preprocessor lines dropped, bodies
skipped): where it is unsure it errs towards compiling a source alone, which only costs time.

    tools/unity_batches.py [--batch BATCH] [--expect FILE] SOURCE...

prints a line "GROUP SOURCE" for each source, GROUP being "alone" or the name of its batch
(BATCH 8 when not given); with --expect it prints nothing and exits with 0 when FILE holds
that answer, else writes the answer into FILE, says what changed and exits with 1.
"""
import os
import re
import sys
from collections import defaultdict

KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class const
consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
delete do double dynamic_cast else enum explicit export extern false final float for friend goto
if inline int long mutable namespace new noexcept not nullptr operator or override private
protected public register reinterpret_cast requires return short signed sizeof static
static_assert static_cast struct switch template this thread_local throw true try typedef typeid
typename union unsigned using virtual void volatile wchar_t while
""".split())
IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\d[\w.']*|\S")
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)", re.MULTILINE)
UNDEF = re.compile(r"^\s*#\s*undef\s+(\w+)", re.MULTILINE)
RAW_STRING = re.compile(r'R"([^(\s]*)\(')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
GRAPHICS_LIBRARY = "allegro"


def is_name(token):
    return bool(IDENTIFIER.match(token)) and token not in KEYWORDS


def strip_code(text):
    """The text without comments, string and character literals, or preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == "R" and RAW_STRING.match(text, i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            delimiter = RAW_STRING.match(text, i).group(1)
            j = text.find(")" + delimiter + '"', i)
            i = n if j < 0 else j + len(delimiter) + 2
            out.append('""')
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
        elif c == "#" and line_start:
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            i = k
        else:
            out.append(c)
            i += 1
            if c == "\n":
                line_start = True
                continue
        if c not in " \t":
            line_start = False
    return "".join(out)


def skip_balanced(tokens, i, opening, closing):
    """The index after the token that closes the one at i."""
    depth = 0
    while i < len(tokens):
        if tokens[i] == opening:
            depth += 1
        elif tokens[i] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def declared_name(declaration):
    """The name a namespace-scope declaration introduces, or None."""
    tokens = list(declaration)
    if tokens[:1] == ["template"]:
        depth = 0
        for k, t in enumerate(tokens):
            depth += {"<": 1, ">": -1}.get(t, 0)
            if t == ">" and depth == 0:
                tokens = tokens[k + 1:]
                break
    if not tokens:
        return None
    for keyword in ("struct", "class", "enum", "union"):
        if keyword in tokens[:4]:
            rest = tokens[tokens.index(keyword) + 1:]
            names = [t for t in rest if is_name(t) and t not in ("class", "struct")]
            return names[0] if names else None
    if tokens[0] == "using":
        if len(tokens) > 2 and tokens[2] == "=":
            return tokens[1]
        names = [t for t in tokens if is_name(t)]
        return names[-1] if names else None
    if tokens[0] == "typedef":
        names = [t for t in tokens if is_name(t)]
        return names[-1] if names else None
    angle = 0
    for k, t in enumerate(tokens):
        if t == "<":
            angle += 1
        elif t == ">":
            angle = max(0, angle - 1)
        elif angle == 0 and t in ("(", "=", "{", "[", ";"):
            return tokens[k - 1] if k > 0 and is_name(tokens[k - 1]) else None
    names = [t for t in tokens if is_name(t)]
    return names[-1] if names else None


def mentioned_names(tokens):
    """The names the tokens mention, but as a member (`a.name`, `p->name`)."""
    return {t for k, t in enumerate(tokens) if is_name(t) and (k == 0 or tokens[k - 1] not in (".", "->"))}


class Source:
    """What one source keeps to itself, what it mentions, and what leaks out of it."""

    def __init__(self, path, text):
        self.path = path
        self.local_names = set()
        self.leaks = []
        defined = DEFINE.findall(text)
        undefined = set(UNDEF.findall(text))
        macros = [m for m in defined if m not in undefined]
        if macros:
            self.leaks.append("defines " + ", ".join(sorted(set(macros))))
        tokens = TOKEN.findall(strip_code(text))
        self.mentions = mentioned_names(tokens)
        self._scan(tokens)

    def _scan(self, tokens):
        scopes = []  # "anonymous" or "named", one for each namespace (or extern "C" block) open here
        declaration = []
        i = 0
        while i < len(tokens):
            t = tokens[i]
            if t == "namespace" and (i == 0 or tokens[i - 1] != "using"):
                j = i + 1
                while j < len(tokens) and tokens[j] not in ("{", ";", "="):
                    j += 1
                if j < len(tokens) and tokens[j] == "{":
                    scopes.append("named" if j > i + 1 else "anonymous")
                    i, declaration = j + 1, []
                    continue
                i, declaration = j + 1, []
                continue
            if t == "{" and declaration == ["extern", '""']:
                scopes.append("named")
                i, declaration = i + 1, []
                continue
            if t == "}":
                if scopes:
                    scopes.pop()
                i, declaration = i + 1, []
                continue
            if t == "(":
                end = skip_balanced(tokens, i, "(", ")")
                declaration += ["(", ")"]
                i = end
                continue
            if t in ("{", ";"):
                self._declared(declaration + [t], "anonymous" in scopes)
                if t == "{":
                    i = skip_balanced(tokens, i, "{", "}")
                    # A class's or an initialiser's braces run on to the declaration's end.
                    if declaration and (declaration[0] in ("struct", "class", "enum", "union", "template") or "=" in declaration):
                        while i < len(tokens) and tokens[i] not in (";", "}"):
                            i += 1
                        if i < len(tokens) and tokens[i] == ";":
                            i += 1
                else:
                    i += 1
                declaration = []
                continue
            declaration.append(t)
            i += 1

    def _declared(self, declaration, in_anonymous_namespace):
        if declaration[:2] == ["using", "namespace"]:
            self.leaks.append("has a using-directive")
            return
        head = declaration[:4]
        file_local = (in_anonymous_namespace or "static" in head or declaration[:1] == ["using"] or
                      (("const" in head or "constexpr" in head) and "extern" not in head and "inline" not in head
                       and "(" not in declaration))
        if not file_local or declaration in (["{"], [";"]):
            return
        if "operator" in declaration:
            self.leaks.append("declares a file-local operator")
            return
        name = declared_name(declaration)
        if name:
            self.local_names.add(name)


def included(path, root, seen):
    """The project headers and the system headers a file includes, directly or not."""
    if path in seen:
        return seen[path]
    seen[path] = headers = set()
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return headers
    for bracket, name in INCLUDE.findall(text):
        if bracket == "<":
            headers.add("<" + name)
            continue
        for candidate in (os.path.join(root, name), os.path.join(os.path.dirname(path), name)):
            if os.path.isfile(candidate):
                header = os.path.normpath(candidate)
                headers.add(header)
                headers.update(included(header, root, seen))
                break
    return headers


def header_mentions(header, cache):
    """The names a project header mentions."""
    if header not in cache:
        try:
            with open(header, encoding="utf-8", errors="replace") as f:
                cache[header] = mentioned_names(TOKEN.findall(strip_code(f.read())))
        except OSError:
            cache[header] = set()
    return cache[header]


def may_meet(a, b):
    """Whether two sources may share a batch: neither mentions a name the other keeps to itself."""
    return not (a.local_names & b.mentions) and not (b.local_names & a.mentions)


def batches(paths, batch, root):
    """[(group, path)] in the order of the paths, and the reasons of the sources alone."""
    sources = {}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            sources[path] = Source(path, f.read())
    alone = {path: source.leaks for path, source in sources.items() if source.leaks}
    group = {path: "alone" for path in alone}
    seen = {}
    # What the project's headers a source includes mention is compiled in its batch too: a
    # name another source keeps to itself may clash with it as with the source's own.
    named_by_header = {}
    for path, source in sources.items():
        for header in included(path, root, seen):
            if not header.startswith("<"):
                source.mentions |= header_mentions(header, named_by_header)
    open_batches = defaultdict(list)  # family: [[members of its first batch], ...]
    for path in sorted(paths):
        if path in alone:
            continue
        graphics = any(h.startswith("<" + GRAPHICS_LIBRARY) for h in included(path, root, seen))
        family = "graphics" if graphics else "batch"
        source = sources[path]
        kept = open_batches[family]
        for k, members in enumerate(kept):
            if len(members) < batch and all(may_meet(source, other) for other in members):
                break
        else:
            k = len(kept)
            kept.append([])
        kept[k].append(source)
        group[path] = f"{family}{k + 1}"
    return [(group[path], path) for path in sorted(paths)], alone


def main(argv):
    args = argv[1:]
    batch, expected = 8, None
    while args[:1] in (["--batch"], ["--expect"]):
        if args[0] == "--batch":
            batch = int(args[1])
        else:
            expected = args[1]
        args = args[2:]
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    groups, alone = batches(args, batch, root)
    answer = "".join(f"{group} {path}\n" for group, path in groups)
    if expected is None:
        sys.stdout.write(answer)
        return 0
    with open(expected, encoding="utf-8") as f:
        if f.read() == answer:
            return 0
    with open(expected, "w", encoding="utf-8") as f:
        f.write(answer)
    print(f"unity_batches: the batches of the library's sources changed ({expected}); build again, which configures again")
    for path in sorted(alone):
        print(f"  alone {path}: {'; '.join(alone[path])}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
