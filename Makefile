# The two commands: `make run` builds and runs the game, `make test` builds and passes all tests.
JOBS ?= $(shell nproc)

.PHONY: deps run test build release asan bench fuzz clean

deps:
	./scripts/install-deps

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

run: release
	./scripts/run-game

test: asan
	ctest --preset asan

bench: release
	./scripts/run-benchmarks

# libFuzzer runs of the file readers (clang), FUZZ_SECONDS each, side by side; see scripts/run-fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	./scripts/install-deps --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_scene_reader fuzz_timeline_reader fuzz_bindings_reader fuzz_prefs_reader fuzz_yaml_reader
	./scripts/run-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
