# The two commands: `make run` and `make test`. Everything else is here for them or beside them.
BUILD ?= build
SANITIZE ?= 0
JOBS ?= $(shell nproc)
# Seconds each fuzzer runs: `make fuzz` searches long, `make test SANITIZE=1` briefly.
FUZZ_SECONDS ?= 600
TEST_FUZZ_SECONDS ?= 25

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
# The sanitizers cover the Linux build; the Windows cross build and its Wine tests run in the plain one.
CMAKE_FLAGS += -DTINTSCOPE_SANITIZE=ON -DTINTSCOPE_BUILD_BENCH=OFF -DTINTSCOPE_WINDOWS_TESTS=OFF
endif

.PHONY: deps configure build test tidy bench soak fuzz fuzz-build run package windows clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# With SANITIZE=1 the fuzzers run too, briefly (they build with clang, apart).
test: build $(if $(filter 1,$(SANITIZE)),fuzz-build)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
ifeq ($(SANITIZE),1)
	scripts/run-fuzz build-fuzz $(TEST_FUZZ_SECONDS)
endif

# clang-tidy's bugprone and performance checks on the project's sources (.clang-tidy).
tidy: configure
	JOBS=$(JOBS) scripts/run-clang-tidy $(BUILD)

bench: build
	scripts/run-bench $(BUILD)

# The whole program for at least 200,000 ticks at 1 ms: memory, fds and X resources must hold.
soak: build
	scripts/run-soak $(BUILD)

# The fuzzers build with clang and libFuzzer, apart from the g++ build.
fuzz-build: deps
	cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14
	cmake --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# The program alone: the tests, and the Windows build they bring, wait for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tintscope
	scripts/run-program $(BUILD)

# The Debian package, from a Release build in a folder of its own.
package: deps
	JOBS=$(JOBS) scripts/build-package build-package

# The Windows program, cross-built with mingw-w64 on a static Qt that the first run builds into
# /var/cache/tintscope (about half an hour): build-windows/tintscope.exe and the zip beside it.
windows: deps
	JOBS=$(JOBS) scripts/build-windows build-windows $(CMAKE_FLAGS)

clean:
	rm -rf build build-sanitize build-package build-fuzz build-windows
