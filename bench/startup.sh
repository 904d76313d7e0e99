#!/usr/bin/env bash
# The start-up of the windowed program, measured from outside: the wall
# time from starting kvnpro to
#   1. the welcome screen shown (fresh settings, no file), and
#   2. the main frame shown with a 100,000-event timeline open (its chart
#      view comes with a later part of the program; the frame is shown with
#      the document opened).
# Each is run several times; the median, the fastest and the slowest are
# printed. The program reports the moment itself (KVN_STARTUP_PROBE) and
# ends; the time counts from just before it is started
# (KVN_STARTUP_PROBE_T0), so the program's loading, the restart for huge
# heap pages and the library start-up are included. Under Xvfb when it is
# installed (a real X server), else on Qt's offscreen platform.
#   bench/startup.sh [build-folder] [runs]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
runs=${2:-9}
program=$build/bin/kvnpro
maker=$build/bin/kvntimeline
[ -x "$program" ] && [ -x "$maker" ] || { echo "startup: build kvnpro and kvntimeline in $build first" >&2; exit 1; }
# Under Xvfb when it is installed: the script runs itself inside the server
# (started before, so that its start is not the program's).
if [ -z "${KVN_STARTUP_DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null 2>&1; then
    KVN_STARTUP_DISPLAY=xvfb exec xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" "$0" "$build" "$runs"
  fi
  export KVN_STARTUP_DISPLAY=offscreen
fi
display=$KVN_STARTUP_DISPLAY
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" && chmod 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_DATA_HOME=$work/data
python3 - "$work" <<'PY'
import random, sys
random.seed(1)
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
with open(f"{sys.argv[1]}/events.csv", "w") as f:
    for i in range(100000):
        y = random.randint(1800, 2020)
        f.write(f"Event {i},{random.randint(1, 28)} {random.choice(months)} {y},,Category {i % 7},Place {i % 97},Notes {i},Source\n")
PY
"$maker" --chart bar:compact "$work/events.csv" "$work/events.kvn4" >/dev/null

# One start with fresh settings; prints the milliseconds the program reported.
once() {  # probe arguments...
  local probe=$1
  shift
  rm -rf "$work/config"
  local cmd=(env "XDG_CONFIG_HOME=$work/config" "KVN_STARTUP_PROBE=$probe" QT_FONT_DPI=96)
  if [ "$display" = xvfb ]; then
    cmd+=(QT_QPA_PLATFORM=xcb)
  else
    cmd+=(QT_QPA_PLATFORM=offscreen)
  fi
  KVN_STARTUP_PROBE_T0=$(date +%s%N) "${cmd[@]}" "$program" "$@" 2>&1 >/dev/null |
    sed -n 's/.* shown after \([0-9.]*\) ms/\1/p'
}
series() {  # label probe arguments...
  local label=$1
  shift
  local times=()
  for _ in $(seq "$runs"); do times+=("$(once "$@")"); done
  printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" -v n="$runs" '
    { t[NR] = $1 } END { printf "%-44s median %7.1f ms   fastest %7.1f   slowest %7.1f   (%d runs)\n", label, t[int((NR + 1) / 2)], t[1], t[NR], n }'
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors; display: $display"
series "to the welcome screen (fresh settings)" welcome
series "to the main frame with 100,000 events open" frame "$work/events.kvn4"
