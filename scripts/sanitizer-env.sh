#!/bin/sh
# Prints the sanitizer settings for the test suite and the fuzz targets as NAME=value
# words. Argument: the sanitizer build dir, where the per-tool suppression lists are written
# from the one commented list tests/sanitizer-suppressions.txt.
set -e
dir="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
list="$root/tests/sanitizer-suppressions.txt"
mkdir -p "$dir"
grep -E '^leak:' "$list" >"$dir/lsan.supp" || true
grep -E '^(alignment|bool|bounds|enum|float-cast-overflow|function|nonnull-attribute|null|object-size|pointer-overflow|return|shift|signed-integer-overflow|unreachable|vla-bound|vptr):' \
    "$list" >"$dir/ubsan.supp" || true
echo "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1"
echo "LSAN_OPTIONS=suppressions=$dir/lsan.supp:print_suppressions=0"
echo "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$dir/ubsan.supp"
