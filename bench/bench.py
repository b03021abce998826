"""Times mirdal.exe against a do-nothing exe under Wine, with hyperfine, in one prepared prefix
whose default printer is a matrix printer on LPT1:, and prints the median of each, their ratio and
the difference: the probe's own cost. hyperfine's JSON export is kept beside the exes as
bench-hyperfine.json.

usage: bench.py [RUNS]   (run through bench/run.sh, which builds and sets the environment)
"""

import json
import os
import pathlib
import shlex
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "wine"))
import launch  # noqa: E402
import winebed  # noqa: E402

# What every timed probe run writes: Wine's PostScript driver on the 72 dpi Letter PPD.
MATRIX_MARKER = b"Largura:  612\r\nAltura.:  792\r\nCores..: -1\r\nPorta..: LPT1:\x1a"


def check_marker(prefix, when):
    if prefix.marker() != MATRIX_MARKER:
        sys.exit(f"bench: {when}, C:MATRIX.IMP is {prefix.marker()!r}, not the matrix printer's "
                 "marker; the figures would not be of a probe")


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 40
    win64 = winebed.win64_dir()
    report = win64 / "bench-hyperfine.json"
    with winebed.Prefix() as prefix:
        prefix.add_printer("Bench Matrix", port="LPT1:", ppd="matrix72")
        # The first run starts Wine's services for the prefix; the warm-up runs absorb what is left.
        result = prefix.run("mirdal.exe")
        if (result.returncode, result.stdout, result.stderr) != (0, b"", b""):
            sys.exit(f"bench: mirdal.exe failed:\n{winebed.describe(result)}")
        check_marker(prefix, "after the first run")

        # Every probe run starts with no marker file, so each one writes it; the idle exe needs no
        # preparation, which also leaves the last probe run's marker file for the check below.
        # No shell: both commands are timed from the same exec of Debian's wine launcher.
        fresh_marker = "rm -f " + shlex.quote(str(prefix.drive_c / "MATRIX.IMP"))
        command = ["hyperfine", "--shell=none", "--warmup", "5", "--runs", str(runs),
                   "--export-json", str(report)]
        for name, prepare in (("mirdal", fresh_marker), ("idle", "true")):
            exe = shlex.quote(str(win64 / f"{name}.exe"))
            command += ["--prepare", prepare, "--command-name", name, f"wine {exe}"]
        environment = {**os.environ, **winebed.wine_environment(prefix.path)}
        # The Wine runs that hyperfine starts inherit its address layout.
        subprocess.run(launch.fixed_layout(command), env=environment, stdin=subprocess.DEVNULL,
                       check=True)
        check_marker(prefix, "after the timed runs")

    results = {r["command"]: r for r in json.loads(report.read_text())["results"]}
    probe, idle = results["mirdal"]["median"], results["idle"]["median"]
    print(f"median mirdal.exe  {probe:.3f} s")
    print(f"median idle.exe    {idle:.3f} s")
    print(f"ratio              {probe / idle:.2f}")
    print(f"probe's own cost   {probe - idle:.3f} s")
    print(f"(hyperfine's JSON: {report})")


if __name__ == "__main__":
    main()
