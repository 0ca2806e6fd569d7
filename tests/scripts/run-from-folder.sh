#!/usr/bin/env bash
# scripts/run.sh starts the program in the caller's folder with the caller's arguments: a relative path
# names a file of the folder the user is in. A copy of the script runs over stand-ins of the setup, the build
# steps and the program, so the check takes a moment.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts/build.d" "$work/repo/build/host" "$work/user folder"
cp scripts/run.sh "$work/repo/scripts/run.sh"
echo 'pwd > "$RUN_PROBE.setup"' > "$work/repo/scripts/setup.sh"
echo 'pwd > "$RUN_PROBE.build"' > "$work/repo/scripts/build.d/10-probe.sh"
cat > "$work/repo/build/host/tramvale" <<'STUB'
#!/usr/bin/env bash
{ pwd; printf '%s\n' "$@"; } > "$RUN_PROBE.program"
STUB
chmod +x "$work/repo/build/host/tramvale"
export RUN_PROBE="$work/probe"

failed=0
expect() {
  local name=$1 file=$2 want=$3 got
  got=$(cat "$file" 2>/dev/null || true)
  if [ "$got" = "$want" ]; then echo "ok: $name"; else echo "FAILED: $name: got '$got', expected '$want'"; failed=1; fi
}
(cd "$work/user folder" && DISPLAY=:99 bash ../repo/scripts/run.sh ./ruta.gpx "other dir/b.gpx")
expect "the setup runs in the repository" "$RUN_PROBE.setup" "$work/repo"
expect "the build steps run in the repository" "$RUN_PROBE.build" "$work/repo"
expect "the program starts in the caller's folder with the caller's arguments" "$RUN_PROBE.program" \
  "$(printf '%s\n' "$work/user folder" ./ruta.gpx "other dir/b.gpx")"
[ "$failed" = 0 ] && echo "run from a folder: passed" || { echo "run from a folder: failed"; exit 1; }
