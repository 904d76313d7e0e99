#!/usr/bin/env bash
# The whole kvnpro process publishing a chart of generated events, for
# 1,000, 10,000 and 100,000 events (start-up, reading, layout, drawing,
# painting, encoding, shut-down), for every chart kind. Prints wall, user
# and system seconds, peak memory, the picture's size in pixels and, per
# chart, the growth from 10,000 to 100,000 events in processor time (user +
# system: page faults are system time); a run that fails says why (a
# picture larger than its format or the painter takes says how large it
# would be).
#   1. `kvnpro -import N.csv -publish out.png`: the new document's chart (a
#      flag chart), as a user gets it from an import.
#   2. A saved timeline (made by kvntimeline as a user would save it) with
#      one chart of each kind showing every event, published with
#      `kvnpro -publish out.png -chart 1 N.kvn4`: the bar chart stacked as
#      a staircase and compactly, the chronology, the flag, project and
#      vertical charts. The pictures run to hundreds of thousands of rows at
#      10,000 events; at 100,000 most are refused as larger than a PNG
#      picture is painted with.
#   3. The same charts showing the events of the last ten years
#      (2011-2020) of the events' 221, on a timescale of those years: about
#      one event in 22 of the document is drawn.
#   bench/publish.sh [build-folder] [extension] [kinds...]
#   (kinds: bar bar:compact chronology flag project vertical; default all)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
ext=${2:-png}
shift $(($# > 2 ? 2 : $#))
kinds=("$@")
((${#kinds[@]})) || kinds=(bar bar:compact chronology flag project vertical)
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
declare -A cpu
run() {  # label n arguments...
  local label=$1 n=$2
  shift 2
  local out="$work/chart_$n.$ext" status
  rm -f "$out"
  if /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$program" "$@" -publish "$out" >/dev/null 2>"$work/err"; then
    status=ok
  else
    # The size and the limit it passes, without the message's first sentences.
    status="failed: $(grep -v '^Command' "$work/err" | tail -1 | sed 's/.*trying again\. //')"
  fi
  read -r wall u sys rss < <(tail -1 "$work/time")
  cpu[$label.$n]=$(python3 -c "print($u + $sys)")
  local size=-
  [ -f "$out" ] && size=$(pixels "$out")
  printf '%-12s %7d events: %6.2f s wall, %6.2f s user, %5.2f s system, peak %5d MB, %13s px  %s\n' "$label" "$n" \
    "$wall" "$u" "$sys" "$((rss / 1024))" "$size" "$status"
}
growth() {  # label
  python3 -c "print(f'{\"$1\":<12} growth t(100k)/t(10k), processor time: {float(\"${cpu[$1.100000]}\") / max(float(\"${cpu[$1.10000]}\"), 0.01):.1f}')"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
echo "1. kvnpro -import N.csv -publish out.$ext (the new document's chart)"
for n in 1000 10000 100000; do run import $n -import "$work/events_$n.csv"; done
growth import
scenario() {  # prefix maker-arguments...
  local prefix=$1
  shift
  for kind in "${kinds[@]}"; do
    for n in 1000 10000 100000; do
      "$maker" "$@" --chart "$kind" "${chart_args[@]}" "$work/events_$n.csv" "$work/$prefix.kvn4" >/dev/null
      run "$kind" $n -chart 1 "$work/$prefix.kvn4"
    done
    growth "$kind"
  done
}
echo "2. a saved timeline's chart of every event, each kind: kvnpro -publish out.$ext -chart 1 N.kvn4"
chart_args=()
scenario all
echo "3. the same charts of the events of 2011-2020, on a timescale of those years"
chart_args=(--events 2011 2020)
scenario range --years 2011 2020
