#!/usr/bin/env bash
# Whole-process times and peak memory of kvnconvert (delimited events to a
# data file) and kvndump (reading that file back) at 10,000, 100,000 and
# 1,000,000 generated events: wall and processor (user + system) seconds,
# peak resident memory, the peak per event, and the growth of the time per
# tenfold. On a busy machine the processor seconds are the steadier figure. Each run is repeated
# (KVN_BENCH_REPEAT, default 3) and the median reported; the machine's load
# is printed before every size, as the figures depend on it.
#   bench/convert_dump.sh [build-folder] [sizes...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
repeat=${KVN_BENCH_REPEAT:-3}
convert=$build/bin/kvnconvert
dump=$build/bin/kvndump
for p in "$convert" "$dump"; do
  [ -x "$p" ] || { echo "convert_dump: build $p first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "convert_dump: /usr/bin/time is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work

python3 - "$work" "${sizes[@]}" <<'PY'
import random, sys
folder, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
cats = ["Politics", "War", "Science", "Art", "Sport", "Religion", "Space", "Économie"]
for n in sizes:
    random.seed(1)
    with open(f"{folder}/events_{n}.csv", "w", encoding="utf-8") as f:
        for i in range(n):
            y = random.randint(-3000, 2020) or 1
            year = f"{-y} BC" if y < 0 else str(y)
            start = f"{random.randint(1, 28)} {random.choice(months)} {year}"
            end = "" if i % 4 == 0 else f"{random.randint(1, 28)} {random.choice(months)} {y + 1 + i % 5 if y > 0 else str(-y - 1 - i % 3) + ' BC'}"
            notes = '"Notes with ""quotes"", commas\nand a second line"' if i % 9 == 0 else f"Notes {i}"
            f.write(f"Event {i},{start},{end},{cats[i % 8]},Place {i % 97},{notes},Source\n")
PY

# Runs the command repeat times; prints the median wall seconds, the median
# peak resident kilobytes and the median processor seconds.
measure() {
  local walls=() peaks=() cpus=()
  for ((r = 0; r < repeat; ++r)); do
    /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    read -r wall peak user sys < <(tail -n 1 "$work/time")
    walls+=("$wall")
    peaks+=("$peak")
    cpus+=("$(echo "$user + $sys" | bc -l)")
  done
  local mid=$((repeat / 2))
  median() { printf '%s\n' "$@" | sort -g | sed -n "$((mid + 1))p"; }
  printf '%s %s %s\n' "$(median "${walls[@]}")" "$(median "${peaks[@]}")" "$(median "${cpus[@]}")"
}

declare -A conv_time dump_time
printf '%9s %-10s %9s %9s %10s %12s %10s\n' events tool wall_s cpu_s peak_MB bytes/event events/s
for n in "${sizes[@]}"; do
  echo "# load: $(uptime | sed 's/.*load average/load average/')"
  read -r wall peak cpu < <(measure "$convert" "$work/events_$n.csv" "$work/out_$n.kvn4")
  conv_time[$n]=$cpu
  printf '%9d %-10s %9.2f %9.2f %10.1f %12.0f %10.0f\n' "$n" kvnconvert "$wall" "$cpu" "$(echo "$peak / 1024" | bc -l)" \
    "$(echo "$peak * 1024 / $n" | bc -l)" "$(echo "$n / ($cpu + 0.001)" | bc -l)"
  read -r wall peak cpu < <(measure "$dump" "$work/out_$n.kvn4")
  dump_time[$n]=$cpu
  printf '%9d %-10s %9.2f %9.2f %10.1f %12.0f %10.0f\n' "$n" kvndump "$wall" "$cpu" "$(echo "$peak / 1024" | bc -l)" \
    "$(echo "$peak * 1024 / $n" | bc -l)" "$(echo "$n / ($cpu + 0.001)" | bc -l)"
done
prev=
for n in "${sizes[@]}"; do
  if [ -n "$prev" ]; then
    printf 'growth %d -> %d (processor time): kvnconvert %.1fx, kvndump %.1fx\n' "$prev" "$n" \
      "$(echo "${conv_time[$n]} / (${conv_time[$prev]} + 0.001)" | bc -l)" \
      "$(echo "${dump_time[$n]} / (${dump_time[$prev]} + 0.001)" | bc -l)"
  fi
  prev=$n
done
