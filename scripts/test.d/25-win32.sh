#!/usr/bin/env bash
# Windows pieces: cross-builds the host project with mingw-w64 (the platform-independent core and
# src/platform/win32) and runs its tests under wine in a fresh wine prefix, thrown away afterwards.
# Then reads the URL protocol registration back with wine's reg.exe and lists the resources of the
# built executable.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build/win32

if [ "${1:-}" != --with-display ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$build" -j"$(nproc)"
  # Windows need a display, even hidden ones.
  exec xvfb-run -a bash "$0" --with-display
fi

wine=$(sed -n 's/^TRAMVALE_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
[ -x "$wine" ] || { echo "25-win32: wine64 not found (install the wine64 package)"; exit 1; }
prefix=$(mktemp -d /tmp/tramvale-wine.XXXXXX)
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT

# One wine server and one desktop for all test processes: wine closes an unused desktop within
# seconds, and bringing it up again costs several seconds per test. Notepad keeps it in use.
wineserver -p
"$wine" wineboot --init >/dev/null 2>&1
"$wine" notepad >/dev/null 2>&1 &

# The two-process tests use the program's real names, so the tests run one at a time.
# Now and then wine fails to start a test process at all (it fails in milliseconds with no output);
# a failed test gets one more run, so a real failure still fails the tier.
ctest --test-dir "$build" --output-on-failure --repeat until-pass:2

# The first instances of the two-process tests registered the URL protocol as the program does.
probe=$("$wine" winepath -w "$build/src/tests/win32/instance_probe.exe" | tr -d '\r')
registry=$("$wine" reg query 'HKCU\Software\Classes\app.tramvale' /s | tr -d '\r')
echo "$registry"
for line in '(Default)    REG_SZ    URL:app.tramvale.desktop protocol' \
            'URL Protocol    REG_SZ    ' \
            "(Default)    REG_SZ    $probe,0" \
            "(Default)    REG_SZ    \"$probe\" \"%1\""; do
  grep -qF -- "$line" <<<"$registry" || { echo "25-win32: the registry lacks: $line"; exit 1; }
done

# The executable's resources as the linker wrote them (the unit tests read them through the system):
# types 3 icon, 14 icon group (32512 = 0x7f00), 16 version, 24 manifest, each with its names.
x86_64-w64-mingw32-objdump -p "$build/src/tests/win32/instance_probe.exe" |
  sed -n -e '/^Subsystem/p' -e '/^The .rsrc Resource Directory/,/^$/p' | grep -E '^Subsystem|^The .rsrc|^[0-9a-f]+ {3,5}Entry'
