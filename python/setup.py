"""The wheel of the module morvane. The project's CMake builds the extension morvane._morvane
with libmorvane linked in (MORVANE_PYTHON_EMBED_LIBRARY), so that the wheel needs nothing
beyond Python and the system's GMP (libgmp10) once installed: not setuptools, not pybind11,
not the shared libmorvane. setuptools packs it with the package's Python files, stubs and
py.typed, and tags the wheel for the interpreter that builds it.

Everything the build writes goes below MORVANE_WHEEL_BUILD (build/wheel in the project by
default), none of it into the sources."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parent
BUILD = Path(os.environ.get("MORVANE_WHEEL_BUILD", SOURCE / "build" / "wheel")).resolve()


def version():
    """The release of debian/changelog's newest entry, as the rest of the project takes it."""
    first = (SOURCE / "debian" / "changelog").read_text(encoding="utf-8").split("\n", 1)[0]
    found = re.match(r"\S+ \(([0-9][0-9A-Za-z.+~]*)", first)
    if not found:
        sys.exit(f"debian/changelog names no version: {first}")
    return found.group(1).split("-")[0]


class CMakeExtension(build_ext):
    """Builds the extension with the project's CMake, optimised, without the window and the
    tests, for the interpreter that runs this."""

    def build_extension(self, ext):
        cmake = BUILD / "cmake"
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(cmake), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DMORVANE_BUILD_GUI=OFF",
                        "-DMORVANE_PYTHON_EMBED_LIBRARY=ON", f"-DPython_EXECUTABLE={sys.executable}"],
                       check=True)
        subprocess.run(["cmake", "--build", str(cmake), "--target", "_morvane"], check=True)
        built = sorted((cmake / "python" / "morvane").glob("_morvane*.so"))
        if len(built) != 1:
            sys.exit(f"CMake built {len(built)} modules in {cmake / 'python' / 'morvane'}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    name="morvane",
    version=version(),
    description="Balanced ternary, exactly, at any size, with the working",
    long_description=(HERE / "morvane" / "__init__.py").read_text(encoding="utf-8").split('"""')[1],
    long_description_content_type="text/plain",
    url="http://www.example.org/morvane/",
    license="MIT",
    python_requires=">=3.9",
    packages=["morvane"],
    package_data={"morvane": ["_morvane.pyi", "py.typed"]},
    ext_modules=[Extension("morvane._morvane", sources=[])],
    cmdclass={"build_ext": CMakeExtension},
    zip_safe=False,
    options={"build": {"build_base": str(BUILD / "setuptools")}, "egg_info": {"egg_base": str(BUILD)}},
)
