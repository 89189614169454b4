# Front door: `make run` opens the game, `make test` runs every test optimised and under the
# sanitizers, and the browser test when emscripten and chromium can be installed.
JOBS ?= $(shell nproc)
BUILD_RELEASE := build/release
BUILD_ASAN := build/asan

.PHONY: all deps build build-asan run test test-release test-asan test-fuzz bench bench-web fuzz soak powercut \
	format clean web serve bench-server serve-cluster test-cluster \
	serve-web test-web test-web-optional

all: build

deps:
	@scripts/install-deps
	@scripts/build-sdl
	@scripts/build-mixer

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

# The game server on 127.0.0.1:8080 with its data in $XDG_DATA_HOME/bingo-server and the browser
# build (`make web`) at /; ARGS="--port 9000 ..." passes options.
serve: build
	$(BUILD_RELEASE)/bingo-server --web-root build/web $(ARGS)

# The server's figures with wrk on loopback, each beside a bare Beast server measured in the same run.
# Then the same past one machine: one and three instances behind haproxy, on SQLite and on
# PostgreSQL + Redis, each beside the floor.
bench-server: build
	@$(BUILD_RELEASE)/server/bingo-server-bench --server $(BUILD_RELEASE)/bingo-server \
		--floor $(BUILD_RELEASE)/server/bingo-server-floor $(ARGS)
	@$(BUILD_RELEASE)/server/bingo-server-scale-bench

test-release: build
	@ctest --preset release -j $(JOBS)

# The cluster's fault tests start real engines and kill processes: they run once, with the release
# build's tests (`make test-cluster` runs them alone).
test-asan: build-asan
	@ctest --preset asan -j $(JOBS) -LE cluster

test-cluster: build
	@ctest --preset release -j $(JOBS) -L cluster

# A local deployment on loopback: PostgreSQL, a three-master Redis Cluster, three server instances
# and haproxy in front (PORT=..., INSTANCES=..., ARGS="..." for every instance); Ctrl-C stops it all.
serve-cluster: build
	@scripts/serve-cluster --port $(or $(PORT),8080) --instances $(or $(INSTANCES),3) -- $(ARGS)

# The browser test runs after the native suites: it reuses build/release's sound generators.
test: test-release test-asan test-fuzz
	@$(MAKE) --no-print-directory test-web-optional JOBS=$(JOBS)

# Every fuzz target built and run for FUZZ_SECONDS on its seeds.
FUZZ_SECONDS ?= 4
test-fuzz: fuzz
	@scripts/run-fuzzers fuzz-build/fuzz $(FUZZ_SECONDS)

# The browser build in build/web, with a .br and a .gz copy of every file, and its test variant
# (with the automation hook) in build/web-automation. Its WebAssembly libraries are built once,
# into ~/.cache/bingo-web.
web: deps
	@scripts/install-deps --web
	@scripts/build-web $(JOBS)

# Serves build/web on http://127.0.0.1:8080/ (PORT=..., HOST=0.0.0.0 for a phone on the network),
# each file as its .br or .gz copy when the browser accepts that encoding (see scripts/serve-web).
serve-web:
	@scripts/serve-web --port $(or $(PORT),8080) --host $(or $(HOST),127.0.0.1)

test-web: deps
	@scripts/test-web $(JOBS)

# The browser figures: download size, first frames on a throttled phone and unthrottled, repeat
# visits, each beside its goal (bench/bench-web.mjs, headless Chromium).
bench-web: web
	@node bench/bench-web.mjs

# As part of `make test`: skipped with a message where emscripten or chromium cannot be installed.
test-web-optional: deps
	@scripts/test-web --skip-if-unavailable $(JOBS)

# The random-tap soak player against the sanitizer build: SOAK_SECONDS of play, SOAK_SEED to
# replay a soak (each fault's report gives its run's seed and a script that replays it).
SOAK_SECONDS ?= 1800
SOAK_SEED ?= $(shell date +%s)
soak: build-asan
	@$(BUILD_ASAN)/tests/bingo_soak --game $(BUILD_ASAN)/bingo --seconds $(SOAK_SECONDS) --seed $(SOAK_SEED) \
		--work-dir build/soak $(SOAK_ARGS)

# libFuzzer targets, built with clang in a tree of their own (`make test` runs each briefly).
fuzz: deps
	@cmake -S . -B fuzz-build -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBINGO_BUILD_FUZZ=ON -DBINGO_BUILD_TESTS=OFF -DBINGO_BUILD_BENCH=OFF >/dev/null
	@cmake --build fuzz-build -j $(JOBS) --target bingo_fuzzers

# Power cuts rebuilt from a traced game (plain, then torn sector by sector) and kills at random
# moments against the release build; POWERCUT_CUTS of each, POWERCUT_SEED to replay.
POWERCUT_CUTS ?= 1000
POWERCUT_SEED ?= $(shell date +%s)
powercut: build
	@for mode in "" --torn --kill; do \
		python3 tests/durability/powercut.py --game $(BUILD_RELEASE)/bingo --cuts $(POWERCUT_CUTS) --seconds 120 \
			--seed $(POWERCUT_SEED) --work-dir build/powercut $$mode || exit 1; done

# Window figures open their windows on $DISPLAY, or on an Xvfb of their own when there is none.
bench: build
	@scripts/install-deps bench
	@for program in $(BUILD_RELEASE)/bench/bench_*; do echo "== $$program"; $$program; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
