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
# Freed memory is filled with 0xFF and new memory with 0xBE, up to 4 MiB of each block: a
# read of freed or never-written bytes inside a library that is not instrumented (the code
# page converter, say) then gives bytes that decode to something else (0xFF is no character
# in GB18030, and two make a noncharacter in UTF-16) instead of the old data, and the test
# or model that checks the result fails.
fill="malloc_fill_byte=190:max_malloc_fill_size=4194304:free_fill_byte=255:max_free_fill_size=4194304"
echo "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1:$fill"
echo "LSAN_OPTIONS=suppressions=$dir/lsan.supp:print_suppressions=0"
echo "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$dir/ubsan.supp"
