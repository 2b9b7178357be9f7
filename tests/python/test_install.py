"""cmake --install: the component python puts the package morvane where Debian's python3 keeps
its modules below the prefix (lib/python3/dist-packages) and nothing else; with the runtime
component beside it, /usr/bin/python3 imports it from there and the module finds the prefix's
libmorvane by its own path, with no LD_LIBRARY_PATH."""

import os
import subprocess
import sys
from pathlib import Path

from ternary_oracle import balanced

BUILD = Path(os.environ["MORVANE_BUILD_DIR"])


def install(component, prefix):
    subprocess.run(["cmake", "--install", str(BUILD), "--component", component, "--prefix", str(prefix)],
                   check=True, stdout=subprocess.DEVNULL)
    return sorted(str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file())


def test_the_package_installs_where_python3_looks(tmp_path):
    alone = install("python", tmp_path / "alone")
    package = "lib/python3/dist-packages/morvane"
    suffix = subprocess.run([sys.executable, "-c", "import sysconfig; print(sysconfig.get_config_var('EXT_SUFFIX'))"],
                            capture_output=True, text=True, check=True).stdout.strip()
    assert alone == sorted(f"{package}/{name}" for name in ("__init__.py", f"_morvane{suffix}",
                                                            "_morvane.pyi", "py.typed"))

    prefix = tmp_path / "prefix"
    install("python", prefix)
    install("runtime", prefix)
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    environment["PYTHONPATH"] = str(prefix / "lib/python3/dist-packages")
    use = subprocess.run(
        [sys.executable, "-c",
         "import morvane\n"
         "d = morvane.to_ternary(10**100)\n"
         "assert morvane.from_ternary(d) == 10**100\n"
         "print(d)\n"
         "print(morvane.__file__)\n"
         "print(sorted({line.split()[-1] for line in open('/proc/self/maps') if 'libmorvane' in line}))"],
        cwd=tmp_path, env=environment, capture_output=True, text=True)
    assert use.returncode == 0, use.stdout + use.stderr
    digits, module, mapped = use.stdout.splitlines()
    assert digits == balanced(10**100)
    assert module == str(prefix / package / "__init__.py")
    library = next(prefix.rglob("libmorvane.so.1.*"))
    assert mapped == repr([str(library)]), mapped
