BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The sanitizer build: the test suite and the fuzz targets built by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build dir of its own. Benchmarks are
# left out of it. FUZZ_SECONDS is how long `make fuzz` runs each fuzz target.
SAN_DIR ?= build-asan
SAN_CXX ?= clang++-14
SAN_FLAGS = -fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer
FUZZ_SECONDS ?= 60
CI_FUZZ_SECONDS ?= 20
SAN_ENV = $(shell sh scripts/sanitizer-env.sh $(CURDIR)/$(SAN_DIR))

.PHONY: all deps configure build run test bench bench-startup bench-startup-windows package clean \
	san-configure san-build san-test fuzz windows-deps windows-qt windows-configure windows test-windows

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the program alone, so the first start does not wait for the tests and benchmarks.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target brisklane
	./$(BUILD_DIR)/brisklane

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory san-test
	@sh scripts/fuzz.sh $(SAN_DIR) $(CI_FUZZ_SECONDS) ci
	@if sh scripts/build-qt-windows.sh --check; then \
	    $(MAKE) --no-print-directory test-windows; \
	else \
	    echo "test-windows skipped: no cross-built Qt in the cache yet (make windows builds it once)"; \
	fi

san-configure: deps
	@cmake -S . -B $(SAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(SAN_CXX) \
	    -DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	    -DBRISKLANE_BENCH=OFF -DBRISKLANE_FUZZ=ON >/dev/null

san-build: san-configure
	@cmake --build $(SAN_DIR) -j $(JOBS)

# Any sanitizer report from the suite ends its test with a failure. The packaging checks
# look at files, not at the program's memory; the plain build runs them.
san-test: san-build
	cd $(SAN_DIR) && env $(SAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 900 \
	    -E '^packaging/'

fuzz: san-build
	@sh scripts/fuzz.sh $(SAN_DIR) $(FUZZ_SECONDS) keep

# The Debian package, $(BUILD_DIR)/brisklane_<version>_<arch>.deb. Only what it holds is
# built (the program and the installed files), not the tests and benchmarks.
package: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target brisklane_packaged
	cd $(BUILD_DIR) && cpack -G DEB

bench: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/bench/brisklane_bench

# The start-up benchmark: the program's window against a bare Qt window, STARTUP_RUNS starts
# each on an X server of the benchmark's own, in a network namespace with loopback alone.
# STARTUP_ALSO names further builds of the program to measure in the same run (an older
# build/brisklane copied aside, say; for bench-startup-windows, an older brisklane.exe).
STARTUP_RUNS ?= 9
STARTUP_ALSO ?=
bench-startup: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target brisklane brisklane_bare_window brisklane_startup_bench
	unshare -n sh -c 'ip link set lo up; exec ./$(BUILD_DIR)/bench/startup/brisklane_startup_bench --runs $(STARTUP_RUNS) \
	    ./$(BUILD_DIR)/bench/startup/brisklane_bare_window ./$(BUILD_DIR)/brisklane $(STARTUP_ALSO)'

# The same under Wine: the Windows zip's program against the bare window cross-built alike.
bench-startup-windows: windows
	@cmake --build $(WIN_DIR) -j $(JOBS) --target brisklane_bare_window
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target brisklane_startup_bench
	sh bench/startup/wine.sh $(WIN_DIR) $(BUILD_DIR) $(STARTUP_RUNS) $(STARTUP_ALSO)

# Windows: Qt cross-built once into ~/.cache/brisklane (scripts/build-qt-windows.sh), then
# the program, its zip and its installer in $(WIN_DIR); the tests run under Wine.
WIN_DIR ?= build-windows

windows-deps:
	@sh scripts/install-deps.sh windows

windows-qt: windows-deps
	@JOBS=$(JOBS) sh scripts/build-qt-windows.sh >/dev/null

windows-configure: windows-qt
	@cmake -S . -B $(WIN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	    -DBRISKLANE_QT_WINDOWS=$$(sh scripts/build-qt-windows.sh --path) \
	    -DCMAKE_PREFIX_PATH=$$(sh scripts/build-qt-windows.sh --path) -DQT_HOST_PATH=/usr \
	    -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-test.sh >/dev/null

# $(WIN_DIR)/Brisklane-1.9-win64.zip and $(WIN_DIR)/Brisklane-1.9-setup.exe.
windows: windows-configure
	@cmake --build $(WIN_DIR) -j $(JOBS) --target windows_package

test-windows: windows
	@cmake --build $(WIN_DIR) -j $(JOBS)
	@sh scripts/test-windows.sh $(WIN_DIR) $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR) $(WIN_DIR)
