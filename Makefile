# make run: build and start the editor; make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
WORKDIR ?= $(HOME)/OrbelinAtlas
# WERROR=ON makes warnings errors (CI).
WERROR ?= OFF
# Where the browser build keeps the libraries it builds from Debian's sources.
ATLAS_WEB_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/orbelin-atlas/web

.PHONY: deps fuzz-deps web-deps build run test sanitize lto fuzz bench pictures web test-web clean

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

bench: build
	$(BUILD)/atlas_bench

web-deps:
	@scripts/install-deps web

# The editor as a web page in build-web/; make test-web drives it in Chromium.
web: web-deps
	JOBS=$(JOBS) scripts/build-web "$(ATLAS_WEB_CACHE)" $(WERROR)

test-web: web build
	@scripts/test-web $(BUILD)

pictures: build
	@scripts/make-pictures $(BUILD)

clean:
	rm -rf $(BUILD) build-sanitize build-lto build-fuzz build-web
