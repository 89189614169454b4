# Front door: `make run` opens the game, `make test` runs every test optimised and under the sanitizers.
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_ASAN := build/asan

.PHONY: all deps build build-asan run test test-release test-asan bench fuzz format clean

all: build

deps:
	@scripts/install-deps

$(BUILD_RELEASE)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset release >/dev/null

$(BUILD_ASAN)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	@cmake --preset asan >/dev/null

build: deps $(BUILD_RELEASE)/build.ninja
	@cmake --build --preset release -j $(JOBS)

build-asan: deps $(BUILD_ASAN)/build.ninja
	@cmake --build --preset asan -j $(JOBS)

run: build
	$(BUILD_RELEASE)/bingo $(ARGS)

test-release: build
	@ctest --preset release -j $(JOBS)

test-asan: build-asan
	@ctest --preset asan -j $(JOBS)

test: test-release test-asan

# libFuzzer targets, built with clang in a tree of their own; not part of `make test`.
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (apt-get install clang)"; exit 1; }
	@cmake -S . -B fuzz-build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBINGO_BUILD_FUZZ=ON -DBINGO_BUILD_TESTS=OFF -DBINGO_BUILD_BENCH=OFF >/dev/null
	@cmake --build fuzz-build -j $(JOBS) --target bingo_fuzzers

# Window figures open their windows on $DISPLAY, or on an Xvfb of their own when there is none.
bench: build
	@scripts/install-deps bench
	@for program in $(BUILD_RELEASE)/bench/bench_*; do echo "== $$program"; $$program; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
