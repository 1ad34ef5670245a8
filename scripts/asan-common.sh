# Sourced by the checks after deps.sh: the clang build with AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz target, and the run-time options
# that make any sanitizer report fail with a symbolized stack.
ASAN_BUILD="$ROOT/build-asan"

# Configures build-asan once, then builds the targets given (all if none).
build_asan_tree() {
    local sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    # Without the hardening flags: _FORTIFY_SOURCE's checked copies of the C
    # library's functions would stand between AddressSanitizer and the
    # accesses it watches.
    if [ ! -f "$ASAN_BUILD/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$ASAN_BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPILOTEDIT_FUZZ=ON -DPILOTEDIT_HARDENING=OFF \
            -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
    fi
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$ASAN_BUILD" -j2 "${targets[@]}"
}

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan-suppressions.txt:print_suppressions=0"
if command -v llvm-symbolizer-14 >/dev/null; then
    ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
    export ASAN_SYMBOLIZER_PATH
fi
