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

.PHONY: all deps configure build run test bench package clean san-configure san-build san-test fuzz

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

clean:
	rm -rf $(BUILD_DIR) $(SAN_DIR)
