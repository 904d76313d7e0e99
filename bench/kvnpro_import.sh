#!/usr/bin/env bash
# The whole kvnpro process importing generated event files of 1,000, 10,000
# and 100,000 events (start-up, settings, import into a document as one undo
# step, shut-down): wall and user seconds and the growth from 10,000 to
# 100,000. Publishing joins this once the chart engines draw.
#   bench/kvnpro_import.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
program=$build/bin/kvnpro
[ -x "$program" ] || { echo "kvnpro_import: build $program first" >&2; exit 1; }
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
            y = random.randint(-3000, 2020) or 1
            year = f"{-y} BC" if y < 0 else str(y)
            f.write(f"Event {i},{random.randint(1, 28)} {random.choice(months)} {year},,Category {i % 7},Place {i % 97},Notes {i},Source\n")
PY
declare -A user
for n in 1000 10000 100000; do
  /usr/bin/time -f "%e %U" -o "$work/time" "$program" -import "$work/events_$n.csv" >/dev/null 2>&1 || true
  read -r wall u < "$work/time"
  user[$n]=$u
  printf '%7d events: %6.2f s wall, %6.2f s user\n' "$n" "$wall" "$u"
done
python3 -c "print(f'growth t(100k)/t(10k), user time: {float(\"${user[100000]}\") / max(float(\"${user[10000]}\"), 0.01):.1f}')"
