# The whole set-up on a fresh Debian 12 machine:
#   make test   install what is missing, build host, win64 and win32, run the
#               tests of host and win64 (win64 under Wine in Xvfb)
#   make run    install what is missing, build win64, start the environment

SHELL := /bin/bash
.SHELLFLAGS := -euo pipefail -c

JOBS ?= $(shell nproc)
# Seconds before CTest kills a test that set no timeout of its own.
TEST_TIMEOUT ?= 600

# Debian packages the builds and tests need.  Wine is called as
# /usr/lib/wine/wine64 (package wine64), so the wine wrapper package is not
# needed; fonts-wine gives Wine its own fonts (Tahoma, Marlett).
PACKAGES := cmake ninja-build g++ googletest ccache python3 \
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix \
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 \
  wine64 fonts-wine xvfb xauth python3-dbfread python3-dbf

# ccache shares hits between checkouts in different folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: test run deps

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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
