#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are there: installs them as root, otherwise
# names exactly what to install. The window surface of the plotter (SDL2) and its test under
# Xvfb are optional: without them the plotter draws headless only and that test is skipped;
# xdotool drives the window in the test of its zoom, status strip and keys (skipped without it).
# vorldxf reads drawings with dxflib; its tests make and judge drawings with Debian's python3
# and its ezdxf and numpy.
set -eu
required=(g++ cmake make libgtest-dev libgmock-dev libpng-dev pkg-config)
required+=(libdxflib-dev python3-ezdxf python3-numpy)
# vorldxf offsets the pockets' walls with Clipper.
required+=(libpolyclipping-dev)
optional=(libsdl2-dev xvfb xdotool)
# LinuxCNC's stand-alone interpreter (rs274) judges the post processor's programs (tests post.*).
judges=(linuxcnc-uspace)
missing_of() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || printf '%s\n' "$package"
  done
}
mapfile -t missing < <(missing_of "${required[@]}")
mapfile -t missing_optional < <(missing_of "${optional[@]}")
mapfile -t missing_judges < <(missing_of "${judges[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && [ ${#missing_judges[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${missing[*]} ${missing_optional[*]} ${missing_judges[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ] || [ ${#missing_optional[@]} -gt 0 ]; then
    apt-get install -y -qq "${missing[@]}" "${missing_optional[@]}"
  fi
  if [ ${#missing_judges[@]} -gt 0 ]; then
    apt-get install -y -qq "${missing_judges[@]}" ||
      echo "${missing_judges[*]} could not be installed: the post check will be skipped (under CI it fails)"
  fi
  exit 0
fi
if [ ${#missing_judges[@]} -gt 0 ]; then
  echo "Optional package missing (LinuxCNC's interpreter for the post check): ${missing_judges[*]}"
  echo "Install it with: sudo apt-get install ${missing_judges[*]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  echo "Optional packages missing (plotter window and its Xvfb tests): ${missing_optional[*]}"
  echo "Install them with: sudo apt-get install ${missing_optional[*]}"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Missing packages: ${missing[*]}"
  echo "Install them with: sudo apt-get install ${missing[*]}"
  exit 1
fi
