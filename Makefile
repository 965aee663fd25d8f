# Two commands: `make run` starts the reference host on the demo database,
# `make test` builds and runs every test.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS  ?= $(shell nproc)
DB    ?= $(BUILD)/demo.db
# WERROR=1 turns compiler warnings into errors (CI builds).
WERROR ?= 0
WERROR_FLAG = -DKORVA_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF)

# Another clone of this tree reuses the compiler cache's entries: paths are
# hashed relative to the tree and the build folder's own path is left out.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all setup configure build run run-server test test-sanitize bench clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_FLAG) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/korva-host --db $(DB)

# The same on PostgreSQL: a throw-away cluster in the build folder (Unix socket
# only), removed when korva-host ends.
SERVER_DIR ?= $(BUILD)/server-cluster
run-server: build
	@connection=$$(bash scripts/pg-cluster.sh start $(SERVER_DIR)) && \
	  trap 'bash scripts/pg-cluster.sh stop $(SERVER_DIR)' EXIT INT TERM && \
	  $(BUILD)/korva-host --server "$$connection"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# ASan + UBSan over the suites below the screens and the plug-in loaded by a
# host, in a build folder of its own; any finding fails its test.
# intercept_tls_get_addr=0: GCC 12's runtime guesses the bounds of a dynamic
# TLS block from a glibc 2.19 header; for a block that happens to start 16
# bytes into a page it reads a bogus range and LeakSanitizer crashes at exit.
# Such blocks are heap allocations, which leak checking follows anyway.
SANITIZER_ENV = ASAN_OPTIONS=intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1

test-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_SANITIZE=ON $(WERROR_FLAG) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
