#!/usr/bin/env bash
# Builds and runs every test tier (a script each in scripts/test.d). All tiers run even when one fails, and
# the exit code says whether any failed. Tiers run side by side in lanes, each tier's output printed whole
# when it ends; TRAMVALE_TEST_LANES sets the number of lanes (default: 2 from 4 cores on, else 1, which runs
# every tier in name order).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || { echo "setup failed"; exit 1; }

# Tiers that read or briefly change the working tree itself run alone, first.
alone_first=(01-self-contained 02-scripts)
# Every tier that uses website/.svelte-kit or builds the website shares one lane: SvelteKit rewrites those
# files on every start. The others share the second lane, where the host's build (20-host, then 50-desktop)
# waits for 40-browser: it embeds the website's desktop build, which 40-browser makes.
document_lane=(40-browser 30-website-unit 35-backend 40-browser-map 40-browser-tree)
native_lane=(05-format 06-lint 10-gpx 25-win32 20-host 50-desktop)
declare -A waits_for=([20-host]=40-browser)

cores=$(nproc)
lanes=${TRAMVALE_TEST_LANES:-$([ "$cores" -ge 4 ] && echo 2 || echo 1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=()
for tier in scripts/test.d/*.sh; do all+=("$(basename "$tier" .sh)"); done

# Runs one tier with its output kept aside, then prints it whole and records the result.
run_tier() {
  local name=$1 start status
  start=$(date +%s)
  if bash "scripts/test.d/$name.sh" </dev/null >"$work/$name.log" 2>&1; then status=passed; else status=FAILED; fi
  {
    flock 9
    echo "=== tier $name ==="
    cat "$work/$name.log"
    echo "=== tier $name $status in $(($(date +%s) - start)) s ==="
  } 9>"$work/print.lock"
  echo "$status" >"$work/$name.result"
}

run_lane() {
  local name
  for name in "$@"; do
    [ -f "scripts/test.d/$name.sh" ] || continue
    if [ -n "${waits_for[$name]:-}" ]; then
      until [ -f "$work/${waits_for[$name]}.result" ]; do sleep 2; done
    fi
    run_tier "$name"
  done
}

started=$(date +%s)
if [ "$lanes" -le 1 ]; then
  run_lane "${all[@]}"
else
  run_lane "${alone_first[@]}"
  run_lane "${document_lane[@]}" &
  document=$!
  run_lane "${native_lane[@]}" &
  native=$!
  trap 'kill $document $native 2>/dev/null; rm -rf "$work"' EXIT
  wait $document $native
  trap 'rm -rf "$work"' EXIT
  # A tier that no lane names yet still runs, after the others.
  for name in "${all[@]}"; do [ -f "$work/$name.result" ] || run_tier "$name"; done
fi

passed=0
failed=0
failed_names=()
for name in "${all[@]}"; do
  if [ "$(cat "$work/$name.result" 2>/dev/null)" = passed ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failed_names+=("$name")
  fi
done
[ $failed -eq 0 ] || echo "failed tiers: ${failed_names[*]}"
echo "tiers: $passed passed, $failed failed in $(($(date +%s) - started)) s ($lanes lanes on $cores cores)"
[ $failed -eq 0 ]
