#!/usr/bin/env bash
# scripts/package first installs `scripts/install-deps package`, and dpkg-buildpackage then
# refuses to start without every Build-Depends of debian/control: so that list must hold them
# all, with what dpkg-buildpackage and debhelper-compat themselves need.
# Usage: build-depends.sh SOURCE_DIR
set -euo pipefail
source=$1
# Each relation's package; of alternatives, the first, which is what a build installs.
mapfile -t buildDepends < <(perl -MDpkg::Control::Info -MDpkg::Deps -e '
  my $source = Dpkg::Control::Info->new($ARGV[0])->get_source;
  my $deps = deps_parse($source->{"Build-Depends"} // "", build_dep => 1) or exit 1;
  for my $dep ($deps->get_deps) {
    $dep = ($dep->get_deps)[0] if $dep->isa("Dpkg::Deps::OR");
    print $dep->{package}, "\n";
  }' "$source/debian/control")
[[ ${#buildDepends[@]} -gt 0 ]] || { echo "FAIL: no Build-Depends read from debian/control" >&2; exit 1; }
listed=$("$source/scripts/install-deps" --list package)
missing=()
for package in "${buildDepends[@]/#debhelper-compat/debhelper}" build-essential dpkg-dev; do
  grep -qx -- "$package" <<<"$listed" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] ||
  { echo "FAIL: scripts/install-deps package does not install: ${missing[*]}" >&2; exit 1; }
echo "install-deps package: holds the ${#buildDepends[@]} Build-Depends of debian/control, and build-essential and dpkg-dev"
