# The two commands of the README: `make run` and `make test`.
BUILD ?= build
NATIVE := $(BUILD)/native
WIN32 := $(BUILD)/win32
JOBS ?= 2

.PHONY: run test setup native win32 dist clean

setup:
	@scripts/setup.sh $(BUILD)

native: setup
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug -DBRISEL_SANITIZE=ON >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

win32: setup
	cmake -S . -B $(WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(WIN32) -j $(JOBS)

test: native win32
	cd $(NATIVE) && ctest --output-on-failure
	BRISEL_BUILD_DIR=$(abspath $(BUILD)) scripts/with-display.sh \
	  sh -c 'cd $(WIN32) && ctest --output-on-failure'

# The distribution set in $(BUILD)/dist (the win32 tree builds it with the
# rest; this names it and says where it is).
dist: win32
	cmake --build $(WIN32) -j $(JOBS) --target dist
	@echo "dist: $(BUILD)/dist (run INSTALL.EXE there)"

run: win32
	BRISEL_BUILD_DIR=$(abspath $(BUILD)) scripts/run.sh $(WIN32)/src/brisel.exe

clean:
	rm -rf $(NATIVE) $(WIN32)
