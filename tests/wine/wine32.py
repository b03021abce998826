"""The 32-bit Wine that runs the release exe: Debian's i386 Wine and the libraries it needs, and a
user-mode emulator for the i386 code, all unpacked into the build tree and never installed.

These machines cannot execute 32-bit code, so the 32-bit Wine runs under qemu's user-mode emulation.
Nothing of it touches the system: the packages come through an apt configuration of our own, with
its own state and cache folders and its own list of architectures, so dpkg's architectures stay as
they are and no i386 package is installed; no binfmt handler is registered, the emulator is started
by name.

The emulator is the one from the distribution's backports, not the release's qemu-user-static. The
release's qemu (7.2) takes Wine's MAP_FIXED_NOREPLACE reservations for mere hints and puts them
elsewhere, so Wine's start-up retries every 64 KB of the upper 2 GB and one start takes about a
minute; the backported qemu places them where asked, and a start takes about a second.

    runtime = wine32.Runtime(directory)
    runtime.prepare()          # downloads and unpacks once, then keeps the tree
    runtime.loader             # the 32-bit `wine`: runs a 32-bit program in $WINEPREFIX
"""

import hashlib
import os
import pathlib
import shutil
import subprocess

from launch import describe

# The i386 packages the 32-bit Wine loads: Wine's own (of the installed 64-bit Wine's version) and
# the libraries behind them, fonts included, so that GDI works as it does in 64-bit.
WINE_PACKAGES = ("wine32", "libwine")
LIBRARY_PACKAGES = ("libc6", "libgcc-s1", "libstdc++6", "libfreetype6", "libfontconfig1",
                    "libpng16-16", "libbrotli1", "zlib1g", "libbz2-1.0", "libexpat1", "libuuid1")

# The emulator's package, taken from the release's backports; its qemu-i386 is a static program.
EMULATOR_PACKAGE = "qemu-user"

# Wine's PE build of zlib, which Debian ships apart from Wine.
PE_ZLIB = pathlib.Path("/usr/i686-w64-mingw32/lib/zlib1.dll")

STAMP = ".mirdal-wine32"


class Wine32Error(RuntimeError):
    """A step of preparing the 32-bit Wine failed; the message names the step."""


def _run(step, command, **options):
    try:
        result = subprocess.run([str(part) for part in command], capture_output=True,
                                stdin=subprocess.DEVNULL, timeout=600, **options)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise Wine32Error(f"wine32: {step} failed: {error}") from error
    if result.returncode != 0:
        raise Wine32Error(f"wine32: {step} failed:\n{describe(result)}")
    return result.stdout.decode()


def installed_version(package):
    version = _run(f"reading the installed version of {package}",
                   ["dpkg-query", "-W", "-f=${Version}", package])
    if not version:
        raise Wine32Error(f"wine32: {package} is not installed")
    return version


def codename():
    for line in pathlib.Path("/etc/os-release").read_text().splitlines():
        key, _, value = line.partition("=")
        if key == "VERSION_CODENAME" and value.strip('"'):
            return value.strip('"')
    raise Wine32Error("wine32: reading the release's code name from /etc/os-release failed")


def _stanzas_of_sources_file(text):
    """The deb822 paragraphs of a .sources file, each as a dict of its fields."""
    stanzas, fields, key = [], {}, None
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                stanzas.append(fields)
            fields, key = {}, None
        elif line[0].isspace() and key is not None:
            fields[key] += "\n" + line
        else:
            key, _, value = line.partition(":")
            key = key.strip()
            fields[key] = value.strip()
    return stanzas


def _stanzas_of_list_file(text):
    """The one-line entries of a .list file, as deb822 fields."""
    stanzas = []
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        words = words[1:]
        fields = {"Types": "deb"}
        if words and words[0].startswith("["):
            options = []
            while words:
                word = words.pop(0)
                options.append(word.strip("[]"))
                if word.endswith("]"):
                    break
            for option in filter(None, options):
                name, _, value = option.partition("=")
                if name == "signed-by":
                    fields["Signed-By"] = value
        if len(words) >= 2:
            fields.update(URIs=words[0], Suites=words[1], Components=" ".join(words[2:]))
            stanzas.append(fields)
    return stanzas


def system_stanzas():
    """Every binary package source the system's apt is given."""
    etc = pathlib.Path("/etc/apt")
    stanzas = []
    for path in [etc / "sources.list", *sorted((etc / "sources.list.d").glob("*.list"))]:
        if path.is_file():
            stanzas += _stanzas_of_list_file(path.read_text())
    for path in sorted((etc / "sources.list.d").glob("*.sources")):
        stanzas += [stanza for stanza in _stanzas_of_sources_file(path.read_text())
                    if stanza.get("Enabled", "yes") != "no"]
    return [stanza for stanza in stanzas if "deb" in stanza.get("Types", "").split()]


def release_sources(release, architectures):
    """The system's sources of this release (its own suites only: no other vendor's), for the given
    architectures, and its backports suite beside its main suite."""
    stanzas = []
    for stanza in system_stanzas():
        suites = [suite for suite in stanza.get("Suites", "").split()
                  if suite == release or suite.startswith(release + "-")]
        if not suites:
            continue
        if release in suites and release + "-backports" not in suites:
            suites.append(release + "-backports")
        stanza = dict(stanza, Suites=" ".join(suites), Architectures=" ".join(architectures))
        stanza.pop("Enabled", None)
        stanzas.append(stanza)
    if not stanzas:
        raise Wine32Error(f"wine32: no package source of the release {release} in /etc/apt")
    return "\n".join("".join(f"{key}: {value}\n" for key, value in stanza.items())
                     for stanza in stanzas)


class Runtime:
    """The unpacked 32-bit Wine and emulator in one folder of the build tree."""

    def __init__(self, directory):
        self.directory = pathlib.Path(directory).resolve()
        self.tree = self.directory / "root"
        self.loader = self.directory / "wine"

    @property
    def emulator(self):
        return self.directory / "qemu-i386"

    @property
    def builtin_dlls(self):
        """Wine's 32-bit builtin DLLs, which a 32-bit program of the prefix loads."""
        return self.tree / "usr" / "lib" / "i386-linux-gnu" / "wine" / "i386-windows"

    def packages(self):
        version = installed_version("wine64")
        return ([f"{name}:i386={version}" for name in WINE_PACKAGES]
                + [f"{name}:i386" for name in LIBRARY_PACKAGES]
                + [f"{EMULATOR_PACKAGE}/{codename()}-backports"])

    def digest(self, packages):
        source = pathlib.Path(__file__).read_bytes()
        return hashlib.sha256("\0".join([str(self.directory), *packages]).encode()
                              + source).hexdigest()

    def prepare(self):
        """Makes the tree unless one made from the same packages is there already; then nothing is
        downloaded."""
        packages = self.packages()
        digest = self.digest(packages)
        stamp = self.directory / STAMP
        if stamp.is_file() and stamp.read_text() == digest and self.loader.is_file():
            return False
        if self.directory.exists():
            shutil.rmtree(self.directory)
        debs = self._download(packages)
        self._unpack(debs)
        self._complete_tree()
        self._write_loader()
        # What was downloaded is unpacked now; only the tree and the emulator are kept.
        shutil.rmtree(self.directory / "apt")
        shutil.rmtree(self.directory / "debs")
        stamp.write_text(digest)
        return True

    def _apt(self):
        """apt-get with a configuration of our own: its own state, cache, sources and
        architectures, so that neither the system's package lists nor dpkg's architectures
        change."""
        apt = self.directory / "apt"
        for folder in ["state/lists/partial", "cache/archives/partial", "sources"]:
            (apt / folder).mkdir(parents=True, exist_ok=True)
        (apt / "state" / "status").touch()
        native = _run("reading dpkg's architecture", ["dpkg", "--print-architecture"]).strip()
        (apt / "sources" / "release.sources").write_text(
            release_sources(codename(), [native, "i386"]))
        settings = {
            "Dir::State": apt / "state",
            "Dir::State::status": apt / "state" / "status",
            "Dir::Cache": apt / "cache",
            "Dir::Etc::sourcelist": "/dev/null",
            "Dir::Etc::sourceparts": apt / "sources",
            "APT::Architecture": native,
            "APT::Architectures": f"{native},i386",
            # The files are ours, in folders apt's download user may not enter.
            "APT::Sandbox::User": "root" if os.geteuid() == 0 else "",
        }
        return ["apt-get", "-q"] + [f"-o{key}={value}" for key, value in settings.items()
                                    if value != ""]

    def _download(self, packages):
        apt = self._apt()
        _run("apt-get update of the private package lists", apt + ["update"])
        debs = self.directory / "debs"
        debs.mkdir()
        _run(f"apt-get download of {' '.join(packages)}", apt + ["download", *packages], cwd=debs)
        found = sorted(debs.glob("*.deb"))
        if len(found) != len(packages):
            raise Wine32Error(f"wine32: apt-get download gave {len(found)} packages of "
                              f"{len(packages)}: {[path.name for path in found]}")
        return found

    def _unpack(self, debs):
        emulator_package = self.directory / "emulator-package"
        for deb in debs:
            into = emulator_package if deb.name.startswith(EMULATOR_PACKAGE + "_") else self.tree
            _run(f"unpacking {deb.name}", ["dpkg-deb", "-x", deb, into])
        # The package holds an emulator for every processor; the i386 one is all we need.
        emulated = emulator_package / "usr" / "bin" / "qemu-i386"
        if not emulated.is_file():
            raise Wine32Error(f"wine32: the package {EMULATOR_PACKAGE} has no usr/bin/qemu-i386")
        emulated.rename(self.emulator)
        shutil.rmtree(emulator_package)

    def _complete_tree(self):
        if not PE_ZLIB.is_file():
            raise Wine32Error(f"wine32: no {PE_ZLIB}; install libz-mingw-w64")
        shutil.copy2(PE_ZLIB, self.builtin_dlls)
        # The emulated loader reads its library cache from the tree, falling back to the host's
        # file where the tree has none; the host's cache names the host's 32-bit libraries, if any,
        # so the tree gets a cache of its own libraries.
        libraries = [self.tree / "lib" / "i386-linux-gnu", self.tree / "usr" / "lib" / "i386-linux-gnu"]
        (self.tree / "etc").mkdir(exist_ok=True)
        configuration = self.tree / "etc" / "ld.so.conf"
        configuration.write_text("".join(f"{path}\n" for path in libraries))
        ldconfig = shutil.which("ldconfig") or "/sbin/ldconfig"
        _run("ldconfig for the tree's libraries",
             [ldconfig, "-X", "-f", configuration, "-C", self.tree / "etc" / "ld.so.cache"])
        # The 32-bit Wine starts wineboot and the services through the 64-bit loader, which it
        # looks for beside itself.
        (self.tree / "usr" / "lib" / "wine" / "wine64").symlink_to("/usr/lib/wine/wine64")

    def _write_loader(self):
        wine = self.tree / "usr" / "lib" / "wine" / "wine"
        # WINELOADERNOEXEC: the loader must not execute itself again, which the kernel cannot do
        # for an i386 program.
        self.loader.write_text(
            "#!/bin/sh\n"
            "# The 32-bit Wine loader, run under qemu's user-mode emulation.\n"
            f"export QEMU_LD_PREFIX='{self.tree}' WINELOADERNOEXEC=1\n"
            f"exec '{self.emulator}' -0 '{wine}' '{wine}' \"$@\"\n")
        self.loader.chmod(0o755)
