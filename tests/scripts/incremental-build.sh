#!/usr/bin/env bash
# The website build step runs the bundler only when a source, the lock file or a build setting changed.
# A stand-in npm records the builds it is asked for, so the check takes seconds.
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
made=()
cleanup() {
  rm -rf "$work" website/incremental-build-probe.ts
  for output in "${made[@]}"; do rmdir "$output"; done
}
trap cleanup EXIT
mkdir -p "$work/bin"
cat > "$work/bin/npm" <<STUB
#!/usr/bin/env bash
echo "\$2" >> "$work/builds"
STUB
chmod +x "$work/bin/npm"
export TRAMVALE_BUILD_STAMPS="$work/stamps"
# Only the builds are this check's concern, not SvelteKit's generated files.
export TRAMVALE_KIT_SYNCED=1

failed=0
expect() {
  local name=$1 want=$2 got
  rm -f "$work/builds"
  PATH="$work/bin:$PATH" bash scripts/build.d/10-website.sh >/dev/null
  # The builds run side by side, so they are recorded in any order.
  got=$( [ -f "$work/builds" ] && LC_ALL=C sort "$work/builds" | tr '\n' ' ' || true)
  if [ "$got" = "$want" ]; then echo "ok: $name"; else echo "FAILED: $name: built '$got', expected '$want'"; failed=1; fi
}

# An output must exist for its build to count as done; the stand-in makes none, so lend empty ones.
for output in website/build website/build-desktop; do
  [ -d "$output" ] || { mkdir "$output"; made+=("$output"); }
done
expect "first run builds both" "build build:desktop "
expect "nothing changed, nothing built" ""
echo "export const probe = 1;" > website/incremental-build-probe.ts
expect "a new source file rebuilds both" "build build:desktop "
echo "export const probe = 2;" > website/incremental-build-probe.ts
expect "a changed source rebuilds both" "build build:desktop "
expect "still nothing changed" ""
PUBLIC_SITE_NAME=probe expect "a changed build setting rebuilds both" "build build:desktop "
[ "$failed" = 0 ] && echo "incremental build: passed" || { echo "incremental build: failed"; exit 1; }
