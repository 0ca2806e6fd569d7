#!/usr/bin/env bash
# Builds and runs every test tier (a script each in scripts/test.d). All tiers run even when one fails, and
# the exit code says whether any failed. Tiers run side by side in lanes, each tier's output printed whole
# when it ends, with its wall time and the processor time of everything it ran; TRAMVALE_TEST_LANES sets the
# number of lanes (default: 3 from 8 cores on, with lint in a fourth; 2 from 4; else 1, which runs every tier in
# name order).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || { echo "setup failed"; exit 1; }
# 30-website-unit type-checks every folder of the web application; the tiers that check a few of its folders
# themselves when run alone leave that to it here.
export TRAMVALE_WEBSITE_TYPES_CHECKED=1

# Tiers that read or briefly change the working tree itself run alone, first.
alone_first=(01-self-contained 02-scripts)
# SvelteKit's generated files (website/.svelte-kit) are written once, before the lanes; every tier then only
# reads them, and each website build writes a folder of its own. The browser lane begins with the website
# builds 40-browser serves (a step, not a tier: 40-browser finds them up to date); the document lane holds
# the other website tiers, beside it from three lanes on, after it with two. In the native lane the program's
# build (50-desktop) waits for those builds: it embeds the website's desktop build, whole.
declare -A steps=([website-sync]=scripts/website-sync.sh [website-builds]=tests/scripts/website-test-builds.sh)
browser_lane=(website-builds 40-browser)
document_lane=(30-website-unit 35-backend 40-browser-map 40-browser-tree)
native_lane=(20-host 05-format 06-lint 10-gpx 25-win32 50-desktop)
declare -A waits_for=([50-desktop]=website-builds)

cores=$(nproc)
if [ "$cores" -ge 8 ]; then lanes=3; elif [ "$cores" -ge 4 ]; then lanes=2; else lanes=1; fi
lanes=${TRAMVALE_TEST_LANES:-$lanes}
# With a third lane, lint (ESLint with types keeps one core busy for minutes) leaves the native lane for a
# lane of its own, which then takes the map's browser tier from the document lane, the longest one.
lint_lane=()
if [ "$lanes" -ge 3 ]; then
  lint_lane=(06-lint 40-browser-map)
  native_lane=(20-host 05-format 10-gpx 25-win32 50-desktop)
  document_lane=(30-website-unit 35-backend 40-browser-tree)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=()
for tier in scripts/test.d/*.sh; do all+=("$(basename "$tier" .sh)"); done

# Runs one tier or step with its output kept aside, then prints it whole and records the result.
run_logged() {
  local kind=$1 name=$2 script=$3 start status cpu
  start=$(date +%s)
  # The subshell's `times` sums its children's user and system time: what the tier costs on a small machine.
  # (In the same subshell, not a pipe: a forked `times` would count nothing.)
  (
    bash "$script" </dev/null >"$work/$name.log" 2>&1
    echo $? >"$work/$name.status"
    times >"$work/$name.times"
  )
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' \
    "$work/$name.times")
  if [ "$(cat "$work/$name.status")" = 0 ]; then status=passed; else status=FAILED; fi
  {
    flock 9
    echo "=== $kind $name ==="
    cat "$work/$name.log"
    echo "=== $kind $name $status in $(($(date +%s) - start)) s, processor $cpu s ==="
  } 9>"$work/print.lock"
  echo "$status" >"$work/$name.result"
}
run_tier() { run_logged tier "$1" "scripts/test.d/$1.sh"; }

run_lane() {
  local name
  for name in "$@"; do
    if [ -n "${waits_for[$name]:-}" ]; then
      until [ -f "$work/${waits_for[$name]}.result" ]; do sleep 2; done
    fi
    if [ -n "${steps[$name]:-}" ]; then
      run_logged step "$name" "${steps[$name]}"
    elif [ -f "scripts/test.d/$name.sh" ]; then
      run_tier "$name"
    fi
  done
}

started=$(date +%s)
if [ "$lanes" -le 1 ]; then
  # Name order already puts what a tier waits for before it (and no step runs: the tiers build it).
  waits_for=()
  run_lane "${all[@]}"
else
  run_lane "${alone_first[@]}" website-sync
  # Should that fail, each tier writes them itself and shows why.
  [ "$(cat "$work/website-sync.result")" = passed ] && export TRAMVALE_KIT_SYNCED=1
  pids=()
  if [ "$lanes" -eq 2 ]; then
    run_lane "${browser_lane[@]}" "${document_lane[@]}" &
    pids+=($!)
  else
    run_lane "${browser_lane[@]}" &
    pids+=($!)
    run_lane "${document_lane[@]}" &
    pids+=($!)
  fi
  run_lane "${native_lane[@]}" &
  pids+=($!)
  if [ ${#lint_lane[@]} -gt 0 ]; then
    run_lane "${lint_lane[@]}" &
    pids+=($!)
  fi
  trap 'kill ${pids[*]} 2>/dev/null; rm -rf "$work"' EXIT
  wait "${pids[@]}"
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
# A failed tier's end again, last: the cause stays in view where only the output's end is kept.
for name in "${failed_names[@]}"; do
  echo "=== the end of tier $name's output, again ==="
  tail -n 80 "$work/$name.log" 2>/dev/null
done
[ $failed -eq 0 ] || echo "failed tiers: ${failed_names[*]}"
echo "tiers: $passed passed, $failed failed in $(($(date +%s) - started)) s (lanes: $((lanes + (${#lint_lane[@]} > 0))), cores: $cores)"
[ $failed -eq 0 ]
