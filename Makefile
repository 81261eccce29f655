# make run: build and start the editor; make test: build and run every test.
JOBS ?= $(shell nproc)
BUILD ?= build
WORKDIR ?= $(HOME)/OrbelinAtlas
# WERROR=ON makes warnings errors (CI).
WERROR ?= OFF
# A test that fails is run once more before the run counts it failed: the
# real-window and two-editor tests share the machine's cores with the rest
# of the suite, and a failure that does not come back is reported, not hidden.
CTEST_RETRY ?= --repeat until-pass:2
# Where the browser build keeps the libraries it builds from Debian's sources.
ATLAS_WEB_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/orbelin-atlas/web

.PHONY: deps fuzz-deps package-deps web-deps build run test sanitize lto fuzz bench bench-latency \
	pictures install deb check-deb web test-web windows windows-configure test-windows clean

deps:
	@scripts/install-deps

fuzz-deps:
	@scripts/install-deps fuzz

package-deps:
	@scripts/install-deps package

# A new build folder is a Ninja one: its up-to-date check, which every make run
# makes before the editor starts, takes a tenth of a second where a Makefile
# tree's takes over one. A folder made before keeps its generator.
CONFIGURE = cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-G Ninja) \
	-DCMAKE_BUILD_TYPE=RelWithDebInfo -DATLAS_WERROR=$(WERROR) >/dev/null

build: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

# The editor alone, so the first start builds no test; configured once (the
# build configures again by itself when CMakeLists.txt changes).
run: deps
	@test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target orbelin-atlas
	@scripts/run-editor $(BUILD)/orbelin-atlas "$(WORKDIR)"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_RETRY)

sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DATLAS_SANITIZE=ON -DATLAS_BENCH=OFF \
		-DATLAS_WERROR=$(WERROR)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS) $(CTEST_RETRY)

# A link-time-optimised build: the link fails when one name has two
# different definitions. Its unit tests run too; the window tests do not.
lto: deps
	cmake -S . -B build-lto -DCMAKE_BUILD_TYPE=Release -DATLAS_LTO=ON -DATLAS_BENCH=OFF \
		-DATLAS_WERROR=$(WERROR) >/dev/null
	cmake --build build-lto -j $(JOBS)
	cd build-lto && ctest --output-on-failure -j $(JOBS) $(CTEST_RETRY) -E e2e

fuzz: deps fuzz-deps
	@WERROR=$(WERROR) scripts/run-fuzz

# The window benchmarks run on a private Xvfb, through X11 as the user's
# window does; bench-latency also measures Tiled's window when it is installed.
bench: build bench-latency
	python3 bench/on_xvfb.py $(BUILD)/atlas_bench
	python3 bench/window_cpu.py $(BUILD)

bench-latency: build
	python3 bench/latency.py $(BUILD)

web-deps:
	@scripts/install-deps web

# The editor as a web page in build-web/; make test-web drives it in Chromium.
web: web-deps
	JOBS=$(JOBS) scripts/build-web "$(ATLAS_WEB_CACHE)" $(WERROR)

test-web: web build
	@scripts/test-web $(BUILD)

pictures: build
	@scripts/make-pictures $(BUILD)

# make install [PREFIX=/usr/local] [DESTDIR=...]: the editor alone is built
# (not the tests), then installed under DESTDIR/PREFIX.
PREFIX ?= /usr/local
install: deps
	$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target orbelin-atlas orbelin-replay man-pages
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# make deb: orbelin-atlas_VERSION_amd64.deb, built with Debian's hardening
# flags, in this folder. The maintainer is the packager: DEBFULLNAME and
# DEBEMAIL, else git's user.name and user.email.
DEB_BUILD ?= build-deb
DEB_MAINTAINER ?= $(shell scripts/deb-maintainer)
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
DEB_CXXFLAGS = $(shell $(DEB_FLAGS) CXXFLAGS) $(shell $(DEB_FLAGS) CPPFLAGS)
DEB_LDFLAGS = $(shell $(DEB_FLAGS) LDFLAGS)
deb: deps package-deps
	@test -n "$(DEB_MAINTAINER)" || { echo "make deb: set DEBFULLNAME and DEBEMAIL (or git's user.name and user.email)" >&2; exit 1; }
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DATLAS_BENCH=OFF -DATLAS_WERROR=$(WERROR) \
		-DCMAKE_CXX_FLAGS="$(DEB_CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(DEB_LDFLAGS)" \
		-DCMAKE_STRIP=$(CURDIR)/scripts/deb-strip -DATLAS_DEB_MAINTAINER="$(DEB_MAINTAINER)" >/dev/null
	cmake --build $(DEB_BUILD) -j $(JOBS) --target orbelin-atlas orbelin-replay man-pages deb-changelog
	cd $(DEB_BUILD) && cpack -G DEB >/dev/null
	cp $(DEB_BUILD)/orbelin-atlas_*_amd64.deb .
	@ls -l orbelin-atlas_*_amd64.deb

# lintian on the package, then dpkg -i, a run of the installed editor and dpkg -r.
check-deb: deb
	@scripts/check-deb orbelin-atlas_*_amd64.deb

# The Windows build, cross-compiled with mingw-w64 against libraries built
# once into a cache outside the clone (scripts/build-windows-libs), and its
# zip: build-windows/dist/orbelin-atlas-windows.zip.
WINDOWS_BUILD ?= build-windows

windows-configure:
	@scripts/install-deps windows
	prefix=$$(JOBS=$(JOBS) scripts/build-windows-libs) && cache=$${prefix%/prefix} && \
	scripts/port-sources "$$cache" nlohmann-json3 && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
		-DATLAS_WINDOWS_PREFIX="$$prefix" \
		-DATLAS_JSON_INCLUDE="$$cache/src/nlohmann-json3/single_include" \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DATLAS_BENCH=OFF -DATLAS_WERROR=$(WERROR) >/dev/null

windows: windows-configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target orbelin-atlas orbelin-replay
	@scripts/pack-windows $(WINDOWS_BUILD)

# Every unit and scenario test as .exe under Wine, and the same replay
# scripts as the Linux build writing the same bytes.
test-windows: windows build
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@JOBS=$(JOBS) CTEST_RETRY="$(CTEST_RETRY)" scripts/test-windows $(WINDOWS_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) build-sanitize build-lto build-fuzz build-web $(DEB_BUILD) $(WINDOWS_BUILD)
