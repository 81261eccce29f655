# make run: build and start the editor; make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
WORKDIR ?= $(HOME)/OrbelinAtlas
# WERROR=ON makes warnings errors (CI).
WERROR ?= OFF

.PHONY: deps fuzz-deps build run test sanitize lto fuzz bench bench-latency pictures clean

deps:
	@scripts/install-deps

fuzz-deps:
	@scripts/install-deps fuzz

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATLAS_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-editor $(BUILD)/orbelin-atlas "$(WORKDIR)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DATLAS_SANITIZE=ON -DATLAS_BENCH=OFF \
		-DATLAS_WERROR=$(WERROR)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

# A link-time-optimised build: the link fails when one name has two
# different definitions. Its unit tests run too; the window tests do not.
lto: deps
	cmake -S . -B build-lto -DCMAKE_BUILD_TYPE=Release -DATLAS_LTO=ON -DATLAS_BENCH=OFF \
		-DATLAS_WERROR=$(WERROR) >/dev/null
	cmake --build build-lto -j $(JOBS)
	cd build-lto && ctest --output-on-failure -j $(JOBS) -E e2e

fuzz: deps fuzz-deps
	@WERROR=$(WERROR) scripts/run-fuzz

# The window benchmarks run on a private Xvfb, through X11 as the user's
# window does; bench-latency also measures Tiled's window when it is installed.
bench: build bench-latency
	python3 bench/on_xvfb.py $(BUILD)/atlas_bench
	python3 bench/window_cpu.py $(BUILD)

bench-latency: build
	python3 bench/latency.py $(BUILD)

pictures: build
	@scripts/make-pictures $(BUILD)

clean:
	rm -rf $(BUILD) build-sanitize build-lto build-fuzz
