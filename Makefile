# The two commands: `make run` and `make test`. Everything else is here for them or beside them.
BUILD ?= build
SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
# The sanitizers cover the Linux build; the Windows cross build and its Wine tests run in the plain one.
CMAKE_FLAGS += -DTINTSCOPE_SANITIZE=ON -DTINTSCOPE_BUILD_BENCH=OFF -DTINTSCOPE_WINDOWS_TESTS=OFF
endif

.PHONY: deps configure build test bench run package clean

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	scripts/run-bench $(BUILD)

run: build
	scripts/run-program $(BUILD)

# The Debian package, from a Release build in a folder of its own.
package: deps
	JOBS=$(JOBS) scripts/build-package build-package

clean:
	rm -rf build build-sanitize build-package
