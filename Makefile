# Palmarès — top-level commands. See README.md.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DPALMARES_WERROR=ON
endif

.PHONY: all setup configure build test run clean bench fuzz

all: build

setup:
	@bash tools/setup.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	@bash tools/run.sh $(BUILD_DIR)

bench: build
	@bash tools/bench.sh $(BUILD_DIR)

# Long fuzzing with clang, libFuzzer, ASan and UBSan (build-fuzz/); see tools/fuzz.sh.
fuzz: setup
	@bash tools/fuzz.sh

clean:
	rm -rf $(BUILD_DIR)
