#!/usr/bin/env bash
# The whole kvnpro process publishing a bar timeline of generated events:
# `kvnpro -import N.csv -publish out.png` for 1,000, 10,000 and 100,000
# events (start-up, import as one undo step, layout, drawing, painting,
# encoding, shut-down). Prints wall and user seconds, the picture's size and
# the growth from 10,000 to 100,000; a run that fails says why.
#   bench/publish.sh [build-folder] [extension]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
ext=${2:-png}
program=$build/bin/kvnpro
[ -x "$program" ] || { echo "publish: build $program first" >&2; exit 1; }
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
declare -A user
for n in 1000 10000 100000; do
  out="$work/chart_$n.$ext"
  if /usr/bin/time -f "%e %U %M" -o "$work/time" "$program" -import "$work/events_$n.csv" -publish "$out" >/dev/null 2>"$work/err"; then
    status=ok
  else
    status="failed: $(tail -1 "$work/err")"
  fi
  read -r wall u rss < <(tail -1 "$work/time")
  user[$n]=$u
  size=$( [ -f "$out" ] && stat -c %s "$out" || echo 0 )
  printf '%7d events: %6.2f s wall, %6.2f s user, peak %6d MB, %9d bytes  %s\n' "$n" "$wall" "$u" "$((rss / 1024))" "$size" "$status"
done
python3 -c "print(f'growth t(100k)/t(10k), user time: {float(\"${user[100000]}\") / max(float(\"${user[10000]}\"), 0.01):.1f}')"
