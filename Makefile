# make run: build and start the editor; make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
WORKDIR ?= $(HOME)/OrbelinAtlas

.PHONY: deps build run test sanitize fuzz bench clean

deps:
	@scripts/install-deps

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-editor $(BUILD)/orbelin-atlas "$(WORKDIR)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DATLAS_SANITIZE=ON -DATLAS_BENCH=OFF
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@scripts/run-fuzz

bench: build
	$(BUILD)/atlas_bench

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
