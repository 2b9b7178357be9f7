"""The wheel, built offline as a user builds it (pip wheel --no-build-isolation, Debian's
setuptools driving the project's CMake), installed into a venv of /usr/bin/python3 that sees
none of Debian's modules, and used there: no setuptools, pybind11 or shared libmorvane is
needed once it is installed. The build writes nothing into the sources."""

import os
import subprocess
import sys
import sysconfig
import zipfile

import morvane
from conftest import SOURCE
from ternary_oracle import balanced


def files_below(folder):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))


def test_wheel_builds_offline_and_runs_in_a_venv(tmp_path):
    before = files_below(SOURCE / "python")
    dist = tmp_path / "dist"
    build = subprocess.run(
        [sys.executable, "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "--no-index",
         "--no-cache-dir", "-w", str(dist), str(SOURCE / "python")],
        env={**os.environ, "MORVANE_WHEEL_BUILD": str(tmp_path / "build"), "PIP_NO_INPUT": "1"},
        capture_output=True, text=True)
    assert build.returncode == 0, build.stdout[-3000:] + build.stderr[-3000:]
    assert files_below(SOURCE / "python") == before, "the wheel's build wrote into the sources"

    tag = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    wheels = list(dist.glob("*.whl"))
    assert [w.name for w in wheels] == [f"morvane-{morvane.__version__}-{tag}-{tag}-{platform}.whl"]
    names = zipfile.ZipFile(wheels[0]).namelist()
    for wanted in ("morvane/__init__.py", "morvane/_morvane.pyi", "morvane/py.typed"):
        assert wanted in names, names
    assert any(n.startswith("morvane/_morvane.cpython-") and n.endswith(".so") for n in names), names

    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", str(venv)], check=True)
    python = venv / "bin" / "python"
    install = subprocess.run([str(python), "-m", "pip", "install", "--no-index", "--no-deps", str(wheels[0])],
                             capture_output=True, text=True)
    assert install.returncode == 0, install.stdout + install.stderr
    # Isolated (-I): neither PYTHONPATH, the build's module nor Debian's dist-packages.
    use = subprocess.run(
        [str(python), "-I", "-c",
         "import sys, morvane\n"
         "d = morvane.to_ternary(10**100)\n"
         "assert morvane.from_ternary(d) == 10**100\n"
         "for name in ('pybind11', 'setuptools_scm'):\n"
         "    assert name not in sys.modules\n"
         "print(d)\n"
         "print(morvane.__file__)\n"
         "print(sorted(line.split()[-1] for line in open('/proc/self/maps') if 'morvane' in line))"],
        cwd=tmp_path, capture_output=True, text=True)
    assert use.returncode == 0, use.stdout + use.stderr
    digits, module, mapped = use.stdout.splitlines()
    assert digits == balanced(10**100)
    assert module.startswith(str(venv)), module
    assert "libmorvane.so" not in mapped, mapped  # the library is inside the module
