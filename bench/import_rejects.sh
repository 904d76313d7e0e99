#!/usr/bin/env bash
# Peak memory of imports whose rows are all turned away for their dates:
# files of 1 MB, 100 MB and 1 GB of bad rows (sizes in MB as arguments),
# through kvnpro -import and kvnconvert. The importer keeps the first 1,000
# rejected rows for the log and counts the rest, so the peak must not grow
# with the file: the growth from the smallest file to the largest is
# compared with twice the memory the kept rows take (measured as the
# growth from a file of exactly 1,000 bad rows over one of 10). Runs the
# whole process under /usr/bin/time; prints the machine's load first.
#   bench/import_rejects.sh [build-folder] [sizes in MB...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 100 1000)
for p in kvnpro kvnconvert; do
  [ -x "$build/bin/$p" ] || { echo "import_rejects: build $build/bin/$p first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "import_rejects: /usr/bin/time is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work XDG_CONFIG_HOME=$work/config

row='A row of an event whose start cannot be read,31 Foo 1900,with notes that make the row longer than most'
# (yes ends on the broken pipe: not a failure.)
rows() { { yes "$row" || true; } | head -n "$1" >"$2"; }
megabytes() { { yes "$row" || true; } | head -c "$(( $1 * 1024 * 1024 ))" >"$2"; echo >>"$2"; }
# The peak resident kilobytes of a run (which is expected to fail: nothing
# is imported).
peak() {
  /usr/bin/time -f "%M %e" -o "$work/time" "$@" >/dev/null 2>"$work/err" || true
  grep -q 'rejected' "$work/err" || { echo "import_rejects: $* said:" >&2; cat "$work/err" >&2; exit 1; }
  tail -n 1 "$work/time"
}

echo "# load: $(uptime | sed 's/.*load average/load average/')"
rows 10 "$work/r10.csv"
rows 1000 "$work/r1000.csv"
printf '%-10s %10s %10s %9s\n' tool file peak_MB wall_s
for tool in kvnpro kvnconvert; do
  call() {
    if [ "$tool" = kvnpro ]; then peak "$build/bin/kvnpro" -import "$1" -publish "$work/chart.png"
    else peak "$build/bin/kvnconvert" "$1" "$work/out.kvn4"; fi
  }
  read -r p10 _ < <(call "$work/r10.csv")
  read -r p1000 _ < <(call "$work/r1000.csv")
  kept=$(( p1000 > p10 ? p1000 - p10 : 0 ))
  first=
  last=
  for mb in "${sizes[@]}"; do
    megabytes "$mb" "$work/bad.csv"
    read -r p wall < <(call "$work/bad.csv")
    printf '%-10s %8d MB %10.1f %9.2f\n' "$tool" "$mb" "$(echo "$p / 1024" | bc -l)" "$wall"
    [ -n "$first" ] || first=$p
    last=$p
    rm -f "$work/bad.csv"
  done
  growth=$(( last > first ? last - first : 0 ))
  printf '%-10s growth %.1f MB from %d MB to %d MB of bad rows; the 1,000 kept rows take %.1f MB: %s\n' "$tool" \
    "$(echo "$growth / 1024" | bc -l)" "${sizes[0]}" "${sizes[-1]}" "$(echo "$kept / 1024" | bc -l)" \
    "$([ "$growth" -le $(( 2 * kept + 1024 )) ] && echo "bounded (at most twice the kept rows, within 1 MB)" || echo "NOT BOUNDED")"
done
