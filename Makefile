# make run   installs what is missing, builds the program (not the tests) and
#            opens the window
# make test  installs what is missing, builds and runs every test: the suite,
#            the same suite built with sanitizers, a bounded fuzz run, the
#            Windows suite under Wine and the tests of the release artifacts
# make bench installs what is missing, builds the benchmarks and runs them and
#            the side-by-side measurement (BENCH_SECONDS=10 for a quick look)
# make windows installs what is missing and cross-builds the Windows programs
# make package installs what is missing and writes dist/: the .deb, the .msi,
#              the .zip and SHA256SUMS
# make test-screen-reader, make test-wayland  install what is missing, build
#              what the screen-reader tests (or the Wayland test) need, in
#              the directory `make run` builds in, and run them alone
# make test-debian13 the README's test set-up and the Linux and Windows suites
#              on a fresh Debian 13 root, and the .deb in dist/ installed on
#              another (root only; .ci/run runs it after make test)
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

# The whole suite again, built by clang with AddressSanitizer (and its
# LeakSanitizer) and UndefinedBehaviorSanitizer; the fuzzer is built here too.
SAN_BUILD_DIR ?= build-san
SAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g
# No strict_string_checks: it flags libxkbcommon-x11's strndup of a buffer
# without a terminating zero, which strndup allows.
SAN_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/sanitizers/lsan.supp:print_suppressions=0 \
	VANTREL_SOAK_REFRESHES=$(SAN_SOAK_REFRESHES)
# Fewer soak refreshes under the sanitizers, which slow the window ~10 times.
SAN_SOAK_REFRESHES ?= 40000
SAN_CONFIGURE = cmake -S . -B $(SAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DCMAKE_CXX_FLAGS="$(SAN_FLAGS)" -DCMAKE_C_FLAGS="$(SAN_FLAGS)" -DVANTREL_FUZZ=ON

# The bounded fuzz run, FUZZ_SECONDS split among the targets: new inputs go
# to a scratch corpus per target in the build dir, every crashing input to
# fuzz/regressions/<target>/, where the suite replays it. `make fuzz-merge`
# (not part of the tests) folds each scratch corpus into the tree's seeds.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = netlink iftable form
FUZZ_WORK_DIR = $(SAN_BUILD_DIR)/fuzz-corpus

BENCH_BUILD_DIR ?= build-bench

# Debian 13 roots made by mmdebstrap from this machine's mirrors.
DEBIAN13_BUILD_DIR ?= build-debian13

# The Windows build, by mingw-w64; its tests run under Wine.
WIN_BUILD_DIR ?= build-win
WIN_CONFIGURE = cmake -S . -B $(WIN_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	-DCMAKE_BUILD_TYPE=Release

# What a user installs: the .deb is built by debhelper from the folder that
# $(PKG_BUILD_DIR) prepares, the .msi and the .zip in the Windows build.
PKG_BUILD_DIR ?= build-pkg
DIST_DIR ?= dist

.PHONY: run test build build-san build-windows test-suite test-san test-windows test-package test-debian13 \
	test-screen-reader test-wayland fuzz fuzz-merge fuzz-long bench format windows package deps windows-deps package-deps test-deps clean

# The program alone, in the build directory the tests use too (scripts/run.sh).
run:
	@bash scripts/install-deps.sh build
	@bash scripts/run.sh $(BUILD_DIR) $(JOBS)

# All five run even when one fails, so one run shows every failure.
test: test-deps
	@status=0; \
	$(MAKE) test-suite || status=1; \
	$(MAKE) test-san || status=1; \
	$(MAKE) fuzz || status=1; \
	$(MAKE) test-windows || status=1; \
	$(MAKE) test-package || status=1; \
	exit $$status

test-suite: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-san: build-san
	$(SAN_ENV) ctest --test-dir $(SAN_BUILD_DIR) --output-on-failure -j $(JOBS)

test-windows: build-windows
	ctest --test-dir $(WIN_BUILD_DIR) --output-on-failure -j $(JOBS)

# The tests of the program on a real desktop, from where `make run` leaves
# the tree: its build directory, configured without the tests, holds none.
# Configured with them, only the program and the probes these tests run are
# built, not the suite.
DESKTOP_TEST_CONFIGURE = cmake -S . -B $(BUILD_DIR) --log-level=NOTICE -DVANTREL_BUILD_TESTS=ON

test-screen-reader:
	@bash scripts/install-deps.sh build test a11y
	$(DESKTOP_TEST_CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vantrel all_page_lines clipboard_text
	ctest --test-dir $(BUILD_DIR) --output-on-failure -R vantrel_screen_reader

test-wayland:
	@bash scripts/install-deps.sh build test a11y
	$(DESKTOP_TEST_CONFIGURE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vantrel
	ctest --test-dir $(BUILD_DIR) --output-on-failure -R vantrel_wayland

# The artifacts in dist/: lintian, the desktop's validators, the program's
# hardening, a clean Debian root, the installer under Wine, and a second
# `make package` elsewhere that must give the same SHA256SUMS (tests/package).
test-package: package
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS) --target window_probe
	ctest --test-dir $(PKG_BUILD_DIR) --output-on-failure -j $(JOBS)

# The .deb is the one `make package` left in dist/, made on this machine; its
# test runs beside the other, which waits mostly on apt at first, and its
# output follows. Each reports a skip (77) without root.
test-debian13:
	@deb=$$(ls $(DIST_DIR)/vantrel_*.deb 2>/dev/null | head -n 1); \
	[ -n "$$deb" ] || { echo "test-debian13: no .deb in $(DIST_DIR) (make package)" >&2; exit 1; }; \
	mkdir -p $(DEBIAN13_BUILD_DIR); \
	bash tests/package/deb_clean_root_test.sh "$$deb" trixie >$(DEBIAN13_BUILD_DIR)/deb.log 2>&1 & deb_test=$$!; \
	status=0; \
	bash tests/debian/fresh_machine_test.sh trixie $(DEBIAN13_BUILD_DIR)/fresh || [ $$? -eq 77 ] || status=1; \
	wait $$deb_test || [ $$? -eq 77 ] || status=1; \
	echo "== the .deb on a clean Debian 13 root:"; cat $(DEBIAN13_BUILD_DIR)/deb.log; \
	exit $$status

# Every target runs even when one finds a crash.
fuzz: build-san
	@status=0; seconds=$$(( $(FUZZ_SECONDS) / $(words $(FUZZ_TARGETS)) )); \
	for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_WORK_DIR)/$$target fuzz/regressions/$$target; \
		echo "fuzz: $$target for $$seconds s"; \
		$(SAN_ENV) $(SAN_BUILD_DIR)/fuzz/$${target}_fuzzer $(FUZZ_WORK_DIR)/$$target fuzz/corpus/$$target \
			-max_total_time=$$seconds -print_final_stats=1 \
			-artifact_prefix=fuzz/regressions/$$target/ || status=1; \
	done; exit $$status

# Keeps of each target's scratch corpus only the inputs that reach code the
# seeds do not, adds them to fuzz/corpus/<target>/, and prints the coverage
# the seeds now reach. Commit what it adds.
fuzz-merge: build-san
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_WORK_DIR)/$$target; \
		$(SAN_ENV) $(SAN_BUILD_DIR)/fuzz/$${target}_fuzzer -merge=1 \
			fuzz/corpus/$$target $(FUZZ_WORK_DIR)/$$target 2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' ; \
		echo "fuzz-merge: $$target: $$(ls fuzz/corpus/$$target | wc -l) seeds, reaching" \
			"$$($(SAN_ENV) $(SAN_BUILD_DIR)/fuzz/$${target}_fuzzer -runs=0 fuzz/corpus/$$target 2>&1 | \
				grep -oE 'INITED cov: [0-9]+ ft: [0-9]+' | sed 's/INITED //')"; \
	done

# The long campaign (not part of the tests; see docs/FUZZING.md): each
# target runs from its seeds until FUZZ_RUNS executions or FUZZ_SECONDS, the
# targets side by side on the cores; what reaches new code is merged into
# fuzz/corpus/<target>/ and the figures before and after are printed.
fuzz-long: FUZZ_SECONDS = 3600
FUZZ_RUNS ?= 10000000
# Only the fuzzers are built for it, in the sanitizer build.
fuzz-long:
	$(SAN_CONFIGURE)
	cmake --build $(SAN_BUILD_DIR) -j $(JOBS) --target $(FUZZ_TARGETS:%=%_fuzzer)
	$(SAN_ENV) bash fuzz/long-campaign.sh $(SAN_BUILD_DIR)/fuzz $(SAN_BUILD_DIR)/fuzz-long \
		$(FUZZ_RUNS) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# With the tests, which `make run` leaves out of the same directory.
build:
	cmake -S . -B $(BUILD_DIR) -DVANTREL_BUILD_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-san:
	$(SAN_CONFIGURE)
	cmake --build $(SAN_BUILD_DIR) -j $(JOBS)

windows: windows-deps build-windows

build-windows:
	$(WIN_CONFIGURE)
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS)

# Each artifact is made beside its place in dist/ and renamed into it.
package: package-deps
	rm -rf $(PKG_BUILD_DIR)/artifacts $(WIN_BUILD_DIR)/artifacts
	cmake -S . -B $(PKG_BUILD_DIR) -DVANTREL_BUILD_UI=OFF -DVANTREL_BUILD_TESTS=OFF \
		-DVANTREL_PACKAGING=ON -DVANTREL_PACKAGE_TESTS=ON -DVANTREL_DIST_DIR=$(abspath $(DIST_DIR)) \
		-DVANTREL_WINDOWS_BUILD_DIR=$(abspath $(WIN_BUILD_DIR))
	cmake --build $(PKG_BUILD_DIR) --target deb
	$(WIN_CONFIGURE) -DVANTREL_PACKAGING=ON
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS) --target msi zip
	bash scripts/dist.sh $(DIST_DIR) $(PKG_BUILD_DIR)/artifacts $(WIN_BUILD_DIR)/artifacts

# Its own build directory, so the benchmarks never change the test build.
bench:
	BUILD_DIR=$(BENCH_BUILD_DIR) JOBS=$(JOBS) bash bench/bench.sh

# Every C++ file of the tree in the style of .clang-format; the suite's
# code_style test fails while one is not.
format:
	bash scripts/install-deps.sh format
	bash scripts/format.sh

deps:
	bash scripts/install-deps.sh build

windows-deps:
	bash scripts/install-deps.sh windows

package-deps:
	bash scripts/install-deps.sh build windows package

test-deps:
	bash scripts/install-deps.sh build test a11y fuzz windows package

clean:
	rm -rf $(BUILD_DIR) $(SAN_BUILD_DIR) $(BENCH_BUILD_DIR) $(WIN_BUILD_DIR) $(PKG_BUILD_DIR) $(DIST_DIR) \
		$(DEBIAN13_BUILD_DIR)
