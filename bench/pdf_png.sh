#!/usr/bin/env bash
# Publishing the same chart as PDF and as PNG, for every chart kind, at
# 1,000, 10,000 and 100,000 generated events spread over ten years (a saved
# timeline per kind, made by kvntimeline; bar charts stack compactly): the
# whole kvnpro process, `kvnpro -chart 1 N.kvn4 -publish out.pdf` against
# the same with out.png. Prints wall and processor seconds of each, the PDF's
# pages and size, and the ratio PDF wall / PNG wall. A PNG the program
# refuses (too big to paint) is reported as refused.
#   bench/pdf_png.sh [build-folder] [fit|pages]
# fit: the settings of a fresh installation (every chart fitted onto one
# Letter page); pages: fitting off, so that charts are cut into pages
# (vertical charts and chronologies laid out for them).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build}
mode=${2:-fit}
program=$build/bin/kvnpro
maker=$build/bin/kvntimeline
[ -x "$program" ] && [ -x "$maker" ] || { echo "pdf_png: build kvnpro and kvntimeline in $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
if [ "$mode" = pages ]; then
  mkdir -p "$XDG_CONFIG_HOME/Wexmoor Software Inc/KvnPro4"
  printf '[APP]\nVER=20\nPRINT_FIT_ONE_PAGE=0\n' >"$XDG_CONFIG_HOME/Wexmoor Software Inc/KvnPro4/KvnPro4.INI"
fi
python3 - "$work" <<'PY'
import random, sys
random.seed(49)
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
for n in (1000, 10000, 100000):
    with open(f"{sys.argv[1]}/ten_years_{n}.csv", "w") as f:
        for i in range(n):
            y, m, d = random.randint(2010, 2019), random.randint(0, 11), random.randint(1, 28)
            end = f"{min(28, d + 1 + i % 9)} {months[m]} {y}" if i % 10 else ""
            f.write(f"Task {i},{d} {months[m]} {y},{end},Group {i % 5},Site {i % 31},Note {i},Bench\n")
PY
measure() {  # out timeline -> "wall cpu status"
  local out=$1 timeline=$2 status=ok
  rm -f "$out"
  if ! /usr/bin/time -f "%e %U %S" -o "$work/time" "$program" -chart 1 "$timeline" -publish "$out" >/dev/null 2>"$work/err"; then
    if grep -q "too big" "$work/err"; then status=refused; else status="failed: $(grep -v '^Command' "$work/err" | tail -1)"; fi
  fi
  read -r wall u s < <(tail -1 "$work/time")
  echo "$wall $(python3 -c "print(round($u + $s, 2))") $status"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors; mode: $mode"
printf '%-11s %7s  %19s  %19s  %6s %9s  %s\n' kind events "PNG wall / cpu s" "PDF wall / cpu s" pages "PDF MB" "PDF/PNG wall"
for kind in bar:compact flag vertical project chronology; do
  for n in 1000 10000 100000; do
    timeline=$work/${kind%%:*}_$n.kvn4
    "$maker" --chart "$kind" "$work/ten_years_$n.csv" "$timeline" >/dev/null
    read -r pngWall pngCpu pngStatus < <(measure "$work/out.png" "$timeline")
    read -r pdfWall pdfCpu pdfStatus < <(measure "$work/out.pdf" "$timeline")
    pages=- size=-
    if [ "$pdfStatus" = ok ]; then
      pages=$(pdfinfo "$work/out.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
      size=$(python3 -c "import os; print(round(os.path.getsize('$work/out.pdf') / 1e6, 1))")
    fi
    ratio=-
    [ "$pngStatus" = ok ] && [ "$pdfStatus" = ok ] && ratio=$(python3 -c "print(round($pdfWall / max($pngWall, 0.01), 2))")
    png="$pngWall / $pngCpu"; [ "$pngStatus" = ok ] || png=$pngStatus
    pdf="$pdfWall / $pdfCpu"; [ "$pdfStatus" = ok ] || pdf=$pdfStatus
    printf '%-11s %7d  %19s  %19s  %6s %9s  %s\n' "${kind%%:*}" "$n" "$png" "$pdf" "$pages" "$size" "$ratio"
  done
done
