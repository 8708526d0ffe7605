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

# `make web` (the browser build): the compiler, the header-only libraries and the fonts it
# packs; SDL2 and Bullet it builds itself from Debian's source packages.
WEB_PACKAGES := emscripten cmake libglm-dev libstb-dev libtomlplusplus-dev fonts-dejavu-core \
  xz-utils psmisc
WEB_BUILD ?= build-web

# `make install` draws the PNG icons; `make deb` and its check need Debian's packaging tools
# and validators. Neither list is needed to run or test the game.
INSTALL_PACKAGES := librsvg2-bin
DEB_PACKAGES := $(INSTALL_PACKAGES) debhelper dpkg-dev lintian desktop-file-utils appstream man-db

# `make install` honours both; `make uninstall` removes what the last install put there.
PREFIX ?= /usr/local
DESTDIR ?=

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps install-deps deb-deps web-deps web build run test test-fast test-asan bench clean \
  install uninstall deb check-package

# Installs those of the packages $(1) that are missing.
define install_missing
	@missing=""; for p in $(1); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

install-deps: deps
	$(call install_missing,$(INSTALL_PACKAGES))

deb-deps: deps
	$(call install_missing,$(DEB_PACKAGES))

web-deps:
	$(call install_missing,$(WEB_PACKAGES))

# The game for the browser in $(WEB_BUILD)/ (gearline.html and its files); SDL2 and Bullet
# are built once into a cache outside the checkout (README, "Browser build"). NODE_PATH: emcc's
# JavaScript optimiser needs Debian's acorn, which a node from elsewhere would not look for.
web: web-deps
	flags=$$(JOBS=$(JOBS) sh tools/web/build_deps.sh | tail -n 1) && \
	  emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DGEARLINE_WERROR=$(WERROR) \
	    $$flags >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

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

# The game, its shipped files, desktop entry, icons, metainfo and man page under
# $(DESTDIR)$(PREFIX); the list of what went where is kept for `make uninstall`. The build
# folder keeps its settings, so that an install after `make test` rebuilds nothing.
install: install-deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target gearline gearline_icons
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt >$(BUILD)/installed_files.txt

uninstall:
	sh tools/uninstall.sh $(BUILD)/installed_files.txt

# dist/gearline_VERSION_ARCH.deb, built by dpkg-buildpackage from debian/.
deb: deb-deps
	sh tools/make_deb.sh $(JOBS)

# What CI checks of the package: lintian, the unpacked game, the validators.
check-package: deb-deps
	sh tools/check_package.sh $(JOBS)

# The browser tests need Chromium and Debian's python3 (the harness uses its standard library
# only); added to the web build's list so that one install brings both.
WEB_PACKAGES += chromium python3
WEB_TEST_ARGS ?=

.PHONY: web-test-deps test-web

web-test-deps:
	$(call install_missing,$(WEB_PACKAGES))

# The game's page from build-web/ in headless Chromium: the cases of tools/web_test/cases.py
# (WEB_TEST_ARGS="--case NAME" runs one, "--measure" prints the size and speed figures).
test-web: web-test-deps
	$(MAKE) web
	/usr/bin/python3 tools/web_test/run.py $(WEB_TEST_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) dist
