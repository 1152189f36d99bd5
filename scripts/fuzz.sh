#!/bin/sh
# Runs every fuzz target of a sanitizer build for a set time, several at once.
#   scripts/fuzz.sh BUILD_DIR SECONDS ci|keep
# Each target starts from its seed corpus tests/fuzz/corpus/<target>/ (read only). With
# "keep" the inputs it finds are kept in BUILD_DIR/fuzz-corpus/<target>/ for the next run;
# with "ci" every run starts afresh. A crash, a sanitizer report or a model mismatch leaves
# the input in BUILD_DIR/fuzz-artifacts/ and fails the run.
set -e
dir="$1"
seconds="${2:-60}"
mode="${3:-keep}"
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(cd "$dir" && pwd)"
cd "$root"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [ "$mode" = ci ]; then
  work="$dir/fuzz-ci"
  rm -rf "$work"
else
  work="$dir/fuzz-corpus"
fi
logs="$dir/fuzz-logs"
artifacts="$dir/fuzz-artifacts"
mkdir -p "$work" "$logs" "$artifacts"
# shellcheck disable=SC2046
export $(sh scripts/sanitizer-env.sh "$dir")
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

targets=$(find "$dir/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ -n "$targets" ] || { echo "no fuzz targets in $dir/tests/fuzz" >&2; exit 1; }

echo "Fuzzing $(echo "$targets" | wc -l) targets, ${seconds} s each, $jobs at a time"
# Each target runs in a process of its own, up to $jobs at once; one that fails prints the
# end of its log, and the run fails once all have ended.
if ! echo "$targets" | xargs -P "$jobs" -I{} sh -c '
  bin="$1"; name=$(basename "$bin")
  mkdir -p "$2/$name"
  if "$bin" -max_total_time="$3" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
       -artifact_prefix="$4/$name-" "$2/$name" "tests/fuzz/corpus/$name" >"$5/$name.log" 2>&1; then
    echo "  $name: ok ($(grep -o "stat::number_of_executed_units: *[0-9]*" "$5/$name.log" | grep -o "[0-9]*$") runs)"
  else
    echo "  $name: FAILED, see $5/$name.log"; tail -n 60 "$5/$name.log"; exit 1
  fi' _ {} "$work" "$seconds" "$artifacts" "$logs"; then
  echo "Fuzzing found a fault; the input that shows it is in $artifacts/" >&2
  exit 1
fi
