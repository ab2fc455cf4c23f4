# Front door for building, running, testing and measuring scrambler.
#   make build     optimised build/scrambler
#   make run       converts examples/example.smt2 with a fixed seed
#   make test      the whole suite: unit, golden, Prolog read-back, valgrind
#                  and package tests (each tool used when it is installed)
#   make sanitize  the whole suite built with ASan + UBSan in build-sanitize/
#   make bench     throughput and memory on generated large scripts
#   make package   a Debian package in build/
#   make lint      clang-tidy (.clang-tidy) and clang-format (.clang-format)
#                  over the sources
#   make fuzz      the fuzz targets, built with clang in build-fuzz/, run for
#                  FUZZ_SECONDS (300); FUZZ_JOBS processes at once (1)
#   make semfuzz   generated scripts through every option set into z3 and
#                  cvc5 (tests/semantic/): SEMFUZZ_CASES scripts (300), or as
#                  many as SEMFUZZ_SECONDS allow when set; SEMFUZZ_JOBS
#                  processes (one per core); SEMFUZZ_SEED (random, printed);
#                  SCRAMBLER=path tests that program instead of
#                  build/scrambler; findings, shrunk, in build-semfuzz/findings/

JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
WERROR   ?= $(if $(CI),ON,OFF)
PACKAGES := g++ cmake make libgtest-dev
EXAMPLE  ?= examples/example.smt2
FUZZ_SECONDS ?= 300
FUZZ_JOBS    ?= 1
SEMFUZZ_CASES   ?= 300
SEMFUZZ_SECONDS ?= 0
SEMFUZZ_JOBS    ?= $(JOBS)
SEMFUZZ_SEED    ?=
SEMFUZZ_SHRINK_SECONDS ?= 120
SEMFUZZ_SHRINK_BUDGET  ?= 0
SCRAMBLER ?=

.PHONY: build run test sanitize bench package deps fuzz lint semfuzz

deps:
	@./tools/ensure-build-tools $(PACKAGES)

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSCRAMBLER_WERROR=$(WERROR)
	cmake --build build -j $(JOBS)

run: build
	./build/scrambler -seed 1 < $(EXAMPLE)

test: build
	ctest --test-dir build -j $(JOBS) --output-on-failure

sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRAMBLER_SANITIZE=ON -DSCRAMBLER_WERROR=$(WERROR)
	cmake --build build-sanitize -j $(JOBS)
	ctest --test-dir build-sanitize -j $(JOBS) --output-on-failure

bench: build
	cmake --build build --target scan_tokens
	bench/run.sh build/scrambler

package: build
	@./tools/ensure-build-tools dpkg-dev
	cd build && cpack -G DEB

fuzz: deps
	@./tools/ensure-build-tools clang libclang-rt-dev
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRAMBLER_FUZZ=ON -DSCRAMBLER_WERROR=$(WERROR)
	cmake --build build-fuzz -j $(JOBS) --target scrambler_fuzz names_fuzz tree_fuzz
	tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# Builds build/scrambler unless SCRAMBLER names a program; z3, cvc5 and
# python3 must be installed.
semfuzz: $(if $(SCRAMBLER),,build)
	python3 tests/semantic/semfuzz.py --scrambler $(or $(SCRAMBLER),build/scrambler) \
	  --cases $(SEMFUZZ_CASES) --seconds $(SEMFUZZ_SECONDS) --jobs $(SEMFUZZ_JOBS) \
	  $(if $(SEMFUZZ_SEED),--seed $(SEMFUZZ_SEED)) --out build-semfuzz \
	  --shrink-seconds $(SEMFUZZ_SHRINK_SECONDS) --shrink-budget $(SEMFUZZ_SHRINK_BUDGET)

# clang-tidy reads the compile commands of a clang build that has the fuzz
# targets too, so that it sees every source.
LINT_SOURCES = $(shell git ls-files 'driver/*.cc' 'model/*.cc' 'reader/*.cc' 'scramble/*.cc' 'writer/*.cc' 'bench/scan_tokens.cc' 'tests/*.cc')
FORMAT_SOURCES = $(shell git ls-files '*.cc' '*.h' '*.c')
lint: deps
	@./tools/ensure-build-tools clang clang-tidy clang-format
	CC=clang CXX=clang++ cmake -S . -B build-lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_BUILD_TYPE=Release -DSCRAMBLER_FUZZ=ON >/dev/null
	run-clang-tidy -p build-lint -quiet $(LINT_SOURCES)
	clang-format --dry-run -Werror $(FORMAT_SOURCES)
