# Front door for building, running, testing and measuring scrambler.
#   make build     optimised build/scrambler
#   make run       converts examples/example.smt2 with a fixed seed
#   make test      the whole suite (unit, golden and Prolog read-back tests)
#   make sanitize  the whole suite built with ASan + UBSan in build-sanitize/
#   make bench     throughput and memory on generated large scripts
#   make package   a Debian package in build/

JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
WERROR   ?= $(if $(CI),ON,OFF)
PACKAGES := g++ cmake make libgtest-dev
EXAMPLE  ?= examples/example.smt2

.PHONY: build run test sanitize bench package deps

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
