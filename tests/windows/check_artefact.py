"""Checks the release mirdal.exe from its PE headers and import tables, as objdump -p shows them:
a 32-bit console program that needs nothing but DLLs every Windows has, and that does not import
GetDefaultPrinterA (the program looks it up at run time, so it still starts where that call is
missing).

usage: check_artefact.py OBJDUMP EXE
"""

import re
import subprocess
import sys

ALLOWED_DLLS = {"kernel32.dll", "gdi32.dll", "winspool.drv", "msvcrt.dll"}
LOADED_AT_RUN_TIME = "GetDefaultPrinterA"


def read_imports(dump):
    """The imported DLLs and function names of every import table in the dump, delay-load ones
    included."""
    dlls, functions = set(), set()
    in_imports = False
    for line in dump.splitlines():
        if re.match(r"The (Delay )?Import Tables", line):
            in_imports = True
        elif line and not line[0].isspace():
            in_imports = False
        elif in_imports:
            dll = re.match(r"\s+DLL Name: (\S+)", line)
            member = re.match(r"\t[0-9a-fA-F]+\s+\d+\s+(\S+)", line)
            if dll:
                dlls.add(dll.group(1))
            elif member:
                functions.add(member.group(1))
    return dlls, functions


def problems_of(dump):
    problems = []
    if not re.search(r"^Magic\s+010b\b", dump, re.MULTILINE):
        problems.append("not a PE32 image (optional header Magic is not 010b)")
    if not re.search(r"^Subsystem\s+00000003\s+\(Windows CUI\)", dump, re.MULTILINE):
        problems.append("not a console program (Subsystem is not Windows CUI)")
    dlls, functions = read_imports(dump)
    if not dlls:
        problems.append("no import table found")
    foreign = sorted(dll for dll in dlls if dll.lower() not in ALLOWED_DLLS)
    if foreign:
        problems.append("imports from DLLs outside the system set: " + ", ".join(foreign))
    if LOADED_AT_RUN_TIME in functions:
        problems.append(f"{LOADED_AT_RUN_TIME} is in the import table")
    return problems, dlls


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    objdump, exe = sys.argv[1:]
    result = subprocess.run([objdump, "-p", exe], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit(f"{objdump} -p {exe} failed:\n{result.stderr}")
    problems, dlls = problems_of(result.stdout)
    print(f"{exe}: imports from {', '.join(sorted(dlls)) or 'nothing'}")
    for problem in problems:
        print(f"FAIL: {problem}")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
