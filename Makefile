# The whole set-up: `make demo` and `make test` install what is missing,
# configure, build and run. `make install` needs only what building needs.
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local
MUTATION_SECONDS ?= 1200
MUTATION_TARGET ?= program

.PHONY: all help deps deps-build build build-asan test test-plain test-asan demo bench fuzz mutation format format-check install uninstall clean

all: build ## the default: build

# Every target with the text after its "##".
help: ## list the targets
	@grep -E '^[a-z-]+:.*## ' $(firstword $(MAKEFILE_LIST)) | sed -E 's/^([a-z-]+):.*## /\1\t/' | expand -t 14

deps: ## install the missing Debian packages of the build and the tests
	@tools/install-deps.sh

deps-build: ## install the missing Debian packages that building alone needs
	@tools/install-deps.sh --build

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A build folder that `make install` configured without the tests gets them.
build: deps $(BUILD)/CMakeCache.txt ## configure and build into build/ (sfx-pack, the extractor image, tests, benchmarks)
	@if grep -q '^SFX_TESTS:BOOL=OFF' $(BUILD)/CMakeCache.txt; then cmake -S . -B $(BUILD) -DSFX_TESTS=ON; fi
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DSFX_SANITIZE=ON -DSFX_BENCH=OFF

build-asan: deps $(ASAN_BUILD)/CMakeCache.txt ## the same with AddressSanitizer and UndefinedBehaviorSanitizer, into build-asan/
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-plain: build ## run every test of build/
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: build-asan ## run every test of build-asan/
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test: test-plain test-asan ## test-plain and test-asan: every test of both builds

demo: build ## pack the sample and run it (in a window on a desktop, else headless under a script)
	tools/demo.sh $(BUILD)

bench: build ## run the decoder, CRC-32, kernel, packing and extraction benchmarks
	cmake --build $(BUILD) -j $(JOBS) --target inflate-bench crc32-bench
	$(BUILD)/bench/inflate-bench
	$(BUILD)/bench/crc32-bench
	cmake --build $(BUILD) -j $(JOBS) --target kernel-files-bench host-calls-replay
	$(BUILD)/bench/kernel-files-bench
	python3 bench/pack_bench.py $(BUILD)
	python3 bench/extract_bench.py --build $(BUILD)

fuzz: ## build the libFuzzer target with clang into build-fuzz/ and run it FUZZ_SECONDS
	@tools/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSFX_FUZZ=ON -DSFX_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target inflate-fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz/inflate-fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=4096 $(FUZZ_BUILD)/corpus fuzz/corpus/inflate

# The project's C and C++ files in the style of .clang-format, with
# clang-format 14 (tools/format.sh).
format: ## lay out every C and C++ file of the project as .clang-format says
	@tools/install-deps.sh --format
	tools/format.sh

format-check: ## fail, naming them, when C or C++ files are laid out otherwise than .clang-format says
	@tools/install-deps.sh --format
	tools/format.sh --check

# sfx-pack in PREFIX/bin, the extractor images in PREFIX/lib/quillbrook-sfx,
# the manual pages, sfx-pack's bash completion and the README; DESTDIR stages
# the whole tree elsewhere. Without a build folder, it installs what building
# needs, and configures and builds only what it installs; an existing build
# folder is used as it is.
INSTALLED_TARGETS := sfx-pack sfx_images sfx_man_pages
install: ## build (when needed) and install sfx-pack, the image, pages and README under PREFIX
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  tools/install-deps.sh --build && \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSFX_TESTS=OFF; \
	fi
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALLED_TARGETS)
	python3 tools/install-tree.py install $(BUILD) '$(PREFIX)' '$(DESTDIR)'

uninstall: ## remove what make install put under PREFIX (its install manifest)
	python3 tools/install-tree.py uninstall '$(PREFIX)' '$(DESTDIR)'

# Mutated archives run by the sanitizer build (fuzz/extract_mutation.py).
mutation: build-asan ## run mutated archives through the sanitizer build for MUTATION_SECONDS
	python3 fuzz/extract_mutation.py --build $(ASAN_BUILD) --seconds $(MUTATION_SECONDS) --target $(MUTATION_TARGET)

clean: ## remove the build folders
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
