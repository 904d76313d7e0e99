#!/usr/bin/env bash
# The whole kvnpro process publishing a chart of generated events, for
# 1,000, 10,000 and 100,000 events (start-up, reading, layout, drawing,
# painting, encoding, shut-down). Prints wall, user and system seconds, peak
# memory, the picture's size in pixels and the growth from 10,000 to 100,000
# in processor time (user + system: page faults are system time); a run
# that fails says why (a chart larger than the painter's 100-million-pixel
# cap ends "too big").
#   1. `kvnpro -import N.csv -publish out.png`: the new document's chart, as
#      a user gets it from an import.
#   2. The options the program offers to make a large chart fit: a saved
#      timeline whose bar chart stacks its events compactly (made by
#      kvntimeline as a user would save it), published with
#      `kvnpro -publish out.png -chart 1 N.kvn4`;
#   3. the same with a shorter axis as well: the chart's requested range is
#      the last ten years (2011-2020) of the events' 221, so about one
#      event in 22 is drawn; the 100,000 captioned events of the full range
#      cannot fit the painter's cap at any aspect ratio.
#   bench/publish.sh [build-folder] [extension]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
ext=${2:-png}
program=$build/bin/kvnpro
maker=$build/bin/kvntimeline
[ -x "$program" ] && [ -x "$maker" ] || { echo "publish: build kvnpro and kvntimeline in $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
python3 - "$work" <<'PY'
import random, sys
random.seed(1)
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
for n in (1000, 10000, 100000):
    with open(f"{sys.argv[1]}/events_{n}.csv", "w") as f:
        for i in range(n):
            y = random.randint(1800, 2020)
            f.write(f"Event {i},{random.randint(1, 28)} {random.choice(months)} {y},,Category {i % 7},Place {i % 97},Notes {i},Source\n")
PY
pixels() {  # width x height of a PNG, from its header
  python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%dx%d' % struct.unpack('>II', d[16:24]) if d[:4]==b'\x89PNG' else '-')" "$1" 2>/dev/null || echo -
}
run() {  # label n arguments...
  local label=$1 n=$2
  shift 2
  local out="$work/chart_$n.$ext" status
  rm -f "$out"
  if /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$program" "$@" -publish "$out" >/dev/null 2>"$work/err"; then
    status=ok
  else
    status="failed: $(grep -v '^Command' "$work/err" | tail -1)"
  fi
  read -r wall u sys rss < <(tail -1 "$work/time")
  cpu[$n]=$(python3 -c "print($u + $sys)")
  local size=-
  [ -f "$out" ] && size=$(pixels "$out")
  printf '%-8s %7d events: %6.2f s wall, %6.2f s user, %5.2f s system, peak %5d MB, %12s px  %s\n' "$label" "$n" \
    "$wall" "$u" "$sys" "$((rss / 1024))" "$size" "$status"
}
growth() {
  python3 -c "print(f'         growth t(100k)/t(10k), processor time: {float(\"${cpu[100000]}\") / max(float(\"${cpu[10000]}\"), 0.01):.1f}')"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
declare -A cpu
echo "1. kvnpro -import N.csv -publish out.$ext (the new document's chart)"
for n in 1000 10000 100000; do run import $n -import "$work/events_$n.csv"; done
growth
echo "2. a saved timeline's bar chart in compact stacking: kvnpro -publish out.$ext -chart 1 N.kvn4"
for n in 1000 10000 100000; do
  "$maker" --chart bar:compact "$work/events_$n.csv" "$work/events_$n.kvn4" >/dev/null
  run compact $n -chart 1 "$work/events_$n.kvn4"
done
growth
echo "3. the same, with the chart's requested range 2011-2020 (a shorter axis)"
for n in 1000 10000 100000; do
  "$maker" --years 2011 2020 --chart bar:compact "$work/events_$n.csv" "$work/range_$n.kvn4" >/dev/null
  run range $n -chart 1 "$work/range_$n.kvn4"
done
growth
