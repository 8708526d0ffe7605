# Thin wrapper over CMake. `make run` and `make test` work on a fresh Debian 12 machine.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
ARGS ?=
# WERROR=ON makes compiler warnings in our code errors (CI sets it).
WERROR ?= OFF

PACKAGES := build-essential cmake pkgconf libsdl2-dev libepoxy-dev libglm-dev libstb-dev \
  libbullet-dev libopenal-dev libtomlplusplus-dev libgtest-dev googletest libbenchmark-dev \
  xvfb xauth libgl1-mesa-dri libgl1 libegl1 libegl-mesa0 libgles2 fonts-dejavu-core \
  clang-format-14 git

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build run test test-fast test-asan bench clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEARLINE_WERROR=$(WERROR) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/gearline $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Everything but the drives through every track: a loop of about a second.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGEARLINE_SANITIZE=ON -DGEARLINE_BENCH=OFF \
	  -DGEARLINE_WERROR=$(WERROR) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/gearline_bench $(ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
