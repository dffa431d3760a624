# Thin driver over CMake. `make test` installs what the tests need when it is missing (see
# tests/install_deps.sh), builds and runs every test; `make example` builds and runs the bundled
# example; `make package` builds a Debian package in BUILD/package/. SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD ?= build
SANITIZE ?= 0
JOBS ?= 2
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(if $(filter 1,$(SANITIZE)),Debug,Release) \
               -DENABLE_SANITIZERS=$(if $(filter 1,$(SANITIZE)),ON,OFF) -DWERROR=ON

.PHONY: all deps build test example package bench fuzz-smoke clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The Debian packages and npm packages of the language server and the editor tests; a second run
# finds them in place and does nothing.
deps:
	sh tests/install_deps.sh

# The tests need the language server, so its build is required rather than left out.
test: CMAKE_FLAGS += -DREQUIRE_LSP=ON
test: deps
	$(MAKE) --no-print-directory build CMAKE_FLAGS="$(CMAKE_FLAGS)"
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

example: build
	sh examples/run.sh $(BUILD)

package: build
	cmake --build $(BUILD) --target package

# The benchmark of both tools against their targets (bench/README.md); BENCH_FLAGS=--quick for a
# shorter run.
bench: build
	$(BUILD)/bench/bench_driver --tools $(BUILD) $(BENCH_FLAGS)

# The fuzz targets built with clang and libFuzzer (warnings are errors there too), each run for
# FUZZ_SECONDS.
FUZZ_SECONDS ?= 30
fuzz-smoke: deps
	CXX=clang++ cmake -S . -B build-fuzz -DENABLE_FUZZING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	sh fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
