# The two commands of the README: `make run` and `make test`. Each installs
# what is missing, configures, builds, then starts the app or runs every test.
# `make package` builds the Debian package of what `make run` starts.
BUILD_DIR ?= build
# Compile jobs: one per 2.5 GiB of free memory, at most one per processor
# (scripts/build-jobs.sh says why); JOBS=N chooses for itself. MEMINFO
# names another memory reading than the kernel's, for the tests.
MEMINFO ?= /proc/meminfo
JOBS ?= $(shell bash scripts/build-jobs.sh $(MEMINFO))
# Most test time is spent waiting (for child programs, timers, the private X
# server of a walkthrough), so tests run two to a core.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DVLX_WERROR=ON
endif

.PHONY: deps configure build program run test bench package clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

build: configure
	@echo "make: $(JOBS) compile jobs"
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program and what it starts or loads (the runner depends on its
# application library, helper programs and native libraries), without the
# test suites and benchmarks.
program: configure
	@echo "make: $(JOBS) compile jobs"
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora

# The application list is a convenience: when the entry cannot be put there,
# the reason is shown and the program starts all the same.
run: program
	bash scripts/install-desktop-entry.sh $(BUILD_DIR)/runner/velmora || \
	  echo "make run: Velmora was not added to the application list (see above); starting it anyway" >&2
	$(BUILD_DIR)/runner/velmora

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

bench: build
	$(BUILD_DIR)/bench/vlx_bench

package: program
	rm -f $(BUILD_DIR)/velmora_*.deb
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
