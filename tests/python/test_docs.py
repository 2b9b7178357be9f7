"""The examples of docs/library.md's Python section and of the package's docstring, run as
doctests against the module, so that what they show is what it does."""

import doctest
import re

import morvane
from conftest import SOURCE


def run(text, name):
    test = doctest.DocTestParser().get_doctest(text, {"morvane": morvane}, name, name, 0)
    assert test.examples, f"no examples in {name}"
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.failures == 0, f"{runner.failures} of {len(test.examples)} examples of {name} differ"


def test_the_library_pages_examples():
    page = (SOURCE / "docs" / "library.md").read_text(encoding="utf-8")
    blocks = re.findall(r"^```python\n(.*?)^```", page, re.M | re.S)
    assert blocks, "docs/library.md has no Python example"
    for i, block in enumerate(blocks):
        run(block, f"docs/library.md, Python example {i + 1}")


def test_the_packages_docstring():
    run(morvane.__doc__, "morvane.__doc__")
