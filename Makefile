# The whole set-up on a fresh Debian 12 machine:
#   make test   install what is missing, build host, win64 and win32, run the
#               tests of host and win64 (win64 under Wine in Xvfb)
#   make run    install what is missing, build win64, start the environment
#   make fuzz   install clang and libFuzzer, build the fuzz preset and run
#               each fuzz target for FUZZ_SECONDS (new inputs and crashes
#               go to build/fuzz/finds/<target>/)

SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c

JOBS ?= $(shell nproc)
# Seconds before CTest kills a test that set no timeout of its own.
TEST_TIMEOUT ?= 600

# Debian packages the builds and tests need.  Wine is called as
# /usr/lib/wine/wine64 (package wine64), so the wine wrapper package is not
# needed; fonts-wine gives Wine its own fonts (Tahoma, Marlett); x11-utils
# gives xwininfo, with which `make run` sees the environment's main window
# on its own display. The
# printing tests print to a CUPS queue that writes PDF files (cups-client
# brings the libcups that Wine loads to see printers) and check them with
# poppler's tools.
PACKAGES := cmake ninja-build g++ googletest ccache python3 \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
  wine64 fonts-wine xvfb xauth x11-utils python3-dbfread python3-dbf \
  cups-daemon cups-client printer-driver-cups-pdf poppler-utils

# What the fuzz build needs: CMake, Ninja, clang and libFuzzer's runtime.
FUZZ_PACKAGES := cmake ninja-build ccache clang libclang-rt-14-dev

# Seconds each fuzz target runs; for each target the longest input it is
# given, its own libFuzzer options separated by commas and, after a second
# colon, its sanitizer options. The macro targets mutate with the tokens of
# the language; the evaluator's inputs make reference cycles, which only
# the runtime's cycle collector frees, and it need not have run when an
# input ends, so it does not look for leaks: neither while it runs
# (-detect_leaks=0) nor at the exit of the processes fork mode starts
# (detect_leaks=0), whose leak report libFuzzer would take for a crash.
FUZZ_SECONDS ?= 60
# The targets' scratch folders: in memory where the machine has /dev/shm.
FUZZ_TMPDIR ?= $(if $(wildcard /dev/shm),/dev/shm,/tmp)
FUZZ_DICT := -dict=$(CURDIR)/tests/fuzz/macro.dict
FUZZ_TARGETS := macro_compile:512:$(FUZZ_DICT) eval:512:-detect_leaks=0,$(FUZZ_DICT):detect_leaks=0 transform:256 \
  dbf:4096 ntx:16384 dbt:32768 fpt:32768 textscan:1024 codetext:1024 richtext:4096 objstream:8192 formtext:8192

# ccache shares hits between checkouts in different folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: test run deps fuzz fuzz-deps

deps: PACKAGE_LIST = $(PACKAGES)
fuzz-deps: PACKAGE_LIST = $(FUZZ_PACKAGES)
deps fuzz-deps:
	@missing=""; \
	for p in $(PACKAGE_LIST); do \
	  dpkg-query -W -f='$${db:Status-Status}' "$$p" 2>/dev/null | grep -qx installed || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=""; [ "$$(id -u)" = 0 ] || sudo=sudo; \
	  echo "installing:$$missing"; \
	  $$sudo apt-get update; \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y --no-install-recommends $$missing; \
	fi

test: deps
	for preset in host win64 win32; do \
	  cmake --preset $$preset; \
	  cmake --build --preset $$preset -j $(JOBS); \
	done
	status=0; \
	ctest --test-dir build/host --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) || status=1; \
	scripts/wine-env build/win64 -- \
	  ctest --test-dir build/win64 --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT) || status=1; \
	exit $$status

run: deps
	cmake --preset win64
	cmake --build --preset win64 -j $(JOBS)
	scripts/run-ambrel

# Each target starts from its kept inputs (tests/fuzz/corpus/<target>/,
# read only) and writes what it finds under build/fuzz/finds/<target>/:
# new inputs in corpus/, crashing ones as crash-*, leak-*, timeout-*. The
# paths are absolute: a target works in a scratch folder of its own. Fork
# mode goes on after a crash, so one fault does not hide the others.
fuzz: fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	status=0; \
	for spec in $(FUZZ_TARGETS); do \
	  IFS=: read -r target maxlen options sanitizer <<< "$$spec"; \
	  finds=$(CURDIR)/build/fuzz/finds/$$target; mkdir -p $$finds/corpus; \
	  echo "== fuzz_$$target: $(FUZZ_SECONDS) s"; \
	  TMPDIR=$(FUZZ_TMPDIR) ASAN_OPTIONS=$$sanitizer build/fuzz/tests/fuzz/fuzz_$$target \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=$$maxlen -timeout=10 -rss_limit_mb=2048 \
	    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -print_final_stats=1 \
	    $${options//,/ } -artifact_prefix=$$finds/ $$finds/corpus $(CURDIR)/tests/fuzz/corpus/$$target || status=1; \
	  for f in $$finds/crash-* $$finds/leak-* $$finds/timeout-* $$finds/oom-*; do \
	    if [ -e "$$f" ]; then echo "fuzz_$$target found: $$f"; status=1; fi; \
	  done; \
	done; \
	exit $$status
