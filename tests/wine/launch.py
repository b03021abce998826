"""How the test bed, the prefix makers and the benchmark start Wine, and how they tell of a command
that failed.

Every Wine process they start goes through `fixed_layout`: Debian's 64-bit Wine 8 has no preloader
to hold the address of Wine's shared user data page (0x7ffe0000) before the C library starts, and
the kernel puts the heap of the loader, a fixed-address program at 0x7d000000, at a random place up
to 1 GiB above it. One start in some thousands (1 in 3,500 to 1 in 11,000 measured) the heap
covers that page, and the process ends at once with status 1 ("failed to map the shared user
data: c0000018"). With address-space randomisation off the heap lies right behind the loader. The ADDR_NO_RANDOMIZE personality belongs to the process
and is inherited by every program it starts (the wineserver, Wine's services, the 32-bit Wine's
emulator), so nothing changes machine-wide. Some container sandboxes refuse that personality; there
Wine runs as it is, after one line that says so.
"""

import functools
import platform
import shlex
import subprocess
import sys


def fixed_layout(command):
    """`command` (a list) run with address-space randomisation off, where this machine allows it."""
    return [*_fixed_layout_launcher(), *(str(part) for part in command)]


def layout_is_fixed():
    """Whether `fixed_layout` turns address-space randomisation off here."""
    return bool(_fixed_layout_launcher())


@functools.cache
def _fixed_layout_launcher():
    launcher = ["setarch", platform.machine(), "--addr-no-randomize"]
    try:
        result = subprocess.run([*launcher, "true"], capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        refusal = result.stderr.decode(errors="replace").strip() if result.returncode else None
    except (OSError, subprocess.TimeoutExpired) as error:
        refusal = str(error)
    if refusal is None:
        return launcher
    print(f"launch: {shlex.join(launcher)} is refused here ({refusal}), so Wine runs with "
          "address-space randomisation on, and now and then a Wine start may end with status 1",
          file=sys.stderr)
    return []


def describe(result, status=None):
    """All that a command gave, for a failure message: the command, its exit status (or `status`,
    for one that did not end), its standard output and its standard error."""
    lines = [f"command: {shlex.join(str(part) for part in result.args)}",
             f"exit status: {result.returncode if status is None else status}"]
    for name, output in [("stdout", result.stdout), ("stderr", result.stderr)]:
        if isinstance(output, bytes):
            output = output.decode(errors="replace")
        if output:
            lines += [f"{name}:", *("    " + line for line in output.splitlines())]
        else:
            lines.append(f"{name}: (nothing)")
    return "\n".join(lines)
