# The two commands of the README: `make run` and `make test`. Each installs
# what is missing, configures, builds, then starts the app or runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Most test time is spent waiting (for child programs, timers, the private X
# server of a walkthrough), so tests run two to a core.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DVLX_WERROR=ON
endif

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/install-desktop-entry.sh $(BUILD_DIR)/runner/velmora
	$(BUILD_DIR)/runner/velmora

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

bench: build
	$(BUILD_DIR)/bench/vlx_bench

clean:
	rm -rf $(BUILD_DIR)
